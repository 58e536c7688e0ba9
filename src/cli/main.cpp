// borvel-print: the report and the point-and-figure chart of a quote file, as text or JSON.

#include "BorvelVersion.h"
#include "Breadth.h"
#include "BreadthChart.h"
#include "ChartMethod.h"
#include "ChartSession.h"
#include "CheckedOutput.h"
#include "ColumnCsv.h"
#include "ErrorOutput.h"
#include "Errors.h"
#include "FollowMode.h"
#include "JsonReport.h"
#include "MemoryStream.h"
#include "ParallelTasks.h"
#include "QuoteLoader.h"
#include "Scan.h"
#include "TFList.h"
#include "TextChart.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace borvel;

namespace {

// The line width on a terminal whose size is not known.
constexpr int DefaultTerminalWidth = 80;

// Printed as it stands for --help; the parser does not read it. An option added to parseArguments
// or to methodOption's list needs its line here too, and each literal its own "\n", since the
// compiler joins them into one string.
constexpr const char* Usage =
    "usage: borvel-print [options] FILE\n"
    "  FILE                      the quote file; - reads standard input\n"
    "  --box TEXT                the box size, as typed into the BOX edit\n"
    "  --reversal TEXT           the reversal amount, as typed into the REVERSAL edit\n"
    "  --decimal-separator C     the decimal separator (default: the locale's)\n"
    "  --thousands-separator S   the thousands separator, may be empty (default: the locale's)\n"
    "  --column NAME             the header's column NAME as the closes (a file of several\n"
    "                            instruments, one column each)\n"
    "  --columns LIST            the columns of a detected layout, numbered from 1:\n"
    "                            date=1,time=2,open=3,high=4,low=5,close=6,volume=7 (date and\n"
    "                            close needed; open, high and low together)\n"
    "  --date-order O            dmy, mdy or ymd: the order of ambiguous dates\n"
    "  --decimal-comma           a detected layout's numbers have a decimal comma\n"
    "  --decimal-point           a detected layout's numbers have a decimal point\n"
    "  --json                    the whole computed state as one JSON object\n"
    "  --width N                 line width of the text chart (default: the terminal's)\n"
    "  --blank                   blanks for the empty cells of the text chart, not \".\"\n"
    "  --full                    the whole chart, however large\n"
    "  --csv                     the chart's column records as CSV (RFC 4180)\n"
    "  --volume-at-price         with --csv: the volume at price of every row instead\n"
    "  --no-analysis             no signals, trend lines, objectives or month markers\n"
    "  --no-months               plain marks in the text chart, without month characters\n"
    "  --box-method M            fixed (default), percent, traditional or atr\n"
    "  --box-percent TEXT        the percent per box, read like --box (default 1; percent)\n"
    "  --atr-period K            the true ranges averaged, 1..2147483647 (default 20; atr)\n"
    "  --reversal-boxes N        the reversal in boxes, 1..2147483647 (default: the reversal\n"
    "                            amount for fixed, 3 boxes otherwise)\n"
    "  --price P                 close (default) or highlow: the prices the chart reads\n"
    "  --one-step-back           a one-box turn of a one-box column stays in that column\n"
    "  --exact                   count boxes on the exact decimal values\n"
    "  --follow                  the status line, again whenever the file grows and it changes\n"
    "                            (with --json: the document, then a line of each change)\n"
    "  --scan FILE...            one line per file: points, box, reversal, signal, pattern,\n"
    "                            trend, objective, method (CSV, or JSON Lines with --json);\n"
    "                            the method options apply to every file\n"
    "  --scan-dir DIR            --scan over the files of DIR\n"
    "  --jobs N                  files scanned at once (default: one per core given)\n"
    "  --breadth DIR             the bullish percent of the files of DIR: with --csv the\n"
    "                            date,percent lines, else its chart (box 2, reversal 6) as text\n"
    "                            or --json; the method options apply to every file\n"
    "  --relative-to BENCHMARK   the chart of FILE's close / BENCHMARK's close * 100 on the\n"
    "                            dates both have (default: --box-method percent)\n"
    "  --alerts-only             with --follow: only a line per change of the signal, the\n"
    "                            trend or the objective (with --json: a JSON object each)\n"
    "  --help                    this text\n"
    "  --version                 the program's name and version\n"
    "  --                        the end of the options: what follows is FILE\n"
    "FILE is read as date;time;open;high;low;close;volume lines after a first line that is\n"
    "skipped; other layouts are detected: \",\" \";\" tab \"|\" separators, quoted fields,\n"
    "headers in any column order and in twelve languages, titles, sep= and # lines and\n"
    "three-row headers before them, dates YYYYMMDD YYYY-MM-DD DD.MM.YYYY M/D/YYYY, two-digit\n"
    "years, month names, MM.YYYY and Unix time, times HHMMSS HH:MM HHMM and AM/PM, decimal\n"
    "commas and grouped digits decided by the whole file, volumes 1.2K 3.4M 5B, currency\n"
    "signs, missing values (counted in the layout line), close-only price lists,\n"
    "newest-first files, UTF-16 and Windows-1252 (see docs/quote-files.md). A mapping whose\n"
    "prices break low <= open, close <= high is never taken. The layout read is printed first.\n"
    "A chart wider than the line width shows its last columns, one higher than 200\n"
    "rows the rows around the last close, and it says what it left out. On a\n"
    "terminal the line width is $COLUMNS, else the terminal's width, else 80; into\n"
    "a pipe or a file the chart shows its last 200 columns beside the price levels.\n"
    "An option's value may follow it as the next argument or after \"=\" (--box=2.5); -- ends\n"
    "the options.\n"
    "Exit codes: 0 done, also for a file without quotes; 1 the file could not be\n"
    "loaded, the memory ran out, the parameters were not converted or the output\n"
    "not written; 2 the file could not be opened or read, or a wrong command line.\n";

// The parsed command line. parseArguments fills it, main then adds the line width and the thread
// counts that come from the surroundings, and from there on the modes read it as const.
struct Options {
    std::string file;
    ParamOverrides overrides;
    // The locale's separators hold until an option replaces one of them; checkSeparators judges
    // the pair that results.
    FormatSettings settings = FormatSettings::fromUserLocale();
    bool json = false;
    bool csv = false;
    bool volumeAtPrice = false; // the CSV of the volume at price, not of the columns
    bool analysis = true;
    bool follow = false;
    TextChartOptions chart;
    // Also set by --relative-to, with percent boxes. Left empty, it lets the session use its
    // default method.
    std::optional<ChartMethod> method; // given by at least one method option
    // checkScan and checkBreadth copy the method and the import choices into it, because the
    // scanning code sees this request and not the Options.
    ScanRequest scan;
    unsigned threads = 1; // from BORVEL_THREADS, for all the parallel work
    ImportChoices import;
    // The folder of --breadth.
    std::optional<std::string> breadth;
    std::optional<std::string> relativeTo; // the benchmark of a relative-strength chart
    bool alertsOnly = false;
};

// A mistake in the command line: one line on stderr and exit code 2.
struct UsageError {
    std::string message;
};

// --help or --version was given.
struct HelpRequest {};
// Like HelpRequest an empty type that is thrown to leave the parser at once; main catches both and
// prints the text with exit code 0.
struct VersionRequest {};

// A count of characters written in decimal digits, at least 1; nothing for any other text.
std::optional<int> characterCount(std::string_view text) {
    int count = 0;
    // The whole text must be the number: "80" gives 80, "80x" stops before its end, "-5" is read
    // but falls below 1, and an empty or too large text sets error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 1)
        return std::nullopt;
    return count;
}

// The strict reading for --width. defaultWidth uses characterCount directly, since a bad $COLUMNS
// is no mistake in the command line.
int widthOf(std::string_view text) {
    if (const auto width = characterCount(text))
        return *width;
    throw UsageError{"--width takes a whole number of characters, at least 1 ('" +
                     std::string(text) + "')"};
}

// The line width when --width is not given. On a terminal: $COLUMNS as the shell keeps it,
// else the terminal's own size, else DefaultTerminalWidth. Into a pipe or a file there is no
// terminal to fit, and the chart keeps the cut it has always had there (the last
// MaxTextColumns columns), so that scripts read the same text whatever the environment.
std::optional<int> defaultWidth() {
    // Nothing here means no width limit: the text chart then falls back to its last MaxTextColumns
    // columns.
    if (::isatty(STDOUT_FILENO) == 0)
        return std::nullopt;
    // A value that is no positive count, such as an empty one or "0", does not end the search; the
    // terminal is asked next.
    if (const char* columns = std::getenv("COLUMNS"))
        if (const auto width = characterCount(columns))
            return width;
    // A terminal that does not know its size can answer with 0 columns and no error, hence the
    // test of ws_col besides the result of ioctl.
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return DefaultTerminalWidth;
}

// "-h", "--json", "--": what a user would not mean as the value of an option. "-1", "-.5" and
// "-" are values.
bool looksLikeOption(std::string_view arg) {
    // The size test comes first, so that arg[1] exists. The cast is needed because isalpha is
    // undefined for a negative char, which a UTF-8 byte can be.
    return arg.size() >= 2 && arg[0] == '-' &&
           (arg[1] == '-' || std::isalpha(static_cast<unsigned char>(arg[1])) != 0);
}

// Why c cannot separate decimals, or nothing when it can. A number is read as blanks, a sign,
// digits, the separator, digits and an exponent, inside a field that ends at ";": a separator
// that is any of these would make the same text read as another number.
std::optional<std::string> decimalSeparatorFault(char c) {
    // The character tests below take the value of an unsigned char; a negative char passed to them
    // would be undefined.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isdigit(byte) != 0)
        return "a digit";
    if (c == '+' || c == '-')
        return "a sign";
    // Tested before the control characters, because a tab or a line feed is both, and "a blank"
    // tells the user more.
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
    // Runs on the final settings, whether a separator came from an option or from the locale. An
    // empty thousands separator passes: the loop has nothing to test and find() finds nothing.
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
    // The test below would refuse equal separators too; this one comes first for the clearer
    // message. With "," as the decimal, "," ends here and ", " ends below.
    if (thousands == std::string(1, decimal))
        throw UsageError{"the decimal and thousands separators are the same ('" + thousands + "')"};
    if (thousands.find(decimal) != std::string::npos)
        throw UsageError{"the thousands separator ('" + thousands +
                         "') cannot contain the decimal separator ('" + std::string(1, decimal) +
                         "')"};
}

// A scan charts every file with the analysis, whose signals are what it shows.
void checkScan(Options& options, std::vector<std::string> files) {
    // Names and a folder may be given together, and runScan joins them; only having neither is a
    // mistake. A folder that turns out to be empty is not refused here.
    if (files.empty() && !options.scan.directory)
        throw UsageError{"--scan needs at least one FILE"};
    if (!options.analysis)
        throw UsageError{"--scan shows the analysis, which --no-analysis leaves out"};
    if (options.volumeAtPrice)
        throw UsageError{"--scan writes a line per file, not --volume-at-price"};
    // Copied after the whole command line has been read, so a method or layout option counts
    // wherever it stands.
    options.scan.files = std::move(files);
    options.scan.method = options.method;
    options.scan.import = options.import;
}

// The bullish percent reads the files of one folder as a scan does, and charts its own series.
void checkBreadth(Options& options, const std::vector<std::string>& files) {
    // Throws whenever it is called, so the checks below need no return, and the first conflict
    // found is the one reported.
    const auto refuse = [](const std::string& what) {
        throw UsageError{"--breadth charts the files of its folder, not " + what};
    };
    if (options.scan.requested)
        refuse("--scan or --scan-dir");
    if (options.follow)
        refuse("--follow");
    if (!files.empty())
        refuse("a FILE ('" + files.front() + "')");
    if (!options.analysis)
        refuse("--no-analysis: the signals are what it counts");
    if (options.volumeAtPrice)
        refuse("--volume-at-price");
    if (options.relativeTo)
        refuse("--relative-to");
    // The folder is read through the scan's request, but scan.requested stays false: main tells
    // the two modes apart by options.breadth, which it tests first.
    options.scan.directory = options.breadth;
    options.scan.method = options.method;
    options.scan.import = options.import;
}

// ---- The chart method's options ----

// A whole number 1..2147483647 written in digits, or a usage error.
std::int32_t countOption(const std::string& name, const std::string& text) {
    // The signs are refused explicitly because from_chars reads "-5" into a signed type; the empty
    // test precedes text[0]. "2147483648" does not fit into 32 bits and fails through error, so it
    // is refused and not wrapped.
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text[0] == '+' || text[0] == '-' || error != std::errc() ||
        end != text.data() + text.size() || value < 1)
        throw UsageError{name + " takes a whole number from 1 to 2147483647, not '" + text + "'"};
    return value;
}

