// Files and settings: a dropped file opens as Open opens it, the recent files, and what the
// window remembers between runs (in a settings file of the test's own).

#include "BoxMethodDialog.h"
#include "ChartColors.h"
#include "FakeDialogs.h"
#include "StringGrid.h"
#include "TForm1.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace borvel;

class TestFilesSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dropOpensTheFileAsOpenDoes();
    void dropOfAMissingFileShowsTheOpenError();
    void dragOfNoSingleLocalFileIsRefused_data();
    void dragOfNoSingleLocalFileIsRefused();
    void recentFilesKeepTheLastEight();
    void recentFilesNameEachFileFromAnywhere();
    void settingsRoundTrip();
    void chartSettingsStay();
    void commandLineHoldsForItsRunOnly();
    void openDialogOffersQuoteFilesInTheFolder();
    void unreadableSettingsFallBackSilently_data();
    void unreadableSettingsFallBackSilently();

private:
    QString copyOfSample(const QString& name) const;
    QStringList recentMenu() const;
    std::unique_ptr<TForm1> newForm(QSettings* settings);
    bool drop(const QList<QUrl>& urls);
    // What the chart settings of a window are: the magnitude, the layers and the method.
    struct ChartSettings {
        int magnitude;
        AnalysisLayers layers;
        ChartMethod method;
    };
    ChartSettings chartSettings() const;
    void chooseHighLowPercentBoxes();

    // Members are destroyed in reverse order, so the form goes before the dialogs it was given a
    // reference to, and the directory goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

// Qt Test runs this before each test function, and before each data row, so every run starts with
// an empty directory, fresh records and a form without settings.
void TestFilesSettings::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = newForm(nullptr);
}

void TestFilesSettings::cleanup() {
    // The form goes first because it was built on *m_dialogs.
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

std::unique_ptr<TForm1> TestFilesSettings::newForm(QSettings* settings) {
    auto form = std::make_unique<TForm1>(*m_dialogs, FormatSettings{});
    // The settings go in before show(), so the exposed window that the tests measure has already
    // received them.
    form->useSettings(settings);
    form->show();
    // A window that is not exposed within the timeout gives a null pointer, and the form is
    // destroyed on return. Callers that pass settings check for this with QVERIFY.
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

QString TestFilesSettings::copyOfSample(const QString& name) const {
    const QString path = m_dir->filePath(name);
    // BORVEL_SAMPLE has to be a string literal for QStringLiteral to accept it. QFile::copy does
    // not overwrite an existing file, so a test uses each name once.
    QFile::copy(QStringLiteral(BORVEL_SAMPLE), path);
    return path;
}

QStringList TestFilesSettings::recentMenu() const {
    QStringList items;
    for (QAction* item : m_form->findChild<QMenu*>("mRecent")->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return items;
}

// Sends a drag over the window and, where the window takes it, the drop; true when taken.
bool TestFilesSettings::drop(const QList<QUrl>& urls) {
    // The events hold just a pointer to this object, so it has to outlive both of them.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(300, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form.get(), &enter);
    // Mirrors a real drag: a window that refuses the enter event gets no drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form.get(), &dropped);
    return dropped.isAccepted();
}

TestFilesSettings::ChartSettings TestFilesSettings::chartSettings() const {
    return {m_form->findChild<QSpinBox*>("SpinEdit1")->value(), m_form->layers(),
            m_form->chartMethod()};
}

// The box method dialog answers: percent boxes of 0.5%, a reversal of 2 boxes, on highs and
// lows, one step back, exact.
void TestFilesSettings::chooseHighLowPercentBoxes() {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<BoxMethodDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* method = dialog->findChild<QComboBox*>("cbBoxMethod");
        method->setCurrentIndex(method->findText(QStringLiteral("percent")));
        dialog->findChild<QLineEdit*>("ePercent")->setText(QStringLiteral("0.5"));
        dialog->findChild<QCheckBox*>("cbInBoxes")->setChecked(true);
        dialog->findChild<QSpinBox*>("seReversalBoxes")->setValue(2);
        auto* price = dialog->findChild<QComboBox*>("cbPrice");
        price->setCurrentIndex(price->findText(QStringLiteral("high/low")));
        dialog->findChild<QCheckBox*>("cbOneStepBack")->setChecked(true);
        dialog->findChild<QCheckBox*>("cbExact")->setChecked(true);
        dialog->accept();
    });
    m_form->findChild<QAction*>("aBoxMethod")->trigger();
}

void TestFilesSettings::dropOpensTheFileAsOpenDoes() {
    const QString path = copyOfSample(QStringLiteral("dropped.txt"));
    QVERIFY(drop({QUrl::fromLocalFile(path)}));
    QTRY_COMPARE(m_form->windowTitle(), QStringLiteral("Borvel file: dropped.txt"));
    QVERIFY(m_form->columns().Count() > 10);
    QCOMPARE(m_form->recentFiles(), QList<QByteArray>{QFile::encodeName(path)});
    QVERIFY(m_dialogs->texts().isEmpty());
}

void TestFilesSettings::dropOfAMissingFileShowsTheOpenError() {
    const QString path = m_dir->filePath(QStringLiteral("gone.txt"));
    QVERIFY(drop({QUrl::fromLocalFile(path)}));
    QTRY_COMPARE(m_dialogs->texts().size(), 1);
    QVERIFY2(m_dialogs->texts().front().contains("gone.txt"), qPrintable(m_dialogs->texts()[0]));
    QVERIFY(m_form->recentFiles().isEmpty());
}

void TestFilesSettings::dragOfNoSingleLocalFileIsRefused_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::newRow("two files") << QList<QUrl>{QUrl::fromLocalFile("/a.txt"),
                                              QUrl::fromLocalFile("/b.txt")};
    QTest::newRow("a web address") << QList<QUrl>{QUrl("https://example.org/quotes.txt")};
}

