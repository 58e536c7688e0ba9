// The import preview on Open: it shows for the files whose reading leaves their layout open and
// for no other, OK loads the file as the user chose, the choice is remembered for the file and
// taken again without asking, Cancel leaves the window as it was, and the real dialog reads the
// file again as a role changes.

#include "ChartSession.h"
#include "FakeDialogs.h"
#include "ImportDialog.h"
#include "PaintCounter.h"
#include "TForm1.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace borvel;

namespace {

// The window under test, the sessions it is compared with and the questions built directly all
// read with these same settings, so a difference between them can't come from the format.
const FormatSettings Settings{};

// Days and months all 12 or less: the order of the slash dates is assumed.
const QByteArray AmbiguousDays = "Date,Open,High,Low,Close,Volume\n"
                                 "01/02/2024,10,11,9,10.5,100\n"
                                 "01/03/2024,10.5,12,10,11,200\n"
                                 "02/03/2024,11,12,10.5,11.5,150\n"
                                 "03/03/2024,11.5,13,11,12.5,120\n";
// The title has no comma, so the second line is the first one with all six fields. The check of
// the cut lines counts commas there for that reason.
const QByteArray Preamble = "Daily prices of ACME\n"
                            "Date,Open,High,Low,Close,Volume\n"
                            "2024-01-02,10,11,9,10.5,100\n"
                            "2024-01-03,10.5,12,10,11,200\n";
// AAA and BBB differ on every line, so a single close tells which column was read: the last line
// gives 13 for AAA and 24 for BBB.
const QByteArray Wide = "Date,AAA,BBB\n"
                        "2024-01-02,10,20\n"
                        "2024-01-03,11,23\n"
                        "2024-01-04,12,19\n"
                        "2024-01-05,13,24\n";

// Returns an optional because that is what importAnswer has to return, where an empty one means
// Cancel. Tests that need the plain choices dereference it. Every other field keeps its default.
std::optional<ImportChoices> closesOf(const char* column) {
    ImportChoices choices;
    choices.column = column;
    return choices;
}

// The widgets are found by object name and dereferenced at once, so these names must stay in step
// with the form.
QString reportOf(const TForm1& form) {
    return form.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
}

QString statusOf(const TForm1& form) {
    return form.findChild<QStatusBar*>("stb")->currentMessage();
}

} // namespace

// Each test writes its files into a fresh directory, sets what the fake dialogs will answer, opens
// a file in a real TForm1 and then reads the window's state. Two tests leave the window out and
// drive ImportDialog directly on an ImportQuestion.
class TestImportPreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void previewShowsOnlyWhereTheReadingIsOpen_data();
    void previewShowsOnlyWhereTheReadingIsOpen();
    void okLoadsTheChoiceAsTheSessionDoes();
    void choiceIsRememberedForTheFile();
    void everyPartOfAChoiceIsRememberedAcrossRuns();
    void onlyTheLastFiftyFilesAreRemembered();
    void cancelLeavesTheWindowAsItWas();
    void realDialogReadsAgainAsARoleChanges();
    void realDialogSaysWhyAChoiceDoesNotRead();
    void realDialogReadsTheChosenColumnOfSeveral();

private:
    QString fileOf(const QString& name, const QByteArray& bytes) const;
    // Null means the window did not get exposed, so each caller checks the pointer before using
    // it.
    std::unique_ptr<TForm1> newForm(QSettings* settings = nullptr);
    void open(TForm1& form, const QString& path);

    // Holds the data files and settings.ini alike, so no remembered choice passes from one test to
    // the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDialogs> m_dialogs;
};

void TestImportPreview::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<FakeDialogs>();
}

// The windows are locals of the test functions and are gone by now. They are built on *m_dialogs,
// so a window kept as a member would have to be destroyed before this reset.
void TestImportPreview::cleanup() {
    m_dialogs.reset();
    m_dir.reset();
}

