// borvel-print when the input, the output or the memory fails it: each case ends with a clear
// message and its exit code, never with an abort, a hang or output lost without a word.

#include "PrintProcess.h"

#include <QFile>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The closes 10 and 13 make two points, the count that later tests look for as "points" or "Count
// point = 2". Their change of 3 spread over two points is 1.5, the box that the JSON of an
// unforced run starts with, so new closes here would break those expectations.
constexpr const char* Quotes = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n"
                               "d;S0;9.5;10.2;9.4;10;100\n"
                               "d;S1;10;13.2;9.9;13;150\n";

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro under -fsanitize=address. Turning it into a constant lets the memory test
// skip at run time with an ordinary if, so its body is still compiled in both kinds of build.
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif

// A limit on the address space of the child, set after the fork: the memory that a failing
// allocation meets, as under "ulimit -v".
std::function<void(QProcess&)> addressSpaceLimit(rlim_t bytes) {
    // Both lambdas capture the size by value because they run after this function has returned.
    // The inner one runs in the child between fork and exec, so the test process keeps its own
    // memory. Soft and hard limit are set alike, which leaves an unprivileged child no room to
    // raise the limit again.
    return [bytes](QProcess& process) {
        process.setChildProcessModifier([bytes] {
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    };
}

// QProcess opens the path as descriptor 0 of the child, so the program meets the file or device
// itself. Nothing is copied through the test, which is what makes endless devices usable as input.
std::function<void(QProcess&)> inputFrom(const QString& path) {
    return [path](QProcess& process) { process.setStandardInputFile(path); };
}

class Faults : public PrintTest {};

} // namespace

TEST_F(Faults, SpecialFilesAreRefusedAndStreamsRead) {
    const QString fifo = pathOf("fifo");
    // Without the FIFO on disk the first case would meet a missing file and another message, so a
    // failure here ends the test at once. Mode 0600 gives the owner read access, so permissions
    // are not what stops the program.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char* what;
        QStringList arguments;
        // The first member prepares the QProcess before the start, the second holds bytes to send
        // through a pipe. A case fills one of them at most; {} leaves both empty.
        RunSetup setup;
        int exitCode;
        QByteArray err; // the whole of stderr
        int points;     // with exit code 0
    };
    // Refused paths end with exit code 2, streams with 0. Zeros give 0 points because the text
    // ends at its first byte, and an empty text is still a success.
    const QList<Case> cases = {
        // A FIFO without a writer would block open() for ever.
        {"fifo", {fifo}, {}, 2, "borvel-print: " + fifo.toUtf8() + " is not a regular file\n", 0},
        {"device", {"/dev/zero"}, {}, 2, "borvel-print: /dev/zero is not a regular file\n", 0},
        // Standard input is a stream; the first NUL ends the text, so an endless one ends too.
        {"zeros as standard input", {"-"}, {inputFrom("/dev/zero"), {}}, 0, "", 0},
        {"pipe as standard input", {"-"}, {{}, QByteArray(Quotes)}, 0, "", 2},
        {"pipe as /dev/stdin", {"/dev/stdin"}, {{}, QByteArray(Quotes)}, 0, "", 2},
        {"file as standard input", {"-"}, {inputFrom(write("q.txt", Quotes)), {}}, 0, "", 2},
    };
    for (const Case& c : cases) {
        // --json is there for the point count on success. The refusals with exit code 2 come on
        // stderr as plain text all the same, so err can be compared in full for both outcomes.
        const Outcome run = runPrint(c.arguments + QStringList{"--json"}, c.setup);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << run.err.toStdString();
        EXPECT_EQ(run.err, c.err) << c.what;
        if (c.exitCode == 0) {
            EXPECT_EQ(jsonOf(run)["points"].toInt(), c.points) << c.what;
        }
    }

    // Random bytes hold a NUL soon; what comes before it may well be a malformed line.
    const Outcome random = runPrint({"-"}, {inputFrom("/dev/urandom"), {}});
    // The input differs from run to run, so just the two orderly endings are accepted: a chart or
    // a reported bad line. A crash or another exit code fails.
    EXPECT_TRUE(random.exitCode == 0 || random.exitCode == 1) << random.err.toStdString();
}