// Applies the method option name, taking its value or flag from the parser; false when name is
// no method option.
template <typename Value, typename Flag>
bool methodOption(const std::string& name, Value value, Flag flag, Options& options) {
    // A name must stand in this list to reach the chain below, and must have its branch there.
    static constexpr std::array<std::string_view, 7> Names = {
        "--box-method", "--box-percent",   "--atr-period", "--reversal-boxes",
        "--price",      "--one-step-back", "--exact"};
    if (std::find(Names.begin(), Names.end(), name) == Names.end())
        return false;
    // The first method option creates the method with its defaults and later ones change that same
    // object, so they add up in any order. After --relative-to the object is already there, with
    // percent boxes.
    ChartMethod& method = options.method ? *options.method : options.method.emplace();
    if (name == "--box-method") {
        // value() may move the parser on by one argument, so it is called once and its text kept
        // for the message.
        const std::string text = value();
        const auto box = boxMethodNamed(text);
        if (!box)
            throw UsageError{"--box-method takes fixed, percent, traditional or atr, not '" + text +
                             "'"};
        method.box = *box;
    } else if (name == "--box-percent") {
        // Stays text here: unlike the counts it is not checked while the command line is parsed.
        method.boxPercentText = value();
    } else if (name == "--atr-period") {
        method.atrPeriod = countOption(name, value());
    } else if (name == "--reversal-boxes") {
        method.reversalBoxes = countOption(name, value());
    } else if (name == "--price") {
        const std::string text = value();
        const auto price = priceSourceNamed(text);
        if (!price)
            throw UsageError{"--price takes close or highlow, not '" + text + "'"};
        method.price = *price;
    } else if (name == "--one-step-back") {
        // flag() returns true or throws, so an option written as --one-step-back=no is refused and
        // not taken as set.
        method.oneStepBack = flag();
    } else {
        // The last name left of the list is --exact. A new name without a branch of its own would
        // land here and switch exact counting on.
        method.exact = flag();
    }
    return true;
}

