#pragma once
// A quote file watched while it is open: the whole lines it has grown by since it was read, or
// the news that it must be read again from the start (it was replaced, it shrank, or its growth
// cannot be read alone), or that its path names no regular file for now.

#include "FormatSettings.h"
#include "MemoryStream.h"
#include "TFList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace borvel {

// What a follower needs to know of the text that a load read.
struct LoadedText {
    std::uint64_t size = 0; // the bytes read
    bool cutAtNul = false;  // a NUL ended the text: nothing after it is ever read
    std::string tail;       // the last bytes read, which a rewritten file would change
    // Of a stream before the load reads it.
    static LoadedText of(const MemoryStream& stream);
};

class FollowedFile {
public:
    // The file at path, whose text was read as loaded. appendable: its quotes came from the
    // seven-field reader, so lines added at its end read alone as they would in the whole file.
    FollowedFile(std::string path, LoadedText loaded, bool appendable);

    enum class Change {
        None,   // nothing to read yet (no new bytes, or no whole line of them)
        Lines,  // lines holds the new whole lines
        Reopen, // the file must be read again from the start
        // The path names a folder, a FIFO or a device now: said once, at the look that finds it
        // so; the looks after it see None until the path is a regular file again, then Reopen.
        NotAFile,
    };
    struct Look {
        Change change = Change::None;
        std::string lines;
    };

    // Looks at the file now. The lines handed out count as read.
    Look look();

    const std::string& path() const noexcept { return m_path; }
    // The path named no regular file at the last look (or at the load, which said why).
    bool notAFile() const noexcept { return m_notAFile; }

private:
    // The look's answer while the path is no regular file, or on the look that finds it a file
    // again; none: a regular file, looked at for its growth.
    std::optional<Look> lookAtType();

    std::string m_path;
    LoadedText m_read;
    bool m_appendable;
    bool m_notAFile = false;
    bool m_known = false; // the identity below was found
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Appends the quotes of lines, whole lines of the seven fields, to points, as the seven-field
// reader reads them in a file; the statistics are those of all the points afterwards. A
// malformed number raises the reader's error, with the quotes of the lines before it appended.
// Many lines are read on up to `threads` threads.
void appendQuotes(TFList& points, std::string_view lines, const FormatSettings& settings,
                  unsigned threads);

} // namespace borvel
