// The viewer's command line, run as a program: help, version, wrong command lines, the export
// without a window (also with no display at all) and its failures, and --reset-settings.

#include "AboutBox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the built viewer as a child process and judges it from outside, by its exit code, its two
// output streams and the files it leaves. Before each test, init() makes a new temporary folder
// holding the sample as quotes.txt; tests that need files make it the working directory, so bare
// names in the arguments resolve there. Runs that end by themselves go through runViewer(), which
// returns a Run. The two settings tests start a viewer that keeps running, so they drive their own
// QProcess, poll for the effect and kill it.
struct Run {
    // Stays -1 when the viewer did not start, crashed or ran out of time, so no comparison with 0,
    // 1 or 2 can pass by accident.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The environment of a machine without a display: no X or Wayland display and no platform
// chosen.
QProcessEnvironment noDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, because a platform set for the test program itself would otherwise
    // be inherited by the viewer.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// With an empty folder the viewer inherits the test's own working directory, which is enough for
// calls that name no file.
Run runViewer(const QStringList& arguments, const QString& folder = QString(),
              const QProcessEnvironment& environment = noDisplay()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(BORVEL_VIEWER), arguments);
    Run run;
    // waitForFinished() is false after a failed start as well as after 60 seconds. The early
    // return leaves both streams empty, and the QProcess destructor kills a viewer that still
    // runs.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that is missing or cannot be opened reads as empty, so callers cannot tell the two
    // apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestViewerCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and, where a _data slot supplies rows, before
    // every row, so no run sees the files of another.
    void init();

    void helpListsEveryOptionOnOneLineAndTheExitCodes();
    void versionComesFromTheBuild();
    void wrongCommandLinesExitWith2_data();
    void wrongCommandLinesExitWith2();
    void exportWritesTheImage_data();
    void exportWritesTheImage();
    void magnitudeSizesTheImage();
    void exportReadsAnUncertainFileWithoutAsking();
    void failedExportsExitWith1_data();
    void failedExportsExitWith1();
    void resetSettingsForgetsTheRememberedOnes();
    void settingsThatAreNoFileAreLeftAlone_data();
    void settingsThatAreNoFileAreLeftAlone();

private:
    // Assigning a new folder in init() deletes the previous one with its contents; the last one
    // goes with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestViewerCommandLine::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFile::copy(QStringLiteral(BORVEL_SAMPLE), m_dir->filePath("quotes.txt")));
}

void TestViewerCommandLine::helpListsEveryOptionOnOneLineAndTheExitCodes() {
    for (const char* help : {"--help", "-h"}) {
        const Run run = runViewer({QString::fromLatin1(help)});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = QString::fromLocal8Bit(run.out).split('\n');
        QCOMPARE(lines.front(), QStringLiteral("Usage: borvel [options] [FILE]"));
        for (const char* option : {"--help", "--version", "--export <OUT>", "--magnitude <N>",
                                   "--box <T>", "--reversal <T>", "--reset-settings"}) {
            // The option must open its line, either directly or after the short form: "-h, --help"
            // is found by the second test, "--version" by the first.
            const auto line = std::find_if(lines.begin(), lines.end(), [option](const QString& l) {
                return l.trimmed().startsWith(QLatin1String(option)) ||
                       l.trimmed().startsWith(QStringLiteral("-h, ") + QLatin1String(option));
            });
            QVERIFY2(line != lines.end(), option);
            // The next line starts another option, or the list is over.
            const QString next = *(line + 1);
            // A description wrapped onto a second line would show up here as text without a
            // leading dash and fail.
            QVERIFY2(next.trimmed().isEmpty() || next.trimmed().startsWith('-'), qPrintable(next));
        }
        QVERIFY(run.out.contains("Exit codes:\n  0  done\n  1  "));
        QVERIFY(run.out.contains("\n  2  a wrong command line\n"));
    }
}

