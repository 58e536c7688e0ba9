// borvel-print: the report and the point-and-figure chart of a quote file, as text or JSON.

#include "ChartSession.h"
#include "CheckedOutput.h"
#include "Errors.h"
#include "JsonReport.h"
#include "MemoryStream.h"
#include "MessageText.h"
#include "Scan.h"
#include "TextChart.h"

#include <cctype>
#include <cstring>
#include <ios>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace borvel;

namespace {

constexpr const char* Usage =
    "usage: borvel-print [options] FILE\n"
    "  FILE                      the quote file; - reads standard input\n"
    "  --box TEXT                the box size, as typed into the BOX edit\n"
    "  --reversal TEXT           the reversal amount, as typed into the REVERSAL edit\n"
    "  --decimal-separator C     the decimal separator (default: the locale's)\n"
    "  --thousands-separator S   the thousands separator, may be empty (default: the locale's)\n"
    "  --json                    the whole computed state as one JSON object\n"
    "  --full                    the whole chart, however large\n"
    "  --no-analysis             no signals, trend lines, objectives or month markers\n"
    "  --no-months               plain marks in the text chart, without month characters\n"
    "  --scan FILE...            one line per file: points, box, reversal, signal, pattern,\n"
    "                            trend, objective (CSV, or JSON Lines with --json)\n"
    "  --scan-dir DIR            --scan over the files of DIR\n"
    "  --jobs N                  files scanned at once (default: one per hardware thread)\n"
    "  --help                    this text\n"
    "FILE is read as date;time;open;high;low;close;volume lines after a first line that is\n"
    "skipped; other layouts are detected: \",\" \";\" tab \"|\" separators, quoted fields,\n"
    "headers in any column order, dates YYYYMMDD YYYY-MM-DD DD.MM.YYYY M/D/YYYY and Unix\n"
    "time, decimal commas and grouped digits, close-only price lists, newest-first files,\n"
    "UTF-16 and Windows-1252 (see the README). The layout read is printed first.\n"
    "An option's value may follow it as the next argument or after \"=\" (--box=2.5); -- ends\n"
    "the options.\n";

struct Options {
    std::string file;
    ParamOverrides overrides;
    FormatSettings settings = FormatSettings::fromUserLocale();
    bool json = false;
    bool full = false;
    bool analysis = true;
    bool months = true;
    ScanRequest scan;
};

// A mistake in the command line: one line on stderr and exit code 2.
struct UsageError {
    std::string message;
};

// --help was given.
struct HelpRequest {};

// "-h", "--json", "--": what a user would not mean as the value of an option. "-1", "-.5" and
// "-" are values.
bool looksLikeOption(std::string_view arg) {
    return arg.size() >= 2 && arg[0] == '-' &&
           (arg[1] == '-' || std::isalpha(static_cast<unsigned char>(arg[1])) != 0);
}

// Why c cannot separate decimals, or nothing when it can. A number is read as blanks, a sign,
// digits, the separator, digits and an exponent, inside a field that ends at ";": a separator
// that is any of these would make the same text read as another number.
std::optional<std::string> decimalSeparatorFault(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isdigit(byte) != 0)
        return "a digit";
    if (c == '+' || c == '-')
        return "a sign";
    if (std::isspace(byte) != 0)
        return "a blank";
    if (std::iscntrl(byte) != 0)
        return "a control character";
    if (c == 'e' || c == 'E')
        return "the exponent mark";
    if (c == ';')
        return "the field separator";
    return std::nullopt;
}

// A thousands separator only groups the digits of the numbers shown: it may be empty, blank or
// several bytes long, but a digit, a sign, a control character or the decimal separator in it
// would make the shown numbers read as other numbers.
void checkSeparators(const FormatSettings& settings) {
    const char decimal = settings.decimalSeparator;
    if (const auto fault = decimalSeparatorFault(decimal))
        throw UsageError{"the decimal separator cannot be " + *fault + " ('" +
                         std::string(1, decimal) + "')"};
    const std::string& thousands = settings.thousandsSeparator;
    for (const char c : thousands) {
        const auto byte = static_cast<unsigned char>(c);
        const char* fault = std::isdigit(byte) != 0   ? "a digit"
                            : c == '+' || c == '-'    ? "a sign"
                            : std::iscntrl(byte) != 0 ? "a control character"
                                                      : nullptr;
        if (fault != nullptr)
            throw UsageError{"the thousands separator cannot contain " + std::string(fault) +
                             " ('" + thousands + "')"};
    }
    if (thousands == std::string(1, decimal))
        throw UsageError{"the decimal and thousands separators are the same ('" + thousands + "')"};
    if (thousands.find(decimal) != std::string::npos)
        throw UsageError{"the thousands separator ('" + thousands +
                         "') cannot contain the decimal separator ('" + std::string(1, decimal) +
                         "')"};
}

// A scan charts every file with the analysis, whose signals are what it shows.
void checkScan(Options& options, std::vector<std::string> files) {
    if (files.empty() && !options.scan.directory)
        throw UsageError{"--scan needs at least one FILE"};
    if (!options.analysis)
        throw UsageError{"--scan shows the analysis, which --no-analysis leaves out"};
    options.scan.files = std::move(files);
}