// Returns an empty path when the file can't be opened or takes fewer bytes than given. WriteOnly
// truncates, so calling it again with the same name replaces the content, which the tests use to
// change a file whose choice is already remembered. The QFile closes on return, before anyone
// reads the path.
QString TestImportPreview::fileOf(const QString& name, const QByteArray& bytes) const {
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

std::unique_ptr<TForm1> TestImportPreview::newForm(QSettings* settings) {
    auto form = std::make_unique<TForm1>(*m_dialogs, Settings);
    form->useSettings(settings);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// File > Open, as the user picks the file.
void TestImportPreview::open(TForm1& form, const QString& path) {
    // The answer has to be in place before the trigger, since the action asks for the path while
    // it runs. Waiting for the load lets callers check the points straight away.
    m_dialogs->answerOpenWith(path);
    form.findChild<QAction*>("Action1")->trigger();
    form.waitForLoad();
}

void TestImportPreview::previewShowsOnlyWhereTheReadingIsOpen_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("points"); // as the fake takes the choice the preview starts with
    QFile sample(QStringLiteral(BORVEL_SAMPLE));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QTest::newRow("ambiguous day order") << AmbiguousDays << true << 4;
    QTest::newRow("title before the header") << Preamble << true << 2;
    // The starting choice names none of the instruments, so taking it as it is reads nothing and
    // the new window stays at 0 points.
    QTest::newRow("several instruments") << Wide << true << 0;
    const QByteArray quotes = sample.readAll();
    // One line feed per line, less the header: a header and three quotes would count 4 and give 3.
    // This holds while the sample ends in a line feed and has no blank lines. The cast matches the
    // int column, as the row data must have exactly the declared type.
    QTest::newRow("seven-field sample") << quotes << false << int(quotes.count('\n') - 1);
    QTest::newRow("certain comma file")
        << QByteArray("Date,Close\n2024-01-03,11\n2024-01-02,10\n") << false << 2;
}

void TestImportPreview::previewShowsOnlyWhereTheReadingIsOpen() {
    QFETCH(QByteArray, file);
    QFETCH(bool, asked);
    QFETCH(int, points);
    const auto form = newForm();
    QVERIFY(form);
    open(*form, fileOf(QStringLiteral("quotes.csv"), file));
    QCOMPARE(m_dialogs->importPreviews.size(), asked ? 1 : 0);
    if (asked) {
        // The table holds the file's lines, the title too, cut as detected.
        const ImportPreview& preview = m_dialogs->importPreviews.front();
        // Each asked file ends in a line feed, so counting them counts the lines: 4 for the one
        // with the title, 5 for the other two.
        QCOMPARE(preview.lines.size(), static_cast<std::size_t>(file.count('\n')));
        // The second line stands for the full width: 5 commas make 6 fields for the daily prices,
        // 2 make 3 for the wide file. The first line would not do, as the title is a single field.
        QCOMPARE(preview.lines.back().size(),
                 static_cast<std::size_t>(file.split('\n').at(1).count(',') + 1));
    }
    QCOMPARE(form->points().Count(), points);
}

void TestImportPreview::okLoadsTheChoiceAsTheSessionDoes() {
    const QString path = fileOf(QStringLiteral("wide.csv"), Wide);
    m_dialogs->importAnswer = [](const ImportQuestion&, const ImportChoices&) {
        return closesOf("BBB");
    };
    const auto form = newForm();
    QVERIFY(form);
    open(*form, path);
    QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join('\n')));

    // The reference result: the same bytes, choice and settings run through the session without a
    // window. The choice must be set before runSession, which reads by it.
    ChartSession session;
    session.import = *closesOf("BBB");
    runSession(session, MemoryStream::loadFromFile(QFile::encodeName(path).toStdString(), 1), {},
               Settings);
    QCOMPARE(form->points().Count(), 4);
    QCOMPARE(form->points().GetPoint(3).Close, 24.0);
    QCOMPARE(form->columns().Count(), session.columns.Count());
    QStringList report;
    for (const std::string& line : session.report)
        report << QString::fromStdString(line);
    QCOMPARE(reportOf(*form), report.join('\n'));
    // The status counts columns from 1, so BBB, at index 2, shows as close=3.
    QVERIFY2(statusOf(*form).contains(QStringLiteral("columns date=1 close=3")),
             qPrintable(statusOf(*form)));
}

