#pragma once
// The errors the engine raises; only the viewer's application object and the terminal tool catch
// them.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace borvel {

// The line of a quote file at which a read stopped: its number, counted from 1 with the column
// titles as line 1, and its bytes as the file holds them.
struct ErrorLine {
    std::size_t number = 0;
    std::string text;
};

// Base of every error: its message is exactly the text shown to the user. A message may quote
// any bytes of the input, a NUL among them, so it is read through message(), not what(). A
// reader whose message does not name the line it stopped at gives the line beside it.
class BorvelError : public std::runtime_error {
public:
    explicit BorvelError(const std::string& message)
        : std::runtime_error(message), m_message(message) {}
    const std::string& message() const noexcept { return m_message; }
    const std::optional<ErrorLine>& line() const noexcept { return m_line; }
    void setLine(ErrorLine line) { m_line = std::move(line); }

private:
    std::string m_message;
    std::optional<ErrorLine> m_line;
};

// A number text that does not fit the number syntax.
class EConvertError : public BorvelError {
public:
    using BorvelError::BorvelError;
};

// A value too large in magnitude for the double it has to be stored in.
class EOverflow : public BorvelError {
public:
    EOverflow() : BorvelError("Floating point overflow") {}
};

// A file of another layout whose line does not read as that layout (a number, a date, a field
// count) or whose quotes are out of time order. It is a conversion error as the seven-field
// reader's malformed number is, and leaves the list as that one does.
class ELayoutError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// An index outside a point list.
class EListError : public BorvelError {
public:
    using BorvelError::BorvelError;
};

// A chart whose price range needs more rows than the grid can count.
class ERangeError : public BorvelError {
public:
    using BorvelError::BorvelError;
};

// A number that exact counting cannot hold: more than 18 digits after the point, or a magnitude
// of 10^18 or more.
class EExactRange : public BorvelError {
public:
    using BorvelError::BorvelError;
};

// A file that cannot be opened or read.
class EFileError : public BorvelError {
public:
    using BorvelError::BorvelError;
};

// Two series that share no quote date or stamp, so that no ratio of one to the other can be
// formed.
class ENoCommonDates : public BorvelError {
public:
    using BorvelError::BorvelError;
};

// The memory ran out while a file was read and loaded.
class EOutOfMemory : public BorvelError {
public:
    explicit EOutOfMemory(const std::string& name)
        : BorvelError("out of memory while reading " + name) {}
};

} // namespace borvel