// ---- The layout's options ----

// "date=1,time=2,open=3,high=4,low=5,close=6,volume=7" into the columns, numbered from 0.
void readColumns(const std::string& text, ImportChoices& choices) {
    // Returns the error instead of throwing it, so that each caller writes throw and the compiler
    // sees that the path ends there.
    const auto wrong = [&](const std::string& why) {
        return UsageError{"--columns " + why + ", in '" + text +
                          "' (write date=1,open=2,high=3,low=4,close=5 and so on)"};
    };
    // Pairs each name with the member it sets, so one loop serves all seven columns.
    const std::pair<const char*, int ImportChoices::*> Names[] = {
        {"date", &ImportChoices::dateColumn},    {"time", &ImportChoices::timeColumn},
        {"open", &ImportChoices::openColumn},    {"high", &ImportChoices::highColumn},
        {"low", &ImportChoices::lowColumn},      {"close", &ImportChoices::closeColumn},
        {"volume", &ImportChoices::volumeColumn}};
    std::string_view rest = text;
    while (!rest.empty()) {
        // Without a further comma find() gives npos, and substr then takes all that is left.
        const std::string_view item = rest.substr(0, rest.find(','));
        // Drops the item and its comma. From "date=1,close=6" the first turn removes 7 characters;
        // the second has an item of 7 and would remove 8, which min() cuts to the 7 there are. One
        // comma at the end is therefore harmless, while two in a row give an empty item, which is
        // refused.
        rest.remove_prefix(std::min(rest.size(), item.size() + 1));
        const std::size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        const auto named = std::find_if(std::begin(Names), std::end(Names),
                                        [&](const auto& entry) { return name == entry.first; });
        // Has to come before the number is cut out: for npos, equals + 1 would wrap to 0 and take
        // the whole item as the number.
        if (equals == std::string_view::npos || named == std::end(Names))
            throw wrong("names date, time, open, high, low, close and volume");
        const std::string number(item.substr(equals + 1));
        int column = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), column);
        if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
            column < 1)
            throw wrong("numbers the columns from 1");
        // Users count from 1 and the loader from 0: close=6 stores 5. A name given twice keeps its
        // last number.
        choices.*(named->second) = column - 1;
    }
    // A negative index stands for a column that was not named; the time and the volume may stay
    // that way.
    if (choices.dateColumn < 0 || choices.closeColumn < 0)
        throw wrong("needs date and close");
    // Each comparison adds 0 or 1, so the sum is the count of the three price columns named. Only
    // none or all three pass.
    const int prices =
        (choices.openColumn >= 0) + (choices.highColumn >= 0) + (choices.lowColumn >= 0);
    if (prices != 0 && prices != 3)
        throw wrong("takes open, high and low together");
}

