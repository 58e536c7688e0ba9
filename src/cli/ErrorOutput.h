#pragma once
// How borvel-print tells of an error on stderr: one line, made safe for the terminal, with the
// line of the file where a load error has one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace borvel {

class BorvelError;

// Writes "borvel-print: <message>" on stderr; a failure to write it has nowhere to go.
void printError(std::string_view message);

// A load error's message, followed by " in line N" when it names the line of the file it was
// met in.
std::string messageInLine(std::string_view message, std::optional<std::size_t> line);
std::string messageInLine(const BorvelError& error);

} // namespace borvel