void TestImportPreview::choiceIsRememberedForTheFile() {
    const QString path = fileOf(QStringLiteral("wide.csv"), Wide);
    // Both windows below share this one object. The next test opens the store anew instead, and so
    // covers the way through the file on disk.
    QSettings settings(m_dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QList<ImportChoices> starts;
    // Each question adds its starting choice, so the size of the list is the number of times the
    // user was asked.
    m_dialogs->importAnswer = [&](const ImportQuestion&, const ImportChoices& start) {
        starts << start;
        return closesOf("BBB");
    };
    {
        const auto form = newForm(&settings);
        QVERIFY(form);
        open(*form, path);
        QCOMPARE(starts.size(), 1);
        // Open again, by another name of the same file: the choice is taken without asking.
        open(*form, m_dir->path() + QStringLiteral("/./wide.csv"));
        QCOMPARE(starts.size(), 1);
        QCOMPARE(form->points().GetPoint(3).Close, 24.0);
    }
    // The next run, from the settings file, and by Recent files.
    const auto form = newForm(&settings);
    QVERIFY(form);
    form->openFile(QFile::encodeName(path));
    form->waitForLoad();
    QCOMPARE(starts.size(), 1);
    QCOMPARE(form->points().GetPoint(3).Close, 24.0);

    // A file that no longer has the column asks again, starting from the remembered choice.
    QVERIFY(!fileOf(QStringLiteral("wide.csv"), QByteArray(Wide).replace("BBB", "CCC")).isEmpty());
    // Answers with another column than before, so the 13 checked below can only come from this new
    // answer, while the recorded start still has to be the remembered BBB.
    m_dialogs->importAnswer = [&](const ImportQuestion&, const ImportChoices& start) {
        starts << start;
        return closesOf("AAA");
    };
    form->openFile(QFile::encodeName(path));
    form->waitForLoad();
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts.back().column, std::string("BBB"));
    QCOMPARE(form->points().GetPoint(3).Close, 13.0);
}

void TestImportPreview::everyPartOfAChoiceIsRememberedAcrossRuns() {
    const QString path = fileOf(QStringLiteral("days.csv"), AmbiguousDays);
    const QString store = m_dir->filePath(QStringLiteral("settings.ini"));
    // The lows as the closes, day first, the decimal point.
    ImportChoices choice;
    choice.dateColumn = 0;
    choice.openColumn = 1;
    choice.highColumn = 2;
    choice.lowColumn = 3;
    // Two roles may share a column. Indexes count from 0, so 3 is Low and the first close becomes
    // 9 instead of the 10.5 in column 4.
    choice.closeColumn = 3;
    choice.volumeColumn = 5;
    choice.dateOrder = DateOrder::DayMonthYear;
    choice.decimalMark = '.';
    QList<ImportChoices> starts;
    m_dialogs->importAnswer = [&](const ImportQuestion&, const ImportChoices& start) {
        starts << start;
        return std::optional(choice);
    };
    {
        // Declared before the window, so it outlives it. Its destructor at the end of this block
        // writes the pending changes to disk, where the second QSettings finds them.
        QSettings settings(store, QSettings::IniFormat);
        const auto form = newForm(&settings);
        QVERIFY(form);
        open(*form, path);
    }
    // The next run reads the settings file afresh.
    QSettings settings(store, QSettings::IniFormat);
    const auto form = newForm(&settings);
    QVERIFY(form);
    open(*form, path);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(form->points().GetPoint(0).Close, 9.0);
    // 01/02/2024 read day first is 1 February. Had the order been lost, the month-first assumption
    // would give 20240102.
    QCOMPARE(form->points().GetPoint(0).Stamp.view(), std::string_view("20240201 000000"));

    // Without the columns from the low on the choice reads no more: the preview starts from all
    // of it.
    QByteArray shorter;
    // Keeps date, open and high, so the first quote becomes "01/02/2024,10,11". The text ends in a
    // line feed, so the split yields an empty last piece that adds a blank line; trimmed() below
    // removes it.
    for (const QByteArray& line : AmbiguousDays.split('\n'))
        shorter += line.split(',').mid(0, 3).join(',') + '\n';
    QVERIFY(!fileOf(QStringLiteral("days.csv"), shorter.trimmed()).isEmpty());
    form->openFile(QFile::encodeName(path));
    form->waitForLoad();
    QCOMPARE(starts.size(), 2);
    const ImportChoices& start = starts.back();
    QCOMPARE(start.column, choice.column);
    // Goes through the table of roles by pointer to member, so a role added to that table is
    // compared here too.
    for (const ChosenColumn& role : ChosenColumns)
        QCOMPARE(start.*role.column, choice.*role.column);
    QCOMPARE(start.dateOrder, choice.dateOrder);
    QCOMPARE(start.decimalMark, choice.decimalMark);
}

