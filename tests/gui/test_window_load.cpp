// Open on a worker thread: the window lives while a large file loads, shows its progress, can
// cancel it, and keeps the sequence of Open (the hour-glass and the status text, then the
// report, the proposal and the chart).

#include "FakeDialogs.h"
#include "LoadProgressBar.h"
#include "PaintCounter.h"
#include "StringGrid.h"
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace borvel;

namespace {

// Lines of the large file: some megabytes, so that the load reports its progress a few times.
constexpr int LargeLines = 80000;

// A quote file whose closes walk up and down between 100 and 120.
QString writeLargeFile(const QTemporaryDir& dir, int lines) {
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray text = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
    for (int i = 0; i < lines; ++i) {
        const int step = i % 400;
        const double close = 100.0 + (step < 200 ? step : 400 - step) * 0.1;
        text += QStringLiteral("20240102;%1;%2;%2;%2;%2;10\n")
                    .arg(100000 + i % 100000)
                    .arg(close, 0, 'f', 2)
                    .toLatin1();
    }
    file.write(text);
    return path;
}

// Holds a load at its first report of bytes read until released.
class LoadGate {
public:
    std::function<void(std::uint64_t)> hook() {
        return [this](std::uint64_t done) {
            if (done > 0 && !m_held.exchange(true))
                m_release.acquire();
        };
    }
    bool held() const { return m_held; }
    void release() { m_release.release(); }

private:
    std::atomic<bool> m_held{false};
    QSemaphore m_release;
};

} // namespace

class TestWindowLoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowLivesWhileALargeFileLoads();
    void openKeepsItsSequence();
    void cancelLeavesTheWindowAsAFailedOpen_data();
    void cancelLeavesTheWindowAsAFailedOpen();
    void closingTheWindowStopsTheLoad();

private:
    template <class T> T* child(const char* name) const {
        return m_form->findChild<T*>(QString::fromLatin1(name));
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    QString report() const { return child<QPlainTextEdit>("Memo1")->toPlainText(); }
    // Starts the Open of the large file, held at its first report of progress.
    void openHeld();
    // Lets the held load go on and waits for its end.
    void finishLoad();

    QTemporaryDir m_dir;
    QString m_large;
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<LoadGate> m_gate;
};

void TestWindowLoad::initTestCase() {
    QCoreApplication::setApplicationName("Borvel");
    QVERIFY(m_dir.isValid());
    m_large = writeLargeFile(m_dir, LargeLines);
    QVERIFY(QFileInfo(m_large).size() > 3 << 20);
}

void TestWindowLoad::init() {
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, FormatSettings{});
    // The large file is read in parts on several threads, as on the user's machine.
    m_form->setThreads(4);
    m_gate = std::make_unique<LoadGate>();
    m_form->setLoadProgressHook(m_gate->hook());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestWindowLoad::cleanup() {
    // A test that failed half-way must not leave the loading thread waiting for ever.
    if (m_gate->held())
        m_gate->release();
    m_form.reset();
    m_dialogs.reset();
}

void TestWindowLoad::openHeld() {
    m_dialogs->answerOpenWith(m_large);
    action("Action1")->trigger();
    QTRY_VERIFY(m_gate->held());
    QVERIFY(m_form->loading());
}

void TestWindowLoad::finishLoad() {
    m_gate->release();
    QTRY_VERIFY(!m_form->loading());
}