void TestViewerCommandLine::versionComesFromTheBuild() {
    const Run run = runViewer({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    // The whole output is compared, newline included. The number is written out here and in the
    // About box check below, so both change with the version.
    QCOMPARE(run.out, QByteArray("borvel 0.2.0\n"));
    // The About box shows the same version.
    const borvel::TAboutBox about;
    // The label is found by its object name, not by its text, so it has to keep the name
    // "Version".
    QCOMPARE(about.findChild<QLabel*>("Version")->text(), QStringLiteral("Version 0.2.0"));
}

void TestViewerCommandLine::wrongCommandLinesExitWith2_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'";
    QTest::newRow("magnitude too large")
        << QStringList{"--magnitude", "13", "quotes.txt"} << "from 1 to 12, not '13'";
    QTest::newRow("magnitude no number")
        << QStringList{"--magnitude=x", "quotes.txt"} << "from 1 to 12, not 'x'";
    // --box stands last, so nothing is left to be its value; the file name comes before it.
    QTest::newRow("value missing") << QStringList{"quotes.txt", "--box"} << "Missing value";
    QTest::newRow("two files") << QStringList{"quotes.txt", "quotes.txt"} << "more than one FILE";
    QTest::newRow("export without file") << QStringList{"--export", "a.png"} << "needs a FILE";
}

// No display is needed to be told that the command line is wrong.
void TestViewerCommandLine::wrongCommandLinesExitWith2() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = runViewer(arguments, m_dir->path());
    QCOMPARE(run.exitCode, 2);
    // The message has to be the very first output on stderr; failedExportsExitWith1() accepts the
    // prefix anywhere.
    QVERIFY2(run.err.startsWith("borvel: "), run.err.constData());
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(message), run.err.constData());
    QVERIFY(run.err.contains("borvel --help"));
}

void TestViewerCommandLine::exportWritesTheImage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("offscreen"); // QT_QPA_PLATFORM=offscreen, else no display at all
    QTest::newRow("png, no display")
        << QStringList{"--export", "out.png", "quotes.txt"} << "out.png" << false;
    QTest::newRow("svg, offscreen, --opt=value")
        << QStringList{"--export=out.svg", "--magnitude=5", "quotes.txt"} << "out.svg" << true;
    // Everything after "--" is taken as a file name, and the two value styles, "--box 20" and
    // "--reversal=60", are mixed on purpose in one call.
    QTest::newRow("pdf, parameters, -- before the file")
        << QStringList{"--box", "20", "--reversal=60", "--export", "out.pdf", "--", "quotes.txt"}
        << "out.pdf" << false;
}

void TestViewerCommandLine::exportWritesTheImage() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(bool, offscreen);
    QProcessEnvironment environment = noDisplay();
    if (offscreen)
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    const Run run = runViewer(arguments, m_dir->path(), environment);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QString path = m_dir->filePath(output);
    // The output's ending picks the check: size and background for PNG, well-formed XML for SVG,
    // the signature at the start for PDF.
    if (output.endsWith(".png")) {
        const QImage image(path);
        // An image that could not be loaded has width 0 and fails here, before its pixel is read.
        QVERIFY(image.width() > 300 && image.height() > 300);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    } else if (output.endsWith(".svg")) {
        QXmlStreamReader svg(readAll(path));
        // atEnd() also turns true on a parse error, so the loop ends on malformed XML and
        // hasError() afterwards tells the two cases apart.
        while (!svg.atEnd())
            svg.readNext();
        QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    } else {
        QVERIFY(readAll(path).startsWith("%PDF-"));
    }
}

void TestViewerCommandLine::magnitudeSizesTheImage() {
    const QString dir = m_dir->path();
    QCOMPARE(runViewer({"--export", "m2.png", "--magnitude", "2", "quotes.txt"}, dir).exitCode, 0);
    QCOMPARE(runViewer({"--export", "m4.png", "--magnitude", "4", "quotes.txt"}, dir).exitCode, 0);
    const QImage small(m_dir->filePath("m2.png"));
    const QImage large(m_dir->filePath("m4.png"));
    // Only the magnitude differs between the two runs. Asking for a clear gap instead of exact
    // sizes keeps the test independent of fonts and margins.
    QVERIFY(large.width() > small.width() + 100);
    QVERIFY(large.height() > small.height() + 100);
}

