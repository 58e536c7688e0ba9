#pragma once
// borvel-print --breadth: the bullish percent of the quote files of a folder.

#include "BullishPercent.h"
#include "ChartSession.h"
#include "FormatSettings.h"
#include "Scan.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace borvel {

// The series of a folder, and what its files gave.
struct FolderBreadth {
    std::vector<BreadthPoint> series;
    std::size_t used = 0;
    // "FILE: error" (or the error alone where it names the file), in file order, for the files
    // left out.
    std::vector<std::string> failures;
};

// Charts the regular files of request.directory (the files of --scan-dir) with the overrides and
// the request's method, one file per task on request.jobs (or request.threads) threads, and
// computes the bullish percent of their signals. A file that cannot be read, loaded, built or
// dated is left out with its error. A folder that cannot be read raises EFileError.
FolderBreadth folderBreadth(const ScanRequest& request, const ParamOverrides& overrides,
                            const FormatSettings& settings);

// "date,percent", then a line "YYYYMMDD,P" per point, the percent with three decimals and "." as
// the decimal mark, whatever the locale: the form a script or a spreadsheet reads.
std::string breadthCsv(std::span<const BreadthPoint> series);

} // namespace borvel
