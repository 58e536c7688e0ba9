// The window's bindings: every control of the form tied to the handler that serves it, the
// handlers run so that an error that leaves them reaches the error dialog.

#include "TForm1.h"

#include "ChartNavigator.h"
#include "ChartStrips.h"
#include "ControlFilters.h"
#include "LayerView.h"
#include "PaintBox.h"
#include "StringGrid.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include <initializer_list>
#include <utility>

namespace borvel {

template <class... Params> auto TForm1::handler(void (TForm1::*method)(Params...)) {
    return [this, method](Params... args) { runHandler(method, std::forward<Params>(args)...); };
}

void TForm1::connectControls() {
    connect(Action1, &QAction::triggered, this, handler(&TForm1::Action1Execute));
    connect(aRefresh, &QAction::triggered, this, handler(&TForm1::aRefreshExecute));
    connect(aBoxMethod, &QAction::triggered, this, handler(&TForm1::aBoxMethodExecute));
    connect(aExit, &QAction::triggered, this, handler(&TForm1::aExitExecute));
    connect(aAbout, &QAction::triggered, this, handler(&TForm1::aAboutExecute));
    for (QAction* layer : {aSignals, aTrendLines, aObjectives, aMonthMarkers, aXOMarks})
        connect(layer, &QAction::toggled, this, handler(&TForm1::layersToggled));
    connect(aVolumeAtPrice, &QAction::toggled, this, handler(&TForm1::volumesToggled));
    connect(aAxes, &QAction::toggled, this, handler(&TForm1::axesToggled));
    connect(aExportImage, &QAction::triggered, this, handler(&TForm1::aExportImageExecute));
    connect(aExportCsv, &QAction::triggered, this, handler(&TForm1::aExportCsvExecute));
    connect(aCopyChart, &QAction::triggered, this, handler(&TForm1::aCopyChartExecute));
    connect(aPrint, &QAction::triggered, this, handler(&TForm1::aPrintExecute));
    connect(aGoToLatest, &QAction::triggered, this, handler(&TForm1::aGoToLatestExecute));
    connect(aZoomIn, &QAction::triggered, this, handler(&TForm1::aZoomInExecute));
    connect(aZoomOut, &QAction::triggered, this, handler(&TForm1::aZoomOutExecute));
    connect(aFitChart, &QAction::triggered, this, handler(&TForm1::aFitChartExecute));
    connect(aHelp, &QAction::triggered, this, handler(&TForm1::aHelpExecute));
    connect(aClearRecent, &QAction::triggered, this, handler(&TForm1::aClearRecentExecute));
    connect(aDark, &QAction::toggled, this, handler(&TForm1::aDarkToggled));
    // Enter in an edit applies it as the button does: the text is checked, then the chart built.
    for (QLineEdit* edit : {eBox, eReverse})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
            run([this, edit] {
                if (checkParamEdit(edit, edit == eBox ? FBox : FReversal))
                    aRefresh->trigger();
            });
        });

    m_editExits = new EditExits(this, {eBox, eReverse}, [this](QLineEdit* edit) {
        runHandler(edit == eBox ? &TForm1::eBoxExit : &TForm1::eReverseExit);
    });
    connectMagnitude();
    new SelectionCopy(Memo1);
    // The controls around the grid whose mouse move takes the hint away (the paint boxes report
    // theirs by signal).
    const auto closeHint = [this] { runHandler(&TForm1::Memo1MouseMove); };
    for (QWidget* control : std::initializer_list<QWidget*>{GroupBox1, Button1, Memo1->viewport()})
        new HintClosingMoves(control, HintClosingMoves::Reach::ControlOnly, closeHint);
    new HintClosingMoves(stb, HintClosingMoves::Reach::WithChildren, closeHint);
    new FileDrop(this, [this](const QByteArray& path) { openFile(path); });

    connectPaintBox(pb1, &TForm1::pb1Paint);
    connectPaintBox(pbc, &TForm1::pbcPaint);
    connectPaintBox(pbc1, &TForm1::pbc1Paint);
    colorGrid(sg);
    connectGrid(sg);
    connectPaintBox(pb, &TForm1::pbPaint);

    new EventWatch(stb, {QEvent::Resize}, [this] { m_layerView->fitStatus(); });
    connect(stb, &QStatusBar::messageChanged, this, [this] { m_layerView->fitStatus(); });
    connect(Timer1, &QTimer::timeout, this, handler(&TForm1::Timer1Timer));

    // The grid's left edge moves with Splitter3; the grid follows it inside this area.
    new EventWatch(m_gridRow->parentWidget(), {QEvent::Resize, QEvent::Move},
                   [this] { m_strips->checkGridPlace(); });
    watchGrid();
}

// Every text change of the spin edit counts, also a typed one that gives the value it had. The
// spin edit reports a change of its value (typed, stepped or set); its text field reports a typed
// change, which it first announces as an edit and then, once the spin edit has read its value
// from it, as a change. A typed change is served there, once.
void TForm1::connectMagnitude() {
    auto* magnitudeText = SpinEdit1->findChild<QLineEdit*>();
    connect(magnitudeText, &QLineEdit::textEdited, this, [this] { m_magnitudeTyped = true; });
    connect(SpinEdit1, &QSpinBox::textChanged, this, [this] {
        if (!m_magnitudeTyped)
            runHandler(&TForm1::SpinEdit1Change);
    });
    connect(magnitudeText, &QLineEdit::textChanged, this, [this] {
        if (std::exchange(m_magnitudeTyped, false))
            runHandler(&TForm1::SpinEdit1Change);
    });
}

void TForm1::connectPaintBox(PaintBox* box, void (TForm1::*paint)(QPainter&)) {
    box->setPaintHandler(handler(paint));
    connect(box, &PaintBox::mouseMoved, this, handler(&TForm1::Memo1MouseMove));
}

void TForm1::connectGrid(StringGrid* grid) {
    grid->setCellModel(&m_cells);
    grid->setDrawCellHandler(handler(&TForm1::sgDrawCell));
    grid->setPaintOverHandler(handler(&TForm1::sgPaintLayers));
    connect(grid, &StringGrid::mouseMoved, this, handler(&TForm1::sgMouseMove));
    connect(grid, &StringGrid::topLeftChanged, this, handler(&TForm1::sgTopLeftChanged));
    connect(grid, &StringGrid::currentCellKeyed, this, handler(&TForm1::sgCurrentCellKeyed));
}

StringGrid* TForm1::createGrid(int cellSize) {
    StringGrid* grid = addGrid(cellSize);
    colorGrid(grid);
    connectGrid(grid);
    grid->setCellsPerPixel(m_navigator->cellsPerPixel());
    return grid;
}

// Every build brings a new grid: its size is watched like the old one's.
void TForm1::watchGrid() {
    QWidget* cells = sg->viewport();
    // The zoom replaces the grid, whose viewport is still delivering this event; each step counts
    // from the magnitude that the steps before it left.
    new WheelZoom(cells, [this](int step, QPoint at) {
        QMetaObject::invokeMethod(
            this, [this, step, at] { run([this, step, at] { m_navigator->zoomBy(step, at); }); },
            Qt::QueuedConnection);
    });
    // A build deletes the grid before it makes the next: the old viewport reports no place.
    new EventWatch(cells, {QEvent::Resize, QEvent::Move}, [this] {
        if (sg)
            m_strips->checkGridPlace();
    });
    new EventWatch(cells, {QEvent::Resize}, [this] {
        if (sg)
            run([this] { m_navigator->viewResized(FPoints, FColumns, m_chartScale.get()); });
    });
    m_strips->checkGridPlace();
}

} // namespace borvel