TEST_F(Faults, RunningOutOfMemoryIsReportedWithTheFile) {
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: RLIMIT_AS cannot "
                        "stand for a small memory there";
    // A line takes 36 or 37 bytes, so the file is about 36 MB and fits well below the limit of 200
    // MiB. The shortage has to come from what the program needs on top of the text.
    QByteArray bytes = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
    for (int i = 0; i < 1000000; ++i)
        bytes += "20240102;" + QByteArray::number(100000 + i) + ";10;12.5;9.5;11;1500\n";
    const QString file = write("million.txt", bytes);
    // The limit sits between two bounds: the program must still be able to start and print its
    // message, yet not be able to hold a million quotes. Changing the line count or this size
    // means checking both again.
    const RunSetup limited{addressSpaceLimit(200 << 20), {}};

    const Outcome text = runPrint({file}, limited);
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.err, "borvel-print: out of memory while reading " + file.toUtf8() + "\n");
    EXPECT_TRUE(text.out.isEmpty());

    // With --json the same failure moves to stdout as an error object, without the program name in
    // front, and stderr stays empty.
    const Outcome json = runPrint({file, "--json"}, limited);
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(jsonOf(json)["error"].toString(), "out of memory while reading " + file);
    EXPECT_TRUE(json.err.isEmpty());

    // An endless stream without a NUL meets the memory limit before the stream limit.
    const Outcome endless =
        runProgram("sh", {"-c", "yes 'd;t;1;1;1;1;1' | \"$0\" -", BORVEL_PRINT}, limited);
    // The argument after the script becomes $0, here the program's path. The shell hands its limit
    // down to both sides of the pipe, and a pipeline's status is that of its last command, so this
    // is the exit code of borvel-print and not of yes.
    EXPECT_EQ(endless.exitCode, 1);
    EXPECT_EQ(endless.err, "borvel-print: out of memory while reading standard input\n");
}

