// View > Volume at price: the bars it paints over the grid's right edge, read from the window's
// backing store after the event (a fresh paint would hide a repaint that never came), nothing of
// them while it is off, and the line it adds to a row's hint.

#include "ChartSession.h"
#include "FakeDialogs.h"
#include "HoverText.h"
#include "PointerMove.h"
#include "ScreenPixels.h"
#include "StringGrid.h"
#include "TForm1.h"
#include "VolumeBars.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace borvel;

namespace {

FormatSettings pointSettings() {
    FormatSettings settings;
    settings.decimalSeparator = '.';
    return settings;
}

// Closes 10 14 11 15 12 30 26 with volumes 10 to 16, box 1 and reversal 3, on 22 rows: each
// close in a row of its own, row 21 - (close - 10), the largest volume 16 at row 5 (close 26).
const char* const LayersFixture = BORVEL_GUI_FIXTURES "/layers.txt";
struct RowVolumeOnScreen {
    int row;
    double volume;
};
constexpr RowVolumeOnScreen FixtureRows[] = {{21, 10}, {17, 11}, {20, 12}, {16, 13},
                                             {19, 14}, {1, 15},  {5, 16}};

} // namespace

class TestVolumeLayer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void barsHaveTheLengthsOfTheirVolumes();
    void hintEndsWithTheRowsVolume_data();
    void hintEndsWithTheRowsVolume();
    void switchingTheLayerRenewsTheHint();
    void aFollowedFileGrowsTheVolumes();

private:
    StringGrid* grid() const { return m_form->grid(); }
    QAction* layer() const { return m_form->findChild<QAction*>("aVolumeAtPrice"); }
    void openFixture();

    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestVolumeLayer::init() {
    QCoreApplication::setApplicationName("Borvel");
    m_dialogs = std::make_unique<FakeDialogs>();
    m_form = std::make_unique<TForm1>(*m_dialogs, pointSettings());
    m_form->move(0, 100);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCursor::setPos(QPoint(0, 0));
}

void TestVolumeLayer::cleanup() {
    m_form.reset();
    m_dialogs.reset();
}

void TestVolumeLayer::openFixture() {
    m_form->findChild<QSpinBox*>("SpinEdit1")->setValue(10);
    m_dialogs->answerOpenWith(LayersFixture);
    m_form->findChild<QAction*>("Action1")->trigger();
    m_form->findChild<QLineEdit*>("eBox")->setText(QStringLiteral("1"));
    m_form->findChild<QLineEdit*>("eReverse")->setText(QStringLiteral("3"));
    m_form->findChild<QAction*>("aRefresh")->trigger();
    QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->texts().join(u'\n')));
}

// Off at the start. Switched on, each row with volume gets a bar that ends at the right edge of
// the cells and is as long against the room of the bars as its volume against the largest (16),
// translucent over white and marked cells alike; rows without volume get none. Switched off
// again, the grid is as it was.
void TestVolumeLayer::barsHaveTheLengthsOfTheirVolumes() {
    QVERIFY(layer()->isCheckable());
    QVERIFY(!layer()->isChecked());
    openFixture();
    QWidget* viewport = grid()->viewport();
    QTRY_VERIFY(showsItsFreshPaint(viewport));
    const QImage before = onScreen(viewport);

    layer()->setChecked(true);
    QTRY_VERIFY(showsItsFreshPaint(viewport));
    const QImage after = onScreen(viewport);
    const StringGrid* shown = grid();
    const QRect cells =
        GridGeometry(shown->ColCount(), shown->RowCount(), shown->DefaultColWidth(),
                     shown->DefaultRowHeight(), viewport->size(), shown->LeftCol(), shown->TopRow())
            .cellsArea();
    QVERIFY(cells.height() >= 22 * 10);
    const int room = volumeBarRoom(cells.width());
    QVERIFY(room > 16);
    // The changed pixels of a row, counted leftwards from the cells' right edge.
    const auto barAt = [&](int row) {
        const int y = grid()->CellRect(0, row).center().y();
        int length = 0;
        while (length < cells.width() &&
               after.pixel(cells.right() - length, y) != before.pixel(cells.right() - length, y))
            ++length;
        return length;
    };
    for (const RowVolumeOnScreen& held : FixtureRows)
        QCOMPARE(barAt(held.row), volumeBarLength(held.volume, 16, room));
    QCOMPARE(barAt(5), room);
    QCOMPARE(barAt(21), qRound(room * 10 / 16.0));
    for (const int empty : {0, 2, 10, 18})
        QCOMPARE(barAt(empty), 0);
    const int y = grid()->CellRect(0, 5).center().y();
    const QColor bar(after.pixel(cells.right(), y));
    QVERIFY2(bar.blue() > bar.red() && bar.red() > VolumeBarColor.red(), "a translucent blue");

    layer()->setChecked(false);
    QTRY_VERIFY(showsItsFreshPaint(viewport));
    QCOMPARE(onScreen(viewport), before);
}

