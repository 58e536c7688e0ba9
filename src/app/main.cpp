// Start-up of the viewer: the command line, the application, the main window and the About
// dialog. A quote file named on the command line is opened as if it had been picked in the open
// dialog, and followed as it grows with --follow; with --export the chart is written to an image
// file without showing a window.

#include "AboutBox.h"
#include "BorvelVersion.h"
#include "DesktopIdentity.h"
#include "Errors.h"
#include "FormatSettings.h"
#include "ParallelTasks.h"
#include "TForm1.h"
#include "UserDialogs.h"
#include "WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const ExitCodes = "\nExit codes:\n"
                              "  0  done\n"
                              "  1  the export failed: the file, the parameters or the write\n"
                              "  2  a wrong command line\n";

// The options, declared once for every parse.
struct ViewerOptions {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Shows this help and exits.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Shows the version and exits.")};
    QCommandLineOption exportTo{
        QStringLiteral("export"),
        QStringLiteral("Writes the chart to OUT (.png, .svg, .pdf), no window."),
        QStringLiteral("OUT")};
    QCommandLineOption magnitude{QStringLiteral("magnitude"),
                                 QStringLiteral("The cell size in pixels, 1 to 12."),
                                 QStringLiteral("N")};
    QCommandLineOption box{QStringLiteral("box"),
                           QStringLiteral("The box size, as typed into BOX."), QStringLiteral("T")};
    QCommandLineOption reversal{QStringLiteral("reversal"),
                                QStringLiteral("The reversal, as typed into REVERSAL."),
                                QStringLiteral("T")};
    QCommandLineOption follow{QStringLiteral("follow"),
                              QStringLiteral("Follows FILE as it grows (File > Follow file).")};
    QCommandLineOption resetSettings{QStringLiteral("reset-settings"),
                                     QStringLiteral("Forgets the remembered settings.")};

    void addTo(QCommandLineParser& parser) const {
        // -platform and the other options of Qt keep their single dash.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            QStringLiteral("Borvel, a point-and-figure chart viewer for quote files."));
        parser.addOptions(
            {help, version, exportTo, magnitude, box, reversal, follow, resetSettings});
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("The quote file to open."),
                                     QStringLiteral("[FILE]"));
    }
};

// The unknown options are all options that the application takes for itself (from Qt's
// documentation of QApplication and QGuiApplication), and there is one at least.
bool allOptionsOfQt(const QStringList& names) {
    static const QStringList qtOptions{"platform",      "platformpluginpath",
                                       "platformtheme", "plugin",
                                       "style",         "stylesheet",
                                       "session",       "reverse",
                                       "widgetcount",   "display",
                                       "geometry",      "qwindowgeometry",
                                       "qwindowicon",   "qwindowtitle",
                                       "name",          "title",
                                       "qmljsdebugger", "dialogs",
                                       "fontengine",    "nograb",
                                       "dograb",        "sync",
                                       "qwindowscreen", "visual",
                                       "ncols",         "cmap"};
    for (const QString& name : names)
        if (!qtOptions.contains(name))
            return false;
    return !names.isEmpty();
}

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void printError(const QString& text) {
    std::fprintf(stderr, "borvel: %s\n", text.toLocal8Bit().constData());
}

void usageError(const QString& text) {
    printError(text + QStringLiteral(" (borvel --help lists the options)"));
}

// The messages of a window that nobody sees go to stderr; any of them fails the export.
class StderrDialogs final : public borvel::UserDialogs {
public:
    QString getOpenFileName(QWidget*) override { return {}; }
    void showMessage(QWidget*, const QString& text) override { fail(text); }
    void showError(QWidget*, const QString&, const QString& text) override { fail(text); }
    bool failed() const { return m_failed; }

private:
    void fail(const QString& text) {
        printError(text);
        m_failed = true;
    }
    bool m_failed = false;
};

// What the command line asks for, once it has been checked.
struct Request {
    std::optional<QByteArray> file; // as the system names it: bytes, not necessarily UTF-8
    std::optional<QString> exportTo;
    std::optional<QString> box;
    std::optional<QString> reversal;
    std::optional<int> magnitude;
    bool follow = false;
    bool resetSettings = false;
    unsigned threads = 1; // from BORVEL_THREADS, for the loads, builds and analyses
};

std::optional<QString> valueOf(const QCommandLineParser& parser, const QCommandLineOption& option) {
    if (!parser.isSet(option))
        return std::nullopt;
    return parser.value(option);
}