void TestWindowLoad::windowLivesWhileALargeFileLoads() {
    openHeld();
    // The busy look of Open stays while the file is read, and nothing else may run.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QCOMPARE(child<QStatusBar>("stb")->currentMessage(), QStringLiteral("Ждите..."));
    QVERIFY(!action("Action1")->isEnabled());
    QVERIFY(!action("aRefresh")->isEnabled());
    QVERIFY(!child<QGroupBox>("GroupBox1")->isEnabled());
    // Exit and About stay, and the menus that hold them.
    QVERIFY(action("aExit")->isEnabled());
    QVERIFY(action("aAbout")->isEnabled());
    for (const QAction* menu : m_form->menuBar()->actions())
        QVERIFY2(menu->isEnabled(), qPrintable(menu->text()));

    // The window repaints: what is asked to paint is painted while the load waits.
    const PaintCounter painted(m_form->grid()->viewport());
    m_form->grid()->viewport()->update();
    QTRY_VERIFY(painted.count() > 0);

    // After a quarter second the progress bar shows the bytes read so far, a part of the file,
    // and it is painted.
    LoadProgressBar* bar = m_form->loadProgressBar();
    const PaintCounter barPainted(bar);
    QTRY_VERIFY(bar->isVisible());
    QVERIFY2(bar->permille() > 0 && bar->permille() < 1000,
             qPrintable(QString::number(bar->permille())));
    QTRY_VERIFY(barPainted.count() > 0);

    // A second Open meanwhile is no Open.
    m_form->openFile(QFile::encodeName(m_large));
    QVERIFY(m_form->loading());

    finishLoad();
    QVERIFY(!bar->isVisible());
    QCOMPARE(m_form->points().Count(), LargeLines);
    QVERIFY(m_form->grid()->ColCount() > 1);
    QVERIFY(action("Action1")->isEnabled());
    QVERIFY(child<QGroupBox>("GroupBox1")->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestWindowLoad::openKeepsItsSequence() {
    // What the window shows at each change of the status text: the load's "Ждите..." comes
    // before the proposal and the report, the build's after them, and both end.
    QStringList seen;
    QStatusBar* stb = child<QStatusBar>("stb");
    connect(stb, &QStatusBar::messageChanged, this, [&](const QString& text) {
        seen << QStringLiteral("%1|%2|%3|%4")
                    .arg(text, child<QLineEdit>("eBox")->text(),
                         report().isEmpty() ? QStringLiteral("no report")
                                            : QStringLiteral("report"),
                         m_form->windowTitle());
    });
    openHeld();
    finishLoad();
    const QString caption = QStringLiteral("Borvel file: large.txt");
    const QString box = child<QLineEdit>("eBox")->text();
    QVERIFY(box != QStringLiteral("1"));
    QCOMPARE(seen, QStringList({QStringLiteral("Ждите...|1|no report|Borvel"),
                                QStringLiteral("|%1|report|%2").arg(box, caption),
                                QStringLiteral("Ждите...|%1|report|%2").arg(box, caption),
                                QStringLiteral("|%1|report|%2").arg(box, caption)}));
    QVERIFY(!QApplication::overrideCursor());
}

void TestWindowLoad::cancelLeavesTheWindowAsAFailedOpen_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Esc") << false;
    QTest::newRow("Cancel button") << true;
}

void TestWindowLoad::cancelLeavesTheWindowAsAFailedOpen() {
    QFETCH(bool, byButton);
    // A chart first: the cancelled Open must leave its marks, caption, edits and report.
    const QString small = m_dir.filePath(QStringLiteral("small.txt"));
    {
        QFile file(small);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("H\nd;t;10;10;10;10;1\nd;t;13;13;13;13;1\nd;t;9;9;9;9;1\n");
    }
    m_dialogs->answerOpenWith(small);
    action("Action1")->trigger();
    QVERIFY(!m_form->loading());
    const int colCount = m_form->grid()->ColCount();
    const QString caption = m_form->windowTitle();
    const QString box = child<QLineEdit>("eBox")->text();
    const QString shownReport = report();

    openHeld();
    QTRY_VERIFY(m_form->loadProgressBar()->isVisible());
    if (byButton)
        QTest::mouseClick(m_form->loadProgressBar()->cancelButton(), Qt::LeftButton);
    else
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
    finishLoad();

    QVERIFY(m_dialogs->errors().isEmpty());
    QVERIFY(!m_form->loadProgressBar()->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(child<QStatusBar>("stb")->currentMessage(), QString());
    QVERIFY(action("Action1")->isEnabled());
    // As after a failed load: the points read before it with the reset statistics, the old
    // marks without their links, the caption, the edits and the report untouched.
    QVERIFY(m_form->points().Count() > 0 && m_form->points().Count() < LargeLines);
    QCOMPARE(m_form->points().AvgChange, -1.0);
    QCOMPARE(m_form->grid()->ColCount(), colCount);
    const std::span<const CellRun> firstColumn = m_form->cells().store().runs(0);
    QVERIFY(!firstColumn.empty());
    QCOMPARE(firstColumn.front().mark, Mark::Up);
    QCOMPARE(firstColumn.front().link, NoLink);
    QCOMPARE(m_form->windowTitle(), caption);
    QCOMPARE(child<QLineEdit>("eBox")->text(), box);
    QCOMPARE(report(), shownReport);
    // And Refresh says so, as after a failed load.
    action("aRefresh")->trigger();
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(m_dialogs->errors().front().startsWith(
        QStringLiteral("The last file could not be loaded")));
}

void TestWindowLoad::closingTheWindowStopsTheLoad() {
    openHeld();
    m_gate->release();
    // The window goes with its load: the loading thread is stopped and waited for.
    m_form.reset();
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestWindowLoad)
#include "test_window_load.moc"