void TestVolumeLayer::hintEndsWithTheRowsVolume_data() {
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("added"); // after the cell's own lines
    QTest::newRow("a mark, after the layers' lines")
        << QPoint(2, 16) << true
        << QStringLiteral("\r\nDouble top breakout (buy)\r\nVolume at price: 13.000");
    QTest::newRow("an empty cell of a column")
        << QPoint(0, 5) << true << QStringLiteral("Volume at price: 16.000");
    QTest::newRow("a row that no close fell in")
        << QPoint(4, 10) << true << QStringLiteral("\r\nVolume at price: 0.000");
    QTest::newRow("off") << QPoint(2, 16) << false
                         << QStringLiteral("\r\nDouble top breakout (buy)");
}

// The line comes last, so that every line about the cell (the point's or the column's, and the
// layers') stands before it.
void TestVolumeLayer::hintEndsWithTheRowsVolume() {
    QFETCH(QPoint, cell);
    QFETCH(bool, on);
    QFETCH(QString, added);
    openFixture();
    layer()->setChecked(on);
    QVERIFY(movePointer(grid()->viewport(), grid()->CellRect(cell.x(), cell.y()).center()));
    const QString own = m_form->hotPoint()    ? cellText(*m_form->hotPoint(), pointSettings())
                        : m_form->hotColumn() ? columnText(*m_form->hotColumn(), pointSettings())
                                              : QString();
    QVERIFY(!own.isEmpty());
    QCOMPARE(m_form->Hint(), own + added);
}

// The hint of the hovered cell takes the line when the layer comes on and drops it when it goes.
void TestVolumeLayer::switchingTheLayerRenewsTheHint() {
    openFixture();
    QVERIFY(movePointer(grid()->viewport(), grid()->CellRect(0, 21).center()));
    QVERIFY(m_form->hotPoint());
    const QString own = cellText(*m_form->hotPoint(), pointSettings());
    QCOMPARE(m_form->Hint(), own);
    layer()->setChecked(true);
    QTRY_COMPARE(m_form->Hint(), own + QStringLiteral("\r\nVolume at price: 10.000"));
    layer()->setChecked(false);
    QTRY_COMPARE(m_form->Hint(), own);
}

// The sample's first 1,500 lines, followed as the rest is appended: the window's volumes equal
// those of Open and Refresh of the whole file, and the bars show the grown chart.
void TestVolumeLayer::aFollowedFileGrowsTheVolumes() {
    QFile sample(BORVEL_SAMPLE);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray whole = sample.readAll();
    qsizetype cut = 0;
    for (int line = 0; line < 1500; ++line)
        cut = whole.indexOf('\n', cut) + 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("followed.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(whole.left(cut)), cut);
    file.close();
    m_form->followAction()->setChecked(true);
    m_form->openFile(QFile::encodeName(path));
    layer()->setChecked(true);
    const std::vector<RowVolume> before(m_form->volumes().held().begin(),
                                        m_form->volumes().held().end());
    QVERIFY(!before.empty());
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(whole.mid(cut)), whole.size() - cut);
    file.close();

    ChartSession session;
    runSession(session, MemoryStream(whole.toStdString()),
               {m_form->findChild<QLineEdit*>("eBox")->text().toStdString(),
                m_form->findChild<QLineEdit*>("eReverse")->text().toStdString()},
               pointSettings());
    QTRY_COMPARE(m_form->points().Count(), session.points.Count());
    const std::vector<RowVolume> grown(m_form->volumes().held().begin(),
                                       m_form->volumes().held().end());
    const std::vector<RowVolume> built(session.volumes.held().begin(),
                                       session.volumes.held().end());
    QVERIFY(grown == built);
    QVERIFY(grown != before);
    QTRY_VERIFY(showsItsFreshPaint(grid()->viewport()));
}

QTEST_MAIN(TestVolumeLayer)
#include "test_volume_layer.moc"