void TestFilesSettings::dragOfNoSingleLocalFileIsRefused() {
    QFETCH(QList<QUrl>, urls);
    QVERIFY(!drop(urls));
    // A drop opens its file in a queued call: delivering the posted events runs any such call
    // now, so what shows after them is all that the refused drag ever does.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Borvel"));
    QVERIFY(m_dialogs->texts().isEmpty());
}

// Newest first, at most eight, a file opened again moves to the front; an entry opens its file,
// and Clear empties the menu.
void TestFilesSettings::recentFilesKeepTheLastEight() {
    QCOMPARE(recentMenu(), QStringList({"-", "&Clear"}));
    QVERIFY(!m_form->findChild<QMenu*>("mRecent")->isEnabled());
    QStringList paths;
    // One file more than the menu holds, so that the oldest, q1.txt, must fall out.
    for (int i = 1; i <= 9; ++i) {
        paths << copyOfSample(QStringLiteral("q%1.txt").arg(i));
        m_form->openFile(QFile::encodeName(paths.back()));
    }
    QStringList menu = recentMenu();
    // Eight files plus the separator and Clear. paths counts from 0, so the front entry paths[8]
    // is q9.txt and the eighth, paths[1], is q2.txt.
    QCOMPARE(menu.size(), 8 + 2);
    QCOMPARE(menu.front(), QStringLiteral("&1 ") + paths[8]);
    QCOMPARE(menu[7], QStringLiteral("&8 ") + paths[1]);
    // Opens q5.txt again, which is still in the list: it moves to the front and pushes q9.txt to
    // second place.
    m_form->openFile(QFile::encodeName(paths[4]));
    QCOMPARE(recentMenu().front(), QStringLiteral("&1 ") + paths[4]);
    QCOMPARE(recentMenu()[1], QStringLiteral("&2 ") + paths[8]);

    // Entry 1 is now q9.txt. Triggering it opens the file and brings it back to the front.
    m_form->findChild<QMenu*>("mRecent")->actions().at(1)->trigger();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Borvel file: q9.txt"));
    QCOMPARE(recentMenu().front(), QStringLiteral("&1 ") + paths[8]);

    m_form->findChild<QAction*>("aClearRecent")->trigger();
    QCOMPARE(recentMenu(), QStringList({"-", "&Clear"}));
    QVERIFY(m_form->recentFiles().isEmpty());
}

