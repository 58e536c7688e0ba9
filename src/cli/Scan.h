#pragma once
// borvel-print --scan: the signal of each of many quote files, one line per file.

#include "ChartMethod.h"
#include "ChartSession.h"
#include "FormatSettings.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace borvel {

struct ScanRequest {
    bool requested = false;
    // The files named after --scan, and those of the folder of --scan-dir.
    std::vector<std::string> files;
    std::optional<std::string> directory;
    // The files scanned at once; 0 means one per thread of the program.
    unsigned jobs = 0;
    // The way every file is charted; none for the fixed box on closes.
    std::optional<ChartMethod> method;
    // How the imported layouts' columns and forms are read, the same for every file.
    ImportChoices import;
    // The program's threads (BORVEL_THREADS, or the cores the program is given).
    unsigned threads = 1;
};

// The value of --jobs: a positive number; nothing when the text is none.
std::optional<unsigned> jobCount(const std::string& text);

// The regular files of the folder, in no order; names that start with "." are left out, as
// hidden. A folder that cannot be read raises EFileError.
std::vector<std::string> folderFiles(const std::string& directory);

// Charts file into session, a fresh one, as a scan charts each of its files: with the overrides
// and the request's method and import choices, on one thread. Errors propagate as runSession's
// do, named by the file as whileReading names them.
void chartScannedFile(ChartSession& session, const std::string& file, const ScanRequest& request,
                      const ParamOverrides& overrides, const FormatSettings& settings);

// Builds every file with the overrides (or its proposal) and the request's method, and writes one
// line per file, sorted by file name, the method named last: a CSV table with a header, or JSON
// Lines. A file that cannot be read, loaded or
// built gets its error on its line, and the scan goes on. Returns the exit code: 0 when every
// file was charted or had no quotes, 1 when one failed. A folder that cannot be read raises
// EFileError.
int runScan(std::ostream& out, const ScanRequest& request, const ParamOverrides& overrides,
            const FormatSettings& settings, bool json);

} // namespace borvel
