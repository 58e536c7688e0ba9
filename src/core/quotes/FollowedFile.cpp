#include "FollowedFile.h"

#include "LineCursor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace borvel {

namespace {

// Enough of the text's end to tell a file that grew from one that was written anew.
constexpr std::size_t TailBytes = 256;

void keepTail(std::string& tail, std::string_view added) {
    tail.append(added.substr(added.size() > TailBytes ? added.size() - TailBytes : 0));
    if (tail.size() > TailBytes)
        tail.erase(0, tail.size() - TailBytes);
}

bool endsWithBreak(std::string_view text) {
    return !text.empty() && isLineBreak(text.back());
}

class Descriptor {
public:
    explicit Descriptor(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const noexcept { return m_fd; }

private:
    int m_fd;
};

// Reads size bytes at offset; false when the file gives fewer.
bool readAt(int fd, std::uint64_t offset, std::size_t size, std::string& out) {
    out.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t part =
            ::pread(fd, out.data() + got, size - got, static_cast<off_t>(offset + got));
        if (part < 0 && errno == EINTR)
            continue;
        if (part <= 0)
            return false;
        got += static_cast<std::size_t>(part);
    }
    return true;
}

} // namespace

LoadedText LoadedText::of(const MemoryStream& stream) {
    LoadedText text;
    text.size = stream.size();
    text.cutAtNul = stream.cutAtNul();
    keepTail(text.tail, stream.remaining());
    return text;
}

FollowedFile::FollowedFile(std::string path, LoadedText loaded, bool appendable)
    : m_path(std::move(path)), m_read(std::move(loaded)),
      // Lines can only be added to a text that ends with a line break: a last line without
      // one may still be on its way, and it was read as it stood.
      m_appendable(appendable && endsWithBreak(m_read.tail)) {
    struct stat info {};
    if (::stat(m_path.c_str(), &info) == 0) {
        m_known = true;
        m_device = info.st_dev;
        m_inode = info.st_ino;
        // The load has said why such a path gives no quotes: the looks wait for a file.
        m_notAFile = !S_ISREG(info.st_mode);
    }
}

// A folder or a FIFO at the path would be opened again and again, each open failing as the last
// did: it is said once, and the path is read again only once it is a regular file.
std::optional<FollowedFile::Look> FollowedFile::lookAtType() {
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0)
        return std::nullopt;
    const bool notAFile = !S_ISREG(info.st_mode);
    if (notAFile == m_notAFile)
        return notAFile ? std::optional<Look>(Look{}) : std::nullopt;
    m_notAFile = notAFile;
    return Look{notAFile ? Change::NotAFile : Change::Reopen, {}};
}

FollowedFile::Look FollowedFile::look() {
    // Only a regular file is opened: opening a FIFO would tell a writer that a reader is there.
    if (std::optional<Look> typeChange = lookAtType())
        return std::move(*typeChange);
    const Descriptor file(m_path);
    struct stat info {};
    // A file that is gone for a moment (a rotation renames it, then makes it again) is looked
    // for again at the next look.
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        return {};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (!S_ISREG(info.st_mode) || !m_known || info.st_dev != m_device || info.st_ino != m_inode ||
        size < m_read.size)
        return {Change::Reopen, {}};
    // Bytes after a NUL are not part of the text, however many there are.
    if (size == m_read.size || m_read.cutAtNul)
        return {};
    if (!m_appendable)
        return {Change::Reopen, {}};
    std::string tail;
    const std::uint64_t tailStart = m_read.size - m_read.tail.size();
    if (!readAt(file.get(), tailStart, m_read.tail.size(), tail) || tail != m_read.tail)
        return {Change::Reopen, {}};
    std::string added;
    if (!readAt(file.get(), m_read.size, static_cast<std::size_t>(size - m_read.size), added))
        return {};
    // Only whole lines: a CR or LF ends each. A CR LF cut between two looks reads as a break
    // and an empty line, which the reader skips as it skips every line of fewer fields.
    const std::size_t lastBreak = added.find_last_of(LineBreakChars);
    if (lastBreak == std::string::npos)
        return {};
    added.resize(lastBreak + 1);
    // A NUL ends the text: the whole file is read again, to end where it ends.
    if (std::memchr(added.data(), '\0', added.size()) != nullptr)
        return {Change::Reopen, {}};
    m_read.size += added.size();
    keepTail(m_read.tail, added);
    return {Change::Lines, std::move(added)};
}

void appendQuotes(TFList& points, std::string_view lines, const FormatSettings& settings,
                  unsigned threads) {
    // The seven-field reader skips a file's first line: an empty one in front keeps every line.
    std::string text = "\n";
    text += lines;
    MemoryStream stream(text);
    TFList added;
    const std::int32_t first = points.Count();
    const auto moveOver = [&] {
        for (std::int32_t i = 0; i < added.Count(); ++i)
            points.AddPoint() = std::move(added.GetPoint(i));
    };
    try {
        added.LoadFromStream(stream, settings, threads);
    } catch (...) {
        moveOver();
        throw;
    }
    moveOver();
    points.appendStats(first);
}

} // namespace borvel