// A file opened by a relative path, through a link or with "." and ".." is one entry, named by
// its absolute canonical path: picked after a change of folder, it opens. The path as typed gave
// "Cannot open file" from another folder.
void TestFilesSettings::recentFilesNameEachFileFromAnywhere() {
    const QString sample = copyOfSample(QStringLiteral("q.txt"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(sample, m_dir->filePath(QStringLiteral("link.txt"))));
    const QString canonical = QFileInfo(sample).canonicalFilePath();
    const QString before = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    QVERIFY(QDir::setCurrent(m_dir->filePath(QStringLiteral("sub"))));
    for (const char* typed : {"../q.txt", "../link.txt", "./../sub/../q.txt"})
        m_form->openFile(QByteArray(typed));
    QVERIFY(m_dialogs->texts().isEmpty());
    QCOMPARE(m_form->recentFiles(), QList<QByteArray>{QFile::encodeName(canonical)});
    QCOMPARE(recentMenu().front(), QStringLiteral("&1 ") + canonical);

    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    m_form->setWindowTitle(QString());
    m_form->findChild<QMenu*>("mRecent")->actions().at(0)->trigger();
    QVERIFY(m_dialogs->texts().isEmpty());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Borvel file: q.txt"));
}

// What one run leaves in the settings, the next one finds: the geometry, the splitters, the
// recent files, the open dialog's folder and whether a chart opens at its latest columns.
void TestFilesSettings::settingsRoundTrip() {
    m_form.reset();
    const QString file = m_dir->filePath(QStringLiteral("settings.ini"));
    const QString sample = copyOfSample(QStringLiteral("sample.txt"));
    QRect geometry;
    QList<int> sizes;
    int rulerWidth = 0;
    {
        QSettings settings(file, QSettings::IniFormat);
        m_form = newForm(&settings);
        QVERIFY(m_form);
        m_dialogs->openAnswers << QFile::encodeName(sample);
        m_form->findChild<QAction*>("Action1")->trigger();
        QCOMPARE(m_dialogs->openFolders, QStringList{QString()});
        m_form->setGeometry(40, 60, 800, 600);
        auto* splitter = m_form->findChild<QSplitter*>("Splitter1");
        splitter->setSizes({250, 540});
        QTRY_COMPARE(m_form->size(), QSize(800, 600));
        // The left ruler widened by a drag of its splitter.
        QSplitterHandle* handle = m_form->findChild<QSplitter*>("Splitter3")->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(handle, grip + QPoint(40, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 0));
        rulerWidth = m_form->findChild<QWidget*>("pbc")->width();
        QVERIFY(rulerWidth > 100);
        m_form->findChild<QAction*>("aStartAtLatest")->setChecked(false);
        geometry = m_form->geometry();
        sizes = splitter->sizes();
        m_form->close();
        m_form.reset();
    }
    QSettings settings(file, QSettings::IniFormat);
    m_form = newForm(&settings);
    QVERIFY(m_form);
    QCOMPARE(m_form->geometry().size(), geometry.size());
    QCOMPARE(m_form->findChild<QSplitter*>("Splitter1")->sizes(), sizes);
    QCOMPARE(m_form->findChild<QWidget*>("pbc")->width(), rulerWidth);
    QCOMPARE(m_form->recentFiles(), QList<QByteArray>{QFile::encodeName(sample)});
    QVERIFY(!m_form->findChild<QAction*>("aStartAtLatest")->isChecked());
    m_form->findChild<QAction*>("Action1")->trigger();
    QCOMPARE(m_dialogs->openFolders.back(), m_dir->path());
}

// The first start shows the form's magnitude, layers and method; each changed one comes back in
// the next window on the same store, and a store whose values do not read gives the defaults.
void TestFilesSettings::chartSettingsStay() {
    m_form.reset();
    const QString file = m_dir->filePath(QStringLiteral("settings.ini"));
    ChartMethod chosen;
    {
        QSettings settings(file, QSettings::IniFormat);
        m_form = newForm(&settings);
        QVERIFY(m_form);
        const ChartSettings first = chartSettings();
        QCOMPARE(first.magnitude, 3);
        QVERIFY(first.layers.signalCells && first.layers.trendLines && first.layers.objectives &&
                first.layers.monthMarkers);
        QCOMPARE(first.method, ChartMethod());
        m_form->findChild<QSpinBox*>("SpinEdit1")->setValue(7);
        m_form->setLayers(
            {.signalCells = false, .trendLines = true, .objectives = false, .monthMarkers = false});
        m_form->findChild<QAction*>("aDark")->setChecked(true);
        for (const char* name : {"aVolumeAtPrice", "aAxes", "aXOMarks"}) {
            QVERIFY(!m_form->findChild<QAction*>(name)->isChecked());
            m_form->findChild<QAction*>(name)->setChecked(true);
        }
        chooseHighLowPercentBoxes();
        chosen = m_form->chartMethod();
        QCOMPARE(chosen.box, BoxMethod::Percent);
        QCOMPARE(chosen.reversalBoxes, std::optional<std::int32_t>(2));
        m_form->close();
        m_form.reset();
    }
    {
        QSettings settings(file, QSettings::IniFormat);
        m_form = newForm(&settings);
        QVERIFY(m_form);
        const ChartSettings restored = chartSettings();
        QCOMPARE(restored.magnitude, 7);
        QCOMPARE(m_form->grid()->DefaultColWidth(), 7);
        QVERIFY(!restored.layers.signalCells && restored.layers.trendLines &&
                !restored.layers.objectives && !restored.layers.monthMarkers);
        QVERIFY(!m_form->findChild<QAction*>("aSignals")->isChecked());
        QVERIFY(m_form->findChild<QAction*>("aDark")->isChecked());
        for (const char* name : {"aVolumeAtPrice", "aAxes", "aXOMarks"})
            QVERIFY2(m_form->findChild<QAction*>(name)->isChecked(), name);
        QCOMPARE(m_form->grid()->Color(), ChartColors::dark().grid);
        QCOMPARE(restored.method, chosen);
        m_form.reset();
        // A part of the method or a switch that does not read leaves the form's default.
        settings.setValue(QStringLiteral("method/price"), QStringLiteral("midpoint"));
        settings.setValue(QStringLiteral("view/signals"), QStringLiteral("perhaps"));
        settings.setValue(QStringLiteral("chart/magnitude"), 99);
        settings.sync();
    }
    QSettings settings(file, QSettings::IniFormat);
    m_form = newForm(&settings);
    QVERIFY(m_form);
    QCOMPARE(chartSettings().magnitude, 3);
    QVERIFY(chartSettings().layers.signalCells);
    QCOMPARE(chartSettings().method, ChartMethod());
}

// The command line's box, reversal and magnitude make the chart of their run by the fixed box;
// the next run without them comes back to what the user chose.
void TestFilesSettings::commandLineHoldsForItsRunOnly() {
    m_form.reset();
    const QString file = m_dir->filePath(QStringLiteral("settings.ini"));
    const QString sample = copyOfSample(QStringLiteral("sample.txt"));
    ChartMethod chosen;
    {
        QSettings settings(file, QSettings::IniFormat);
        m_form = newForm(&settings);
        QVERIFY(m_form);
        m_form->findChild<QSpinBox*>("SpinEdit1")->setValue(5);
        chooseHighLowPercentBoxes();
        chosen = m_form->chartMethod();
        m_form.reset();
    }
    {
        QSettings settings(file, QSettings::IniFormat);
        m_form = newForm(&settings);
        QVERIFY(m_form);
        m_form->openFile(QFile::encodeName(sample));
        m_form->waitForLoad();
        m_form->applyStartParams(QStringLiteral("2"), QStringLiteral("6"), 9);
        QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->texts().join('\n')));
        QCOMPARE(m_form->grid()->DefaultColWidth(), 9);
        QCOMPARE(m_form->chartMethod(), ChartMethod());
        QCOMPARE(m_form->box(), 2.0);
        m_form.reset();
    }
    QSettings settings(file, QSettings::IniFormat);
    m_form = newForm(&settings);
    QVERIFY(m_form);
    QCOMPARE(chartSettings().magnitude, 5);
    QCOMPARE(chartSettings().method, chosen);
}