// Matches the exact lower-case words; "DMY" is refused like any unknown text.
DateOrder dateOrderNamed(const std::string& text) {
    if (text == "dmy")
        return DateOrder::DayMonthYear;
    if (text == "mdy")
        return DateOrder::MonthDayYear;
    if (text == "ymd")
        return DateOrder::YearMonthDay;
    throw UsageError{"--date-order takes dmy, mdy or ymd, not '" + text + "'"};
}

// ---- The command line ----

Options parseArguments(const std::vector<std::string_view>& args) {
    // --help (or else --version) anywhere among the options wins over every mistake in the
    // others.
    bool version = false;
    // A pass of its own before anything is checked. It also looks at arguments that stand as
    // another option's value, so "--box --help" prints the help. It stops at "--", after which
    // "--help" is the name of a file.
    for (const std::string_view arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h")
            throw HelpRequest{};
        // Only noted, not thrown, because a --help further on still takes precedence.
        version = version || arg == "--version";
    }
    if (version)
        throw VersionRequest{};
    Options options;
    // A relative-strength chart is read in percent boxes: the method options given change that
    // default, wherever they stand beside --relative-to.
    for (const std::string_view arg : args) {
        if (arg == "--")
            break;
        // Has to happen before the main loop, because emplace() replaces the whole method. With
        // "--box-method atr --relative-to B", doing it in the loop would wipe out the atr already
        // read; done here, percent is set first and atr then overrides it.
        if (arg == "--relative-to" || arg.starts_with("--relative-to="))
            options.method.emplace().box = BoxMethod::Percent;
    }
    std::optional<std::string> decimal;
    std::vector<std::string> files;
    bool optionsEnded = false;
    // The index is also moved by value() below, when an option takes the next argument as its
    // value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is a file name that means standard input. After "--" even a name that starts
        // with a dash is a file.
        if (optionsEnded || !arg.starts_with('-') || arg == "-") {
            files.emplace_back(arg);
            continue;
        }
        // --name=value or --name [value]
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string name(arg.substr(0, equals));
        // An attached text may be empty and is still a value: --thousands-separator= sets an empty
        // separator. Only the first "=" splits, so --columns=date=1,close=2 keeps the rest whole.
        const std::optional<std::string_view> attached =
            equals == std::string_view::npos ? std::nullopt : std::optional(arg.substr(equals + 1));
        // Captures i by reference: taking the next argument advances the loop past it. A second
        // call for the same option would take yet another argument, so each branch calls it once.
        const auto value = [&]() -> std::string {
            if (attached)
                return std::string(*attached);
            if (i + 1 >= args.size())
                throw UsageError{name + " needs a value"};
            // Keeps a forgotten value from swallowing the next option: "--box --json" is an error,
            // "--box -1" passes the text on. The attached form skips this test and so can carry
            // any text.
            if (looksLikeOption(args[i + 1]))
                throw UsageError{name + " needs a value, and " + std::string(args[i + 1]) +
                                 " is an option (write " + name + "=" + std::string(args[i + 1]) +
                                 " to mean the text)"};
            return std::string(args[++i]);
        };
        // The counterpart of value() for options that stand alone. It always returns true, so it
        // can be assigned directly, or negated for the --no- options.
        const auto flag = [&] {
            if (attached)
                throw UsageError{name + " takes no value"};
            return true;
        };
        if (name == "--json") {
            options.json = flag();
        } else if (name == "--full") {
            options.chart.full = flag();
        } else if (name == "--csv") {
            options.csv = flag();
        } else if (name == "--volume-at-price") {
            options.volumeAtPrice = flag();
        } else if (name == "--blank") {
            options.chart.blank = flag();
        } else if (name == "--width") {
            options.chart.width = widthOf(value());
        } else if (name == "--no-analysis") {
            // flag() gives true, so the negation switches the analysis off.
            options.analysis = !flag();
        } else if (name == "--no-months") {
            options.chart.months = !flag();
        } else if (name == "--follow") {
            options.follow = flag();
        } else if (name == "--box") {
            options.overrides.boxText = value();
        } else if (name == "--reversal") {
            options.overrides.reversalText = value();
        } else if (name == "--decimal-separator") {
            decimal = value();
            // Counts bytes, not characters: a separator that takes several bytes in UTF-8 is
            // refused, since the setting holds a single char.
            if (decimal->size() != 1)
                throw UsageError{"--decimal-separator takes a single one-byte character"};
            options.settings.decimalSeparator = (*decimal)[0];
        } else if (name == "--thousands-separator") {
            options.settings.thousandsSeparator = value();
        } else if (name == "--column") {
            options.import.column = value();
        } else if (name == "--columns") {
            readColumns(value(), options.import);
        } else if (name == "--date-order") {
            options.import.dateOrder = dateOrderNamed(value());
        } else if (name == "--decimal-comma" || name == "--decimal-point") {
            const char mark = name == "--decimal-comma" ? ',' : '.';
            // flag() stands first so that an attached value is refused on every use. Repeating the
            // same option is accepted; only the opposite mark is a conflict.
            if (flag() && options.import.decimalMark && *options.import.decimalMark != mark)
                throw UsageError{"--decimal-comma and --decimal-point exclude each other"};
            options.import.decimalMark = mark;
        } else if (name == "--scan") {
            // Takes no value itself: the files after it are collected like any FILE, so options
            // may stand between them.
            options.scan.requested = flag();
        } else if (name == "--scan-dir") {
            options.scan.requested = true;
            options.scan.directory = value();
        } else if (name == "--relative-to") {
            options.relativeTo = value();
            // "-" passes as a value in value(), so the benchmark has to refuse it here.
            if (*options.relativeTo == "-")
                throw UsageError{"--relative-to needs a benchmark file, not standard input"};
        } else if (name == "--alerts-only") {
            options.alertsOnly = flag();
        } else if (name == "--jobs") {
            const std::string jobs = value();
            // Zero can stand for a wrong text because jobCount gives no zero of its own. In the
            // request, 0 goes on meaning that --jobs was not given.
            options.scan.jobs = jobCount(jobs).value_or(0);
            if (options.scan.jobs == 0)
                throw UsageError{"--jobs takes a positive number ('" + jobs + "')"};
        } else if (name == "--breadth") {
            options.breadth = value();
        } else if (!methodOption(name, value, flag, options)) {
            // Reached when methodOption does not know the name either, which includes single-dash
            // options such as "-x".
            throw UsageError{"unknown option " + name};
        }
    }
    // The combinations are checked after the loop, when all options are known, so their order on
    // the command line does not matter.
    if (options.volumeAtPrice && !options.csv)
        throw UsageError{"--volume-at-price is written as --csv"};
    if (options.alertsOnly && !options.follow)
        throw UsageError{"--alerts-only is for --follow"};
    if (options.relativeTo && (options.follow || options.scan.requested))
        throw UsageError{"--relative-to charts one FILE, not --follow or --scan"};
    // Tested before the scan, so that --breadth together with --scan is refused by checkBreadth
    // with a message about --breadth. Both modes accept --jobs, which the plain mode below
    // refuses.
    if (options.breadth) {
        checkBreadth(options, files);
    } else if (options.scan.requested) {
        checkScan(options, std::move(files));
    } else {
        // Any value but 0 means that --jobs was given, since the parser refuses a zero.
        if (options.scan.jobs > 0)
            throw UsageError{"--jobs is for --scan"};
        if (files.size() > 1)
            throw UsageError{"only one FILE is taken"};
        if (files.empty())
            throw UsageError{"missing FILE"};
        options.file = files.front();
    }
    // Comes last because either separator may still be the locale's: in a locale that groups
    // digits with ",", giving only --decimal-separator , makes the two equal and is an error.
    checkSeparators(options.settings);
    return options;
}