void TestImportPreview::onlyTheLastFiftyFilesAreRemembered() {
    QSettings settings(m_dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    int asked = 0;
    m_dialogs->importAnswer = [&](const ImportQuestion&, const ImportChoices&) {
        ++asked;
        return closesOf("BBB");
    };
    const auto form = newForm(&settings);
    QVERIFY(form);
    QStringList paths;
    // Runs to 50 inclusive: 51 files of the same content, one more than is remembered. Being
    // different paths, each one asks.
    for (int file = 0; file <= 50; ++file) {
        paths << fileOf(QStringLiteral("wide%1.csv").arg(file), Wide);
        form->openFile(QFile::encodeName(paths.back()));
        form->waitForLoad();
    }
    QCOMPARE(asked, 51);
    // The first file, pushed out, is asked again; the second, taken again before the first
    // came back, is still remembered, and so is the last.
    for (const int file : {1, 0, 1, 50}) {
        form->openFile(QFile::encodeName(paths[file]));
        form->waitForLoad();
    }
    // Only file 0 asks again. Opening 1 first makes it the most recent, so the return of 0 pushes
    // out 2 instead. If use did not renew an entry, 0 would push out 1 and the count would reach
    // 53.
    QCOMPARE(asked, 52);
    QCOMPARE(settings.value(QStringLiteral("importChoices")).toList().size(), 50);
}

void TestImportPreview::cancelLeavesTheWindowAsItWas() {
    const auto form = newForm();
    QVERIFY(form);
    open(*form, QStringLiteral(BORVEL_SAMPLE));
    const int points = form->points().Count();
    const int columns = form->columns().Count();
    const QString report = reportOf(*form);
    const QString title = form->windowTitle();
    const QString status = statusOf(*form);
    const QList<QByteArray> recent = form->recentFiles();
    // The address is kept as well as the count: a list rebuilt with equal values would pass a
    // comparison of numbers, but not one of the object itself.
    const TFPoint* const firstPoint = &form->points().GetPoint(0);

    // An empty optional is the user's Cancel.
    m_dialogs->importAnswer = [](const ImportQuestion&, const ImportChoices&) {
        return std::optional<ImportChoices>();
    };
    open(*form, fileOf(QStringLiteral("wide.csv"), Wide));
    QCOMPARE(m_dialogs->importPreviews.size(), 1);
    // Cancelling is no error, so the fake must not have been given a message to show either.
    QVERIFY(m_dialogs->texts().isEmpty());
    QVERIFY(!form->loading());
    QCOMPARE(form->points().Count(), points);
    QCOMPARE(&form->points().GetPoint(0), firstPoint);
    QCOMPARE(form->columns().Count(), columns);
    QCOMPARE(reportOf(*form), report);
    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(statusOf(*form), status);
    QCOMPARE(form->recentFiles(), recent);
}

void TestImportPreview::realDialogReadsAgainAsARoleChanges() {
    bool accepted = false;
    // The real dialog runs inside the fake's callback, so the window gets its choice the usual
    // way. It is shown with show() and driven by key and mouse events, as exec() would block the
    // test here.
    m_dialogs->importAnswer = [&](const ImportQuestion& question, const ImportChoices& start) {
        ImportDialog dialog(question, start);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return std::optional<ImportChoices>();
        auto* read = dialog.findChild<QTableWidget*>("readTable");
        auto* close = dialog.findChild<QComboBox*>("closeColumn");
        // The QtTest macros leave a failed check with a plain return, which a lambda returning an
        // optional can't contain. The inner void lambda takes that return; accepted then stays
        // false and the load is cancelled.
        [&] {
            QVERIFY(read && close);
            QCOMPARE(read->item(0, 4)->text(), QStringLiteral("10.5"));
            QCOMPARE(close->currentText(), QStringLiteral("5 Close"));
            const QImage before = read->grab().toImage();
            // Installed after the grab above, so that rendering is not counted. It watches the
            // viewport because that is where a table view paints its cells.
            PaintCounter paints(read->viewport());
            // The user takes the column before it, the lows, as the closes.
            close->setFocus();
            QTest::keyClick(close, Qt::Key_Up);
            QCOMPARE(close->currentText(), QStringLiteral("4 Low"));
            // The repaint comes through the event loop, hence the retrying check.
            QTRY_VERIFY(paints.count() > 0);
            QCOMPARE(read->item(0, 4)->text(), QStringLiteral("9"));
            QVERIFY(read->grab().toImage() != before);
            auto* file = dialog.findChild<QTableWidget*>("fileTable");
            // Low and close now share the column at index 3, so its header lists both roles after
            // the number counted from 1.
            QCOMPARE(file->horizontalHeaderItem(3)->text(), QStringLiteral("4 low close"));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            accepted = dialog.result() == QDialog::Accepted;
        }();
        return accepted ? std::optional(dialog.choices()) : std::nullopt;
    };
    const auto form = newForm();
    QVERIFY(form);
    open(*form, fileOf(QStringLiteral("days.csv"), AmbiguousDays));
    QVERIFY(accepted);
    QCOMPARE(form->points().Count(), 4);
    QCOMPARE(form->points().GetPoint(0).Close, 9.0);
    QVERIFY2(statusOf(*form).contains(QStringLiteral("close=4")), qPrintable(statusOf(*form)));
}

void TestImportPreview::realDialogSaysWhyAChoiceDoesNotRead() {
    // The question is declared before the dialog built on it and so outlives it. The true says
    // that the text is the whole file and its last line is complete.
    const ImportQuestion question(AmbiguousDays.toStdString(), true, Settings);
    ImportDialog dialog(question, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* date = dialog.findChild<QComboBox*>("dateColumn");
    auto* problem = dialog.findChild<QLabel*>("problem");
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // An assumed day order alone does not block OK; only a choice that fails to read does.
    QVERIFY(ok->isEnabled());
    QVERIFY(problem->text().isEmpty());

    // The opens as the dates: the reader's own sentence, and no OK.
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Down);
    QCOMPARE(date->currentText(), QStringLiteral("2 Open"));
    // Asks the same question for the dialog's current choice, so the label is compared with the
    // reader's sentence without repeating its wording here.
    const ImportPreview preview = question.preview(dialog.choices());
    QVERIFY(!preview.problem.empty());
    QCOMPARE(problem->text(), QString::fromStdString(preview.problem));
    QVERIFY(!ok->isEnabled());

    // No column as the dates at all.
    QTest::keyClick(date, Qt::Key_Home);
    QCOMPARE(problem->text(), QStringLiteral("Choose the columns of the date and the close."));
    QVERIFY(!ok->isEnabled());

    // Back to the dates: it reads again.
    QTest::keyClick(date, Qt::Key_Down);
    // Home went to the entry for no column, and one step down is the first column again.
    QCOMPARE(date->currentText(), QStringLiteral("1 Date"));
    QVERIFY(problem->text().isEmpty());
    QVERIFY(ok->isEnabled());
}

void TestImportPreview::realDialogReadsTheChosenColumnOfSeveral() {
    const ImportQuestion question(Wide.toStdString(), true, Settings);
    ImportDialog dialog(question, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* closes = dialog.findChild<QComboBox*>("closesColumn");
    auto* read = dialog.findChild<QTableWidget*>("readTable");
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(closes);
    // Until a column is named the file does not read, so there are no rows and nothing to accept.
    QVERIFY(!ok->isEnabled());
    QCOMPARE(read->rowCount(), 0);

    closes->setFocus();
    QTest::keyClick(closes, Qt::Key_End);
    QCOMPARE(closes->currentText(), QStringLiteral("BBB"));
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.choices().column, std::string("BBB"));
    QCOMPARE(read->rowCount(), 4);
    QCOMPARE(read->item(0, 4)->text(), QStringLiteral("20"));
    QCOMPARE(dialog.findChild<QComboBox*>("dateColumn")->currentText(), QStringLiteral("1 Date"));
    // Naming the instrument also sets the role boxes: BBB is the third column, and the first close
    // read is its 20, not the 10 of AAA.
    QCOMPARE(dialog.findChild<QComboBox*>("closeColumn")->currentText(), QStringLiteral("3 BBB"));

    // A remembered column the file lost: the reader says so, and the columns are still offered.
    ImportDialog lost(question, *closesOf("CCC"));
    lost.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lost));
    QVERIFY(!lost.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    QVERIFY2(lost.findChild<QLabel*>("problem")->text().contains(QStringLiteral("'CCC'")),
             qPrintable(lost.findChild<QLabel*>("problem")->text()));
    QCOMPARE(lost.findChild<QComboBox*>("closesColumn")->count(), 4);
    // The entry for no column comes first, so the third column sits at index 3.
    QCOMPARE(lost.findChild<QComboBox*>("closeColumn")->itemText(3), QStringLiteral("3 BBB"));
}

// Creates a QApplication, which the widgets need; the guiless variant would not do here.
QTEST_MAIN(TestImportPreview)
#include "test_import_preview.moc"
