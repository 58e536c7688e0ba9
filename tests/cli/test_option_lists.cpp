// The options of each program are written by hand in three places: its --help, its manual page
// and its page in docs/. All three name the same options, so that none of them falls behind the
// command line the program takes.

#include "PrintProcess.h"

#include <QFile>
#include <QRegularExpression>

#include <set>
#include <string>

namespace {

using OptionNames = std::set<std::string>;

// The long option that pattern's first group captures, on every line that pattern matches.
OptionNames optionsOnLines(const QString& text, const QString& pattern) {
    OptionNames names;
    QRegularExpressionMatchIterator matches =
        QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
    while (matches.hasNext())
        names.insert(matches.next().captured(1).toStdString());
    return names;
}

// The text from the line that is heading up to the next heading of its level (".SH ", "## ");
// empty when there is no such line.
QString section(const QString& text, const QString& heading) {
    const QString level = "\n" + heading.section(' ', 0, 0) + " ";
    const qsizetype start = text.indexOf("\n" + heading + "\n");
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(level, start + 1);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString fileText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

struct Program {
    QString executable;
    QString manualPage;
    QString docsPage;
};

// --help gives each option a line of its own: "  --name ..." or "  -h, --help ...".
OptionNames helpOptions(const Program& program) {
    const Outcome help = runProgram(program.executable, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    return optionsOnLines(QString::fromUtf8(help.out), R"(^  (?:-[a-z], )?(--[a-z][a-z-]*))");
}

// Each paragraph of the page's OPTIONS starts with the option in .B, .BI or .BR, where groff
// writes "-" as "\-".
OptionNames manualOptions(const Program& program) {
    const QString options =
        section(fileText(program.manualPage).replace("\\-", "-"), ".SH OPTIONS");
    return optionsOnLines(options, R"(^\.B[IR]? (--[a-z][a-z-]*))");
}

// Each row of the tables in the page's "## Options" starts with the option in backquotes.
OptionNames docsOptions(const Program& program) {
    const QString options = section(fileText(program.docsPage), "## Options");
    return optionsOnLines(options, R"(^\| `(--[a-z][a-z-]*))");
}

void expectSameOptions(const Program& program) {
    const OptionNames help = helpOptions(program);
    ASSERT_TRUE(help.contains("--help")) << program.executable.toStdString();
    EXPECT_EQ(manualOptions(program), help) << program.manualPage.toStdString();
    EXPECT_EQ(docsOptions(program), help) << program.docsPage.toStdString();
}

} // namespace

TEST(OptionLists, BorvelPrintHelpManualPageAndDocsAgree) {
    expectSameOptions({BORVEL_PRINT, BORVEL_MANUAL, BORVEL_DOCS "/borvel-print.md"});
}

TEST(OptionLists, ViewerHelpManualPageAndDocsAgree) {
#ifdef BORVEL_VIEWER
    expectSameOptions({BORVEL_VIEWER, BORVEL_VIEWER_MANUAL, BORVEL_DOCS "/viewer.md"});
#else
    GTEST_SKIP() << "the viewer is not built";
#endif
}
