#pragma once
// borvel-print --follow: the status line of a quote file once, then again whenever the file's
// growth changes it, until the program is stopped.

#include "ChartMethod.h"
#include "ChartSession.h"
#include "FormatSettings.h"

#include <optional>
#include <ostream>
#include <string>

namespace borvel {

struct FollowOptions {
    std::string file;
    ParamOverrides overrides;
    FormatSettings settings;
    std::optional<ChartMethod> method; // none: the fixed box, kept and extended as quotes come
    ImportChoices import;              // how an imported layout's columns and forms are read
    bool json = false;    // one line {"analysis": ...} per change instead of the status line
    unsigned threads = 1; // the most threads that a load, a build and an analysis use
    // Only the changes of the signal, the trend and the objective (FollowAlerts), in text or
    // JSON, instead of the status line or the document.
    bool alertsOnly = false;
};

// Loads the file as borvel-print does and prints its status line (or its analysis, or the
// sentence that says why it has no chart); then looks at the file every so often: the lines it
// grows by extend the chart with the box and reversal in force, and a file that was replaced or
// shrank is loaded again from the start, with the overrides or a new proposal. A line is printed
// whenever what it shows changes. Errors of a load go to stderr and the following goes on; a path
// that comes to name a folder or a FIFO is said once there, and waited for at a slower pace.
// Returns only when the first load cannot open or read the file (exit code 2); a failed output
// raises std::ios_base::failure.
int followFile(std::ostream& out, const FollowOptions& options);

} // namespace borvel