// Without a window nobody answers the import preview: the file is read as detected.
void TestViewerCommandLine::exportReadsAnUncertainFileWithoutAsking() {
    QFile file(m_dir->filePath("titled.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The title line above the column names is what makes the file uncertain.
    file.write("Daily prices of ACME\nDate,Close\n");
    // Days 1 to 28 are all valid in February. The closes swing between 100 and 118: day 6 gives
    // 100 + 6 * 3 = 118, day 7 falls back to 100.
    for (int day = 1; day <= 28; ++day)
        file.write(QStringLiteral("2024-02-%1,%2\n")
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(100 + (day % 7) * 3)
                       .toLatin1());
    // Closing flushes the buffered rows, so the viewer reads the complete file.
    file.close();
    const Run run = runViewer({"--export", "out.png", "--box", "1", "titled.csv"}, m_dir->path());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(!QImage(m_dir->filePath("out.png")).isNull());
}

void TestViewerCommandLine::failedExportsExitWith1_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringList{"--export", "out.png", "gone.txt"} << "gone.txt";
    // A refused --box value counts as a failed export with code 1, whereas a refused --magnitude
    // is a wrong command line with code 2.
    QTest::newRow("refused box") << QStringList{"--export", "out.png", "--box", "abc", "quotes.txt"}
                                 << "abc";
    // The expected text stops after the colon, leaving the reason that follows it open.
    QTest::newRow("missing folder")
        << QStringList{"--export", "no/out.png", "quotes.txt"} << "Cannot write \"no/out.png\": ";
    QTest::newRow("a folder in the file's place")
        << QStringList{"--export", "old", "quotes.txt"} << "Cannot write \"old\": ";
    QTest::newRow("unknown format")
        << QStringList{"--export", "out.gif", "quotes.txt"} << "neither in .png, .svg nor .pdf";
}

// The message goes to stderr; no file is written, and the one in place stays as it was.
void TestViewerCommandLine::failedExportsExitWith1() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Made for every row, though only one exports onto it, so that the listing below is the same
    // for all of them.
    QVERIFY(QDir(m_dir->path()).mkdir("old"));
    const Run run = runViewer(arguments, m_dir->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("borvel: "), run.err.constData());
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(message), run.err.constData());
    // entryList() sorts by name, so the order is fixed, and a partly written out.png would appear
    // as an extra entry.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"old", "quotes.txt"}));
}

// The window starts with the form's defaults: the settings file keeps nothing of before.
void TestViewerCommandLine::resetSettingsForgetsTheRememberedOnes() {
    const QString folder = m_dir->filePath("config/Borvel");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/Borvel.conf";
    {
        // The inner block closes the file, and so writes it out, before the viewer starts.
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nopenFolder=/remembered\n");
    }
    QProcessEnvironment environment = noDisplay();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Points the viewer at the prepared Borvel/Borvel.conf and keeps it away from the settings of
    // whoever runs the test.
    environment.insert("XDG_CONFIG_HOME", m_dir->filePath("config"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BORVEL_VIEWER), {"--reset-settings"});
    QVERIFY(process.waitForStarted());
    // Polls until the word is gone, for at most 20 seconds; a deleted settings file satisfies it
    // too, since readAll() then returns nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!readAll(file).contains("remembered"), 20000);
    // The window would stay open for good. If a check above fails and returns early, the QProcess
    // destructor does the killing.
    process.kill();
    process.waitForFinished();
}

void TestViewerCommandLine::settingsThatAreNoFileAreLeftAlone_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("a start") << QStringList();
    QTest::newRow("--reset-settings") << QStringList{"--reset-settings"};
}

// A FIFO in the settings file's place is said once and never opened: the start waited in its
// open for a writer that never came, --reset-settings too.
void TestViewerCommandLine::settingsThatAreNoFileAreLeftAlone() {
    QFETCH(QStringList, arguments);
    const QString folder = m_dir->filePath("config/Borvel");
    QVERIFY(QDir().mkpath(folder));
    // mkfifo() and open() take the path as bytes in the file system's encoding; the expected
    // message reuses the same bytes.
    const QByteArray fifo = QFile::encodeName(folder + "/Borvel.conf");
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QProcessEnvironment environment = noDisplay();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", m_dir->filePath("config"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BORVEL_VIEWER), arguments);
    QVERIFY(process.waitForStarted());
    const QByteArray said = "borvel: The settings file " + fifo +
                            " is not a regular file: the window starts with its defaults and "
                            "remembers nothing\n";
    QByteArray err;
    // The expression is evaluated again on each poll and reading drains the buffer, so the pieces
    // are gathered in err; the message may arrive split.
    QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains(said), 20000);
    // Gives a repeated message or an early exit half a second to show before the next two checks.
    QTest::qWait(500);
    QCOMPARE(process.state(), QProcess::Running);
    QCOMPARE((err + process.readAllStandardError()).count(said), 1);
    // No reader waits at the FIFO: a writer that does not wait finds none.
    const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    // errno is saved at once, because the close() or any later call may change it. Had the viewer
    // the FIFO open for reading, open() would succeed and openError would be 0 instead of ENXIO.
    const int openError = writer >= 0 ? 0 : errno;
    if (writer >= 0)
        ::close(writer);
    QCOMPARE(openError, ENXIO);
    process.kill();
    process.waitForFinished();
}

QTEST_MAIN(TestViewerCommandLine)
#include "test_viewer_command_line.moc"