TEST_F(Faults, WriteErrorsEndWithTheReason) {
    const QString file = write("quotes.txt", Quotes);
    // The close "x" does not convert, so with --json this file yields an error object on stdout,
    // whose writing can then fail in turn.
    const QString bad = write("bad.txt", "h\nd;t;1;1;1;x;1\n");
    // A column a quote, 20,000 columns: the JSON and the CSV are written from pieces on threads,
    // and the failed write stops them all.
    QByteArray zigzag = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
    for (int i = 0; i < 20000; ++i) {
        // Odd quotes lie 10 above the even ones, and the integer division lifts the level by 1
        // every hundred quotes: 1000, 1010, 1000 at the start, 1010 for i = 99, then 1001 for i =
        // 100.
        const QByteArray close = QByteArray::number(1000 + i % 2 * 10 + i / 100);
        zigzag += "d;S" + QByteArray::number(i) + ";" + close + ";" + close + ";" + close + ";" +
                  close + ";1\n";
    }
    const QString big = write("big.txt", zigzag);
    // /dev/full opens normally but fails writes with ENOSPC, so the error shows up only once
    // output is written or flushed.
    const auto toFull = [](QProcess& process) { process.setStandardOutputFile("/dev/full"); };
    const auto closed = [](QProcess& process) {
        // The modifier runs after QProcess has set up the child's channels, so the close is not
        // undone by a redirection. Writes then fail with EBADF, while stderr stays open for the
        // message.
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    };
    const QByteArray full = "borvel-print: cannot write the output: No space left on device\n";
    const QByteArray badFd = "borvel-print: cannot write the output: Bad file descriptor\n";
    struct Case {
        QStringList arguments;
        std::function<void(QProcess&)> output;
        QByteArray err;
    };
    const QList<Case> cases = {
        {{file}, toFull, full},           {{file, "--json"}, toFull, full},
        {{"--help"}, toFull, full},       {{bad, "--json"}, toFull, full}, // the error object too
        {{file}, closed, badFd},          {{file, "--json"}, closed, badFd},
        {{big, "--json"}, toFull, full},  {{big, "--csv"}, toFull, full},
        {{big, "--json"}, closed, badFd},
    };
    for (const Case& c : cases) {
        const Outcome run = runPrint(c.arguments, {c.output, {}});
        // The malformed file ends with 1 even when its output can be written, so for that case it
        // is the stderr text that proves the write error was noticed.
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(Faults, SeparatorsThatWouldChangeNumbersAreRefused) {
    const QString file = write("quotes.txt", Quotes);
    struct Case {
        QStringList options;
        // Just the middle of the message; the check below adds the program name and the hint at
        // --help.
        QByteArray reason;
    };
    // A value written after "=" reaches the separator check, while a separate "--" is stopped
    // earlier as an option. Two equal separators get their own message; a longer grouping text
    // that merely contains the decimal separator, as " ," does ",", gets another.
    const QList<Case> cases = {
        {{"--decimal-separator", "5"}, "the decimal separator cannot be a digit ('5')"},
        {{"--decimal-separator=-"}, "the decimal separator cannot be a sign ('-')"},
        {{"--decimal-separator", "+"}, "the decimal separator cannot be a sign ('+')"},
        {{"--decimal-separator", " "}, "the decimal separator cannot be a blank (' ')"},
        {{"--decimal-separator", "\t"}, "the decimal separator cannot be a blank ('\t')"},
        {{"--decimal-separator", "e"}, "the decimal separator cannot be the exponent mark ('e')"},
        {{"--decimal-separator", ";"}, "the decimal separator cannot be the field separator (';')"},
        {{"--decimal-separator", ",,"}, "--decimal-separator takes a single one-byte character"},
        {{"--decimal-separator", ""}, "--decimal-separator takes a single one-byte character"},
        {{"--thousands-separator", "0"}, "the thousands separator cannot contain a digit ('0')"},
        {{"--thousands-separator", "--"},
         "--thousands-separator needs a value, and -- is an "
         "option (write --thousands-separator=-- to mean the "
         "text)"},
        {{"--thousands-separator=-"}, "the thousands separator cannot contain a sign ('-')"},
        {{"--thousands-separator", "\x1b"},
         "the thousands separator cannot contain a control character ('\\x1b')"},
        {{"--decimal-separator", ".", "--thousands-separator", "."},
         "the decimal and thousands separators are the same ('.')"},
        {{"--decimal-separator", ",", "--thousands-separator", " ,"},
         "the thousands separator (' ,') cannot contain the decimal separator (',')"},
    };
    for (const Case& c : cases) {
        const Outcome run = runPrint(QStringList{file} + c.options);
        EXPECT_EQ(run.exitCode, 2) << c.options.join(' ').toStdString();
        EXPECT_EQ(run.err, "borvel-print: " + c.reason + " (see --help)\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Blanks and several bytes are fine for grouping.
    for (const char* thousands : {" ", "\xc2\xa0", "'", ""}) {
        // The quotes contain no grouped numbers, so exit code 0 shows that the separator is
        // accepted, not that it is applied. The two bytes C2 A0 are one no-break space, and an
        // empty text passes here although --decimal-separator refuses it.
        const Outcome run = runPrint({file, "--thousands-separator", QString::fromUtf8(thousands)});
        EXPECT_EQ(run.exitCode, 0) << thousands << run.err.toStdString();
    }
}

TEST_F(Faults, MessagesShowControlBytesEscapedAndLongFieldsCut) {
    struct Case {
        QByteArray field;
        QByteArray shown;
    };
    // Control bytes become \x and two hex digits, so BEL shows as \x07, but a tab stays as it is.
    // The field of 5001 characters is cut to its first 200 and an ellipsis. The literal after
    // "\xff" is split because the 5 would otherwise count as a further hex digit.
    const QList<Case> cases = {
        {"\x1b[2J\x1b[31m5", "\\x1b[2J\\x1b[31m5"},
        {"1\a2\x7f", "1\\x072\\x7f"},
        {"\xff"
         "5",
         "\\xff5"},
        {"x\t", "x\t"},
        {QByteArray(5000, '7') + "x", QByteArray(200, '7') + "\xe2\x80\xa6"},
    };
    for (const Case& c : cases) {
        const QString file = write("crafted.txt", "h\nd;t;1;1;1;" + c.field + ";1\n");
        const Outcome text = runPrint({file});
        EXPECT_EQ(text.exitCode, 1);
        EXPECT_EQ(text.err, "borvel-print: '" + c.shown +
                                "' is not a valid floating point value in line 2\n");
        // The JSON keeps the whole field, escaped as JSON escapes it.
        const Outcome json = runPrint({file, "--json"});
        EXPECT_EQ(json.exitCode, 1);
        EXPECT_EQ(jsonOf(json)["error"].toString(),
                  "'" + QString::fromUtf8(c.field) + "' is not a valid floating point value");
    }
}

TEST_F(Faults, OptionsParseLikeOtherCommandLineTools) {
    const QString file = write("quotes.txt", Quotes);
    const QString dashed = write("--json", Quotes); // a file whose name looks like an option
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray err; // the whole of stderr; for exit 0, the start of stdout instead
    };
    // Help and version win over usage errors, and help wins over version, unless "--" has turned
    // them into file names. A value that begins with a dash is refused when it is an option but
    // taken when it is a number, as -1 is. A file that cannot be opened also ends with 2, though
    // without the hint at --help.
    const QList<Case> cases = {
        {{file, "--help"}, 0, "usage: borvel-print"},
        {{"--bogus", "-h"}, 0, "usage: borvel-print"},
        {{"--box", "--help"}, 0, "usage: borvel-print"},
        {{file, "--box", "--json"},
         2,
         "borvel-print: --box needs a value, and --json is an option (write --box=--json to "
         "mean the text) (see --help)\n"},
        {{file, "--box"}, 2, "borvel-print: --box needs a value (see --help)\n"},
        {{file, "--json=yes"}, 2, "borvel-print: --json takes no value (see --help)\n"},
        {{file, "--bogus"}, 2, "borvel-print: unknown option --bogus (see --help)\n"},
        {{file, "--bogus=1"}, 2, "borvel-print: unknown option --bogus (see --help)\n"},
        {{file, file}, 2, "borvel-print: only one FILE is taken (see --help)\n"},
        {{"--json"}, 2, "borvel-print: missing FILE (see --help)\n"},
        {{"--", "--help"},
         2,
         "borvel-print: Cannot open file \"--help\". No such file or directory\n"},
        {{"--box=2", "--reversal=6", file}, 0, "Count point = 2\n"},
        {{"--box", "-1", file}, 0, "Count point = 2\n"}, // a negative number is a value
        {{"--json", "--", dashed}, 0, "{\"box\":1.5,"},
        {{"--version"}, 0, "borvel-print " BORVEL_VERSION "\n"},
        {{file, "--bogus", "--version"}, 0, "borvel-print " BORVEL_VERSION "\n"},
        {{"--version", "--help"}, 0, "usage: borvel-print"},
        {{"--", "--version"},
         2,
         "borvel-print: Cannot open file \"--version\". No such file or directory\n"},
        {{file, "--width", "0"},
         2,
         "borvel-print: --width takes a whole number of characters, at least 1 ('0') (see "
         "--help)\n"},
        {{file, "--width=80x"},
         2,
         "borvel-print: --width takes a whole number of characters, at least 1 ('80x') (see "
         "--help)\n"},
        {{file, "--width", "99999999999"},
         2,
         "borvel-print: --width takes a whole number of characters, at least 1 ('99999999999') "
         "(see --help)\n"},
        {{file, "--width"}, 2, "borvel-print: --width needs a value (see --help)\n"},
        {{file, "--blank=yes"}, 2, "borvel-print: --blank takes no value (see --help)\n"},
        {{"--width=40", "--blank", file}, 0, "Count point = 2\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = runPrint(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what << run.err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.out.startsWith(c.err)) << what << run.out.left(200).toStdString();
            EXPECT_TRUE(run.err.isEmpty()) << what;
        } else {
            EXPECT_EQ(run.err, c.err) << what;
            EXPECT_TRUE(run.out.isEmpty()) << what;
        }
    }
    // --box=--json is the text "--json", which the box check then refuses.
    const Outcome typed = runPrint({file, "--json", "--box=--json"});
    // The text got past the option parser, so this is a conversion error with exit code 1,
    // reported in the JSON, and not a usage error with 2.
    EXPECT_EQ(typed.exitCode, 1);
    EXPECT_EQ(jsonOf(typed)["error"].toString(), "'--json' is not a valid floating point value");
}