// Writes what was read and computed before the chart, parted by an empty line. Both a single file
// and the chart of --breadth are printed through it; the lines that do not apply are left out.
void printText(std::ostream& out, const ChartSession& session, const Options& options) {
    if (session.loaded.layout)
        out << "Layout: " << describeLayout(*session.loaded.layout) << '\n';
    if (options.relativeTo)
        out << "Relative to: " << *options.relativeTo << '\n';
    for (const std::string& line : session.report)
        out << line << '\n';
    if (session.analysis)
        out << session.analysis->status << '\n';
    out << '\n';
    writeTextChart(out, session, options.chart, options.settings);
}

// The benchmark of --relative-to, read as a file is read but without the import options, which
// name the columns and forms of FILE. An error in it says that it was the benchmark's.
TFList loadBenchmark(const std::string& file, const Options& options) {
    // Declared outside the try, since the lambda fills it by reference and it is returned after a
    // successful read.
    TFList points;
    try {
        whileReading(file, [&] {
            MemoryStream stream = MemoryStream::loadFromFile(file, options.threads);
            loadQuotes(points, stream, options.settings, options.threads);
        });
    } catch (const EFileError&) {
        throw; // its message names the file
    } catch (const BorvelError& error) {
        // The new error is built from text alone, so the line of the old one has to be carried
        // over, or run() could not tell where in the benchmark the fault is.
        BorvelError named("the benchmark " + file + ": " + error.message());
        if (error.line())
            named.setLine(*error.line());
        throw named;
    }
    return points;
}