// The checked request, or the message for a wrong command line. The file's bytes are taken from
// argv, the last argument whose text the parser gave as FILE.
std::optional<Request> requestOf(const QCommandLineParser& parser, const ViewerOptions& options,
                                 int argc, char* argv[], QString& error) {
    Request request;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        error = QStringLiteral("more than one FILE: ") + files.join(QLatin1Char(' '));
        return std::nullopt;
    }
    if (!files.isEmpty())
        for (int i = argc - 1; i > 0 && !request.file; --i)
            if (QString::fromLocal8Bit(argv[i]) == files.front())
                request.file = QByteArray(argv[i]);
    request.exportTo = valueOf(parser, options.exportTo);
    request.box = valueOf(parser, options.box);
    request.reversal = valueOf(parser, options.reversal);
    request.resetSettings = parser.isSet(options.resetSettings);
    request.follow = parser.isSet(options.follow);
    if (const std::optional<QString> text = valueOf(parser, options.magnitude)) {
        bool read = false;
        const int magnitude = text->toInt(&read);
        if (!read || magnitude < 1 || magnitude > 12) {
            error = QStringLiteral("--magnitude takes a whole number from 1 to 12, not '%1'")
                        .arg(*text);
            return std::nullopt;
        }
        request.magnitude = magnitude;
    }
    if (request.exportTo && !request.file) {
        error = QStringLiteral("--export needs a FILE");
        return std::nullopt;
    }
    if (request.exportTo && request.follow) {
        error = QStringLiteral("--follow is for the window, not --export");
        return std::nullopt;
    }
    return request;
}

int exportChart(const Request& request) {
    StderrDialogs dialogs;
    borvel::TForm1 form(dialogs, borvel::FormatSettings::fromUserLocale());
    form.setThreads(request.threads);
    form.openFile(*request.file);
    form.waitForLoad();
    if (dialogs.failed())
        return ExitFailed;
    try {
        form.applyParams(request.box, request.reversal, request.magnitude);
        if (dialogs.failed())
            return ExitFailed;
        form.exportChartImage(*request.exportTo);
    } catch (const borvel::BorvelError& error) {
        printError(QString::fromUtf8(error.what()));
        return ExitFailed;
    }
    return ExitDone;
}

int showWindow(const Request& request) {
    // Settings that cannot be read would hang the start (a FIFO waits for a writer): the window
    // then runs without them, and says so once.
    std::optional<QSettings> settings;
    if (const QString reason = borvel::unusableSettingsReason(); !reason.isEmpty())
        printError(reason);
    else
        settings.emplace();
    if (settings && request.resetSettings) {
        settings->clear();
        settings->sync();
    }
    borvel::QtUserDialogs dialogs;
    borvel::TForm1 form(dialogs, borvel::FormatSettings::fromUserLocale());
    form.setThreads(request.threads);
    borvel::TAboutBox aboutBox;
    form.setAboutBox(&aboutBox);
    form.useSettings(settings ? &*settings : nullptr);
    form.followAction()->setChecked(request.follow);
    form.show();
    if (request.file) {
        form.openFile(*request.file);
        try {
            if (request.box || request.reversal || request.magnitude) {
                // The parameters apply to the file's chart: its load ends first.
                form.waitForLoad();
                form.applyStartParams(request.box, request.reversal, request.magnitude);
            }
        } catch (const borvel::BorvelError& error) {
            dialogs.showMessage(&form, QString::fromUtf8(error.what()));
        }
    }
    return QApplication::exec();
}

int printHelpOrVersion(const QCommandLineParser& parser, const ViewerOptions& options, int argc,
                       char* argv[]) {
    const QCoreApplication core(argc, argv);
    if (parser.isSet(options.version)) {
        std::printf("borvel %s\n", borvel::BorvelVersion);
        return ExitDone;
    }
    // The usage line names the program, not the path it was started by.
    const QString help = parser.helpText();
    std::fputs((QStringLiteral("Usage: borvel [options] [FILE]") +
                help.mid(help.indexOf(QLatin1Char('\n'))) + QLatin1String(ExitCodes))
                   .toLocal8Bit()
                   .constData(),
               stdout);
    return ExitDone;
}

// --export among the options, also beside Qt's own, which the first look cannot parse.
bool asksForExport(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            return false;
        if (argument == "--export" || argument.startsWith("--export="))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    const ViewerOptions options;
    // A first look, before any application exists: --help and --version need no display, and
    // --export must choose the platform without one before the application starts. Qt's own
    // options (-platform, -style, ...) make this look fail; the application takes them out, and
    // the parse after it decides. Any other unknown option is a wrong command line at once.
    QCommandLineParser early;
    options.addTo(early);
    const bool earlyRead = early.parse(argumentsOf(argc, argv));
    if (!earlyRead && !allOptionsOfQt(early.unknownOptionNames())) {
        usageError(early.errorText());
        return ExitUsage;
    }
    if (earlyRead && (early.isSet(options.help) || early.isSet(options.version)))
        return printHelpOrVersion(early, options, argc, argv);
    if (earlyRead) {
        QString error;
        if (!requestOf(early, options, argc, argv, error)) {
            usageError(error);
            return ExitUsage;
        }
    }
    if (asksForExport(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The application takes its own options out of argc and argv; what stays is ours.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Borvel"));
    QApplication::setApplicationName(QStringLiteral("Borvel"));
    borvel::setDesktopIdentity();

    QCommandLineParser parser;
    options.addTo(parser);
    QString error;
    std::optional<Request> request;
    if (!parser.parse(QApplication::arguments()))
        error = parser.errorText();
    else
        request = requestOf(parser, options, argc, argv, error);
    if (!request) {
        usageError(error);
        return ExitUsage;
    }
    request->threads = borvel::threadsFromSetting(std::getenv(borvel::ThreadsVariable));
    return request->exportTo ? exportChart(*request) : showWindow(*request);
}