Options parseArguments(const std::vector<std::string_view>& args) {
    // --help anywhere among the options wins over every mistake in the others.
    for (const std::string_view arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h")
            throw HelpRequest{};
    }
    Options options;
    std::optional<std::string> decimal;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !arg.starts_with('-') || arg == "-") {
            files.emplace_back(arg);
            continue;
        }
        // --name=value or --name [value]
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string name(arg.substr(0, equals));
        const std::optional<std::string_view> attached =
            equals == std::string_view::npos ? std::nullopt : std::optional(arg.substr(equals + 1));
        const auto value = [&]() -> std::string {
            if (attached)
                return std::string(*attached);
            if (i + 1 >= args.size())
                throw UsageError{name + " needs a value"};
            if (looksLikeOption(args[i + 1]))
                throw UsageError{name + " needs a value, and " + std::string(args[i + 1]) +
                                 " is an option (write " + name + "=" + std::string(args[i + 1]) +
                                 " to mean the text)"};
            return std::string(args[++i]);
        };
        const auto flag = [&] {
            if (attached)
                throw UsageError{name + " takes no value"};
            return true;
        };
        if (name == "--json") {
            options.json = flag();
        } else if (name == "--full") {
            options.full = flag();
        } else if (name == "--no-analysis") {
            options.analysis = !flag();
        } else if (name == "--no-months") {
            options.months = !flag();
        } else if (name == "--box") {
            options.overrides.boxText = value();
        } else if (name == "--reversal") {
            options.overrides.reversalText = value();
        } else if (name == "--decimal-separator") {
            decimal = value();
            if (decimal->size() != 1)
                throw UsageError{"--decimal-separator takes a single one-byte character"};
            options.settings.decimalSeparator = (*decimal)[0];
        } else if (name == "--thousands-separator") {
            options.settings.thousandsSeparator = value();
        } else if (name == "--scan") {
            options.scan.requested = flag();
        } else if (name == "--scan-dir") {
            options.scan.requested = true;
            options.scan.directory = value();
        } else if (name == "--jobs") {
            const std::string jobs = value();
            options.scan.jobs = jobCount(jobs).value_or(0);
            if (options.scan.jobs == 0)
                throw UsageError{"--jobs takes a positive number ('" + jobs + "')"};
        } else {
            throw UsageError{"unknown option " + name};
        }
    }
    if (options.scan.requested) {
        checkScan(options, std::move(files));
    } else {
        if (options.scan.jobs > 0)
            throw UsageError{"--jobs is for --scan"};
        if (files.size() > 1)
            throw UsageError{"only one FILE is taken"};
        if (files.empty())
            throw UsageError{"missing FILE"};
        options.file = files.front();
    }
    checkSeparators(options.settings);
    return options;
}

// One line on stderr, made safe for the terminal; a failure to write it has nowhere to go.
void printError(std::string_view message) {
    const std::string line = "borvel-print: " + displayMessage(message) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

void printText(std::ostream& out, const ChartSession& session, const Options& options) {
    if (session.loaded.layout)
        out << "Layout: " << describeLayout(*session.loaded.layout) << '\n';
    for (const std::string& line : session.report)
        out << line << '\n';
    if (session.analysis)
        out << session.analysis->status << '\n';
    out << '\n';
    writeTextChart(out, session, options.full, options.settings, options.months);
}

int run(std::ostream& out, const Options& options) {
    const bool standardInput = options.file == "-";
    const std::string name = standardInput ? std::string(StandardInputName) : options.file;
    ChartSession session;
    session.withAnalysis = options.analysis;
    try {
        whileReading(name, [&] {
            MemoryStream stream = standardInput ? MemoryStream::loadFromStandardInput()
                                                : MemoryStream::loadFromFile(options.file);
            runSession(session, std::move(stream), options.overrides, options.settings);
        });
    } catch (const EFileError& error) {
        printError(error.message());
        return 2;
    } catch (const BorvelError& error) {
        // The JSON keeps the whole message, every byte escaped as JSON escapes it.
        if (options.json)
            out << errorJson(error.message(), session.points.Count()) << '\n';
        else
            printError(error.message());
        return 1;
    }
    // A file without quotes is no error, but the user learns why the chart is empty: on stderr
    // beside the text, in the JSON's "warning" (as errors go to the JSON too).
    if (!session.loaded.warning.empty() && !options.json)
        printError(session.loaded.warning);
    if (options.json)
        writeSessionJson(out, session);
    else
        printText(out, session, options);
    return 0;
}

int scan(std::ostream& out, const Options& options) {
    try {
        return runScan(out, options.scan, options.overrides, options.settings, options.json);
    } catch (const EFileError& error) {
        printError(error.message());
        return 2;
    }
}

} // namespace

int main(int argc, char** argv) {
    CheckedOutput out(STDOUT_FILENO);
    int code = 0;
    try {
        try {
            const Options options =
                parseArguments(std::vector<std::string_view>(argv + 1, argv + argc));
            code = options.scan.requested ? scan(out, options) : run(out, options);
        } catch (const HelpRequest&) {
            out << Usage;
        }
        if (!out.finish())
            throw std::ios_base::failure("write");
    } catch (const UsageError& error) {
        printError(error.message + " (see --help)");
        return 2;
    } catch (const std::ios_base::failure&) {
        printError(std::string("cannot write the output: ") + std::strerror(out.error()));
        return 1;
    } catch (const std::bad_alloc&) {
        printError("out of memory");
        return 1;
    } catch (const std::length_error&) {
        printError("out of memory");
        return 1;
    }
    return code;
}
