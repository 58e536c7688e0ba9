// borvel-print: the report and the point-and-figure chart of a quote file, as text or JSON.

#include "ChartSession.h"
#include "Errors.h"
#include "JsonReport.h"
#include "MemoryStream.h"
#include "TextChart.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

using namespace borvel;

namespace {

constexpr const char* Usage =
    "usage: borvel-print FILE [--box TEXT] [--reversal TEXT] [--decimal-separator C]\n"
    "                         [--thousands-separator S] [--json] [--full]\n";

struct Options {
    std::string file;
    ParamOverrides overrides;
    FormatSettings settings = FormatSettings::fromUserLocale();
    bool json = false;
    bool full = false;
};

// A mistake in the command line: one line on stderr and exit code 2.
struct UsageError {
    std::string message;
};

Options parseArguments(int argc, char** argv) {
    Options options;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError{std::string(arg) + " needs a value"};
            return argv[++i];
        };
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--full") {
            options.full = true;
        } else if (arg == "--box") {
            options.overrides.boxText = value();
        } else if (arg == "--reversal") {
            options.overrides.reversalText = value();
        } else if (arg == "--decimal-separator") {
            const std::string separator = value();
            if (separator.size() != 1)
                throw UsageError{"--decimal-separator takes a single one-byte character"};
            options.settings.decimalSeparator = separator[0];
        } else if (arg == "--thousands-separator") {
            options.settings.thousandsSeparator = value();
        } else if (arg.starts_with("-") && arg != "-") {
            throw UsageError{"unknown option " + std::string(arg)};
        } else if (haveFile) {
            throw UsageError{"only one FILE is taken"};
        } else {
            options.file = arg;
            haveFile = true;
        }
    }
    if (!haveFile)
        throw UsageError{"missing FILE"};
    return options;
}

void printText(const ChartSession& session, const Options& options) {
    for (const std::string& line : session.report)
        std::cout << line << '\n';
    std::cout << '\n';
    WriteTextChart(std::cout, session, options.full, options.settings);
}

int run(const Options& options) {
    MemoryStream stream = MemoryStream::LoadFromFile(options.file);
    ChartSession session;
    try {
        RunSession(session, std::move(stream), options.overrides, options.settings);
    } catch (const BorvelError& error) {
        if (options.json)
            std::cout << ErrorJson(error.message(), session.points.Count()).toStdString() << '\n';
        else
            std::cerr << "borvel-print: " << error.message() << '\n';
        return 1;
    }
    if (options.json)
        WriteSessionJson(std::cout, session);
    else
        printText(session, options);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << Usage;
        return 0;
    }
    try {
        return run(parseArguments(argc, argv));
    } catch (const UsageError& error) {
        std::cerr << "borvel-print: " << error.message << " (see --help)\n";
        return 2;
    } catch (const EFileError& error) {
        std::cerr << "borvel-print: " << error.message() << '\n';
        return 2;
    }
}