// Reads one file, or standard input, and prints it in one of the output forms. Load errors end
// here as exit code 1 or 2; other exceptions, such as those for memory and output, go on to main.
int run(std::ostream& out, const Options& options) {
    const bool standardInput = options.file == "-";
    const std::string name = standardInput ? std::string(StandardInputName) : options.file;
    ChartSession session;
    // The CSV holds the columns and the volume at price alone: no analysis to read for it.
    session.withAnalysis = options.analysis && !options.csv;
    // The session's choices must be set before runSession or runRelativeSession, which compute
    // from them.
    session.import = options.import;
    session.method = options.method;
    session.threads = options.threads;
    TFList benchmark;
    try {
        // Loaded outside the whileReading of FILE, so that an error in the benchmark is not
        // reported under FILE's name.
        if (options.relativeTo)
            benchmark = loadBenchmark(*options.relativeTo, options);
        whileReading(name, [&] {
            MemoryStream stream = standardInput
                                      ? MemoryStream::loadFromStandardInput(options.threads)
                                      : MemoryStream::loadFromFile(options.file, options.threads);
            if (options.relativeTo)
                runRelativeSession(session, std::move(stream), benchmark, options.overrides,
                                   options.settings);
            else
                runSession(session, std::move(stream), options.overrides, options.settings);
        });
    } catch (const EFileError& error) {
        // A script that reads the JSON learns of the failure there too.
        printError(error.message());
        if (options.json)
            out << errorJson(error.message(), session.points.Count()) << '\n';
        // 2 says that the file could not be opened or read; content that could not be loaded ends
        // with 1 below.
        return 2;
    } catch (const EExactRange& error) {
        printError(error.message());
        return 2;
    } catch (const BorvelError& error) {
        // The JSON keeps the whole message, every byte escaped as JSON escapes it, and gives the
        // line beside it.
        const std::optional<std::size_t> line =
            error.line() ? std::optional(error.line()->number) : std::nullopt;
        // Here the JSON replaces the message on stderr, whereas a file error above goes to both.
        if (options.json)
            out << errorJson(error.message(), session.points.Count(), line) << '\n';
        else
            printError(messageInLine(error));
        return 1;
    }
    // A file without quotes is no error, but the user learns why the chart is empty, or which
    // lines missing values left out or filled: on stderr beside the text, in the JSON's
    // "warning" (as errors go to the JSON too).
    if (!session.loaded.warning.empty() && !options.json)
        printError(session.loaded.warning);
    // The CSV forms are tested before --json, so with both options the CSV is written.
    // parseArguments guarantees that --volume-at-price comes with --csv.
    if (options.csv && options.volumeAtPrice)
        writeVolumeCsv(out, session.volumes, session.grid.RowCount(), session.scale(),
                       options.threads);
    else if (options.csv)
        writeColumnCsv(out, session.columns, session.grid, session.scale(), options.threads);
    else if (options.json)
        writeSessionJson(out, session);
    else
        printText(out, session, options);
    return 0;
}