// The real open dialog, answered as soon as it shows.
void TestFilesSettings::openDialogOffersQuoteFilesInTheFolder() {
    QStringList filters;
    QString folder;
    // Has to be queued before chooseQuoteFile, which blocks until the dialog closes. The timer
    // fires inside the dialog's own event loop, reads its state and rejects it. If no file dialog
    // is active, filters and folder stay empty and the comparisons fail.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    QtUserDialogs dialogs;
    QCOMPARE(dialogs.chooseQuoteFile(m_form.get(), m_dir->path()), QByteArray());
    QCOMPARE(filters, QStringList({"Quote files (*.txt *.csv *.tsv *.prn)", "All files (*)"}));
    QCOMPARE(folder, m_dir->path());
}

void TestFilesSettings::unreadableSettingsFallBackSilently_data() {
    QTest::addColumn<QByteArray>("content"); // empty: a folder in the settings file's place
    QTest::newRow("garbage") << QByteArray("\x00\xff[window]\ngeometry=@ByteArray(\x01\x02)\n"
                                           "recentFiles=7\n[[[",
                                           45);
    QTest::newRow("a switch that is no switch") << QByteArray("[view]\nstartAtLatest=7\n");
    QTest::newRow("a folder") << QByteArray();
}

void TestFilesSettings::unreadableSettingsFallBackSilently() {
    QFETCH(QByteArray, content);
    m_form.reset();
    const QString file = m_dir->filePath(QStringLiteral("settings.ini"));
    if (content.isEmpty()) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("settings.ini")));
    } else {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QSettings settings(file, QSettings::IniFormat);
    m_form = newForm(&settings);
    QVERIFY(m_form);
    QCOMPARE(m_form->frameGeometry().size(), QSize(696, 480));
    QCOMPARE(recentMenu(), QStringList({"-", "&Clear"}));
    QVERIFY(m_form->findChild<QAction*>("aStartAtLatest")->isChecked());
    QVERIFY(m_dialogs->texts().isEmpty());
    m_form->close();
}

QTEST_MAIN(TestFilesSettings)
#include "test_files_settings.moc"