// --follow: the file is followed until the program is stopped.
int followOptions(const Options& options, std::ostream& out) {
    // The checks that concern following alone. Their UsageError passes through main's inner try to
    // the handler that prints it and returns 2.
    if (options.file == "-")
        throw UsageError{"--follow needs a file to follow, not standard input"};
    if (!options.analysis)
        throw UsageError{"--follow prints the analysis, which --no-analysis leaves out"};
    if (options.csv)
        throw UsageError{"--follow prints the status line or the analysis, not --csv"};
    // The braces fill the parameter's fields by position: a field added or moved there has to be
    // added or moved here as well.
    return followFile(out, {options.file, options.overrides, options.settings, options.method,
                            options.import, options.json, options.threads, options.alertsOnly});
}

// The errors of single files stay on their lines in runScan. What arrives here is a folder that
// could not be read, and runScan reads it before it writes anything, so stdout is still empty.
int scan(std::ostream& out, const Options& options) {
    try {
        return runScan(out, options.scan, options.overrides, options.settings, options.json);
    } catch (const EFileError& error) {
        printError(error.message());
        return 2;
    }
}

// --breadth: the files' errors and the count of files used on stderr, the series or its chart on
// stdout; 1 when a file was left out.
int breadth(std::ostream& out, const Options& options) {
    FolderBreadth folder;
    try {
        folder = folderBreadth(options.scan, options.overrides, options.settings);
    } catch (const EFileError& error) {
        printError(error.message());
        return 2;
    }
    // Kept off stdout, so that a script reading the CSV or the JSON gets nothing but the series or
    // its chart.
    for (const std::string& failure : folder.failures)
        printError(failure);
    // Printed on every run, also when nothing failed: with 12 files used and 2 failures it says
    // "12 files (2 left out)". It is a note, and the exit code does not depend on it.
    printError("the bullish percent of " + std::to_string(folder.used) + " files" +
               (folder.failures.empty()
                    ? std::string()
                    : " (" + std::to_string(folder.failures.size()) + " left out)"));
    // As in run(), --csv wins over --json. The CSV needs the series alone, so no chart is built
    // for it.
    if (options.csv) {
        out << breadthCsv(folder.series);
    } else {
        // A fresh session for the chart of the percentages. options.method is not set on it: that
        // method went into the scan request and shapes the charts of the files, not this one.
        ChartSession session;
        session.threads = options.threads;
        chartBreadth(session, folder.series, options.settings);
        if (options.json)
            writeSessionJson(out, session);
        else
            printText(out, session, options);
    }
    return folder.failures.empty() ? 0 : 1;
}

} // namespace

// Parses, completes the options from the environment, runs one mode and maps what escapes it to an
// exit code. The inner try turns help and version into ordinary output; the outer one handles the
// failures, including those of writing that output.
int main(int argc, char** argv) {
    // Declared outside the try blocks, because the handler of a failed write still asks it for the
    // error number.
    CheckedOutput out(STDOUT_FILENO);
    int code = 0;
    try {
        try {
            // argv[0], the program's name, is skipped. The views point into argv, which lasts as
            // long as the program, and parseArguments copies what it keeps into strings.
            Options options = parseArguments(std::vector<std::string_view>(argv + 1, argv + argc));
            // An explicit --width holds everywhere, also into a pipe. Otherwise defaultWidth
            // decides, and into a pipe it leaves the width empty.
            if (!options.chart.width)
                options.chart.width = defaultWidth();
            options.threads = threadsFromSetting(std::getenv(ThreadsVariable));
            // The scan works from its own request, so it needs its own copy; without --jobs this
            // is the number of files it reads at once.
            options.scan.threads = options.threads;
            if (options.follow && options.scan.requested)
                throw UsageError{"--follow and --scan do not go together"};
            // The order matters for --breadth, which also fills the scan's folder. checkBreadth
            // has already refused it together with --scan or --follow, and a scan with --follow is
            // refused just above, so one mode at most applies.
            code = options.breadth          ? breadth(out, options)
                   : options.scan.requested ? scan(out, options)
                   : options.follow         ? followOptions(options, out)
                                            : run(out, options);
        } catch (const HelpRequest&) {
            // Goes through the checked output too, so a help text that could not be written ends
            // with 1 and not with 0.
            out << Usage;
        } catch (const VersionRequest&) {
            out << "borvel-print " << BorvelVersion << '\n';
        }
        // Output can fail as late as the last write, on a full disk for example. Without this
        // check the program could return 0 for a cut-off text. The exception leads to the same
        // handler as a failure met while writing.
        if (!out.finish())
            throw std::ios_base::failure("write");
    } catch (const UsageError& error) {
        // The hint is added here once, so the messages thrown elsewhere need not carry it.
        printError(error.message + " (see --help)");
        return 2;
    } catch (const std::ios_base::failure&) {
        printError(std::string("cannot write the output: ") + std::strerror(out.error()));
        return 1;
    } catch (const std::bad_alloc&) {
        printError("out of memory");
        return 1;
    } catch (const std::length_error&) {
        // The standard containers throw this for a size beyond their limit, before any allocation
        // is tried. To the user it is the same as memory running out, so the message and the code
        // are the same.
        printError("out of memory");
        return 1;
    }
    return code;
}
