/*
 * Builds the widget tree of the main window: actions, menus, parameter panel, chart area, status
 * bar, timer and help dialog, and keeps pointers to them in the form's members. setupUi runs the
 * steps in a fixed order, because the menus and the refresh button read actions that must exist by
 * then. Qt's parent links own what is created here, so nothing is deleted by hand. Two signals are
 * connected, the refresh button's and the help dialog's Close. The small helpers in the unnamed
 * namespace give widgets their object names and shared looks.
 */
#include "MainForm.h"

#include "LoadProgressBar.h"
#include "PaintBox.h"
#include "StringGrid.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>

namespace borvel {

namespace {

constexpr QPoint FormPosition{222, 103};
// The side panel's width at the start only: the splitter lets the user drag it afterwards.
constexpr int Panel1Width = 185;
constexpr int SplitterWidth = 3;

const QColor GridColor{249, 249, 249};

// QLabel recognises the tags and shows this as rich text. The keys and the range 1 to 12 are
// written out by hand, so a change to the shortcuts in createActions or to MinMagnitude and
// MaxMagnitude has to be repeated here.
const QString HelpText = QStringLiteral(
    "<p><b>BOX</b> is the price amount of one cell of the chart, <b>REVERSAL</b> the price "
    "amount by which the price must turn against a column to start the next one. Refersh "
    "(F5, Ctrl+R, or Enter in BOX or REVERSAL) builds the chart with them.</p>"
    "<p><b>Magnitude</b> is the size of a cell in pixels, 1 to 12: Ctrl+wheel, Ctrl++ and "
    "Ctrl+- zoom, keeping the cell under the pointer in its place.</p>"
    "<p>Drag the chart with the left button to pan it; the wheel scrolls a quarter of the "
    "rows in view, Shift+wheel a quarter of the columns.</p>"
    "<p>Zooming out past magnitude 1 shows the overview, where several columns share a pixel "
    "and each pixel column is a line over the rows of its columns; Fit chart goes there when "
    "no magnitude shows the whole chart.</p>"
    "<p>Green cells (x) make the rising columns, red cells (0) the falling ones; the red bars "
    "at the bottom are the columns' volumes. Hover a cell, or move to it with the arrow keys, "
    "to read its point or column in the hint and the strips.</p>"
    "<p>End goes to the latest quotes, Ctrl+O opens a file (or drop one on the window), Ctrl+C "
    "copies the chart, Ctrl+Q quits.</p>");

// The size is in pixels, not points, so the text keeps its proportion to the fixed pixel geometry
// of the panels whatever the screen's resolution setting.
QFont pixelFont(const char* family, int pixelSize) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    return font;
}

// For parents without a layout: nothing else would size the label, so adjustSize fits it to its
// caption. The position is in the parent's coordinates.
QLabel* addLabel(QWidget* parent, const char* name, const QString& caption, QPoint at) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    label->adjustSize();
    return label;
}

// A panel created with a QSplitter as its parent becomes a pane of it at once, without addWidget,
// so the order of creation is the order of the panes.
QFrame* addPanel(const char* name, QFrame::Shadow bevel, QWidget* parent = nullptr) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | bevel);
    return panel;
}

QSplitter* addSplitter(const char* name, QWidget* parent = nullptr) {
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setObjectName(QString::fromLatin1(name));
    splitter->setHandleWidth(SplitterWidth);
    // Dragging the handle stops at a pane's minimum size instead of folding the pane away.
    splitter->setChildrenCollapsible(false);
    return splitter;
}

// Constructing the layout with owner installs it there, so owner must not have a layout yet: Qt
// keeps the first one and refuses a second.
template <class Layout> Layout* tightLayout(QWidget* owner) {
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A text of the status bar in a sunken panel of its own, so that two texts never run together.
QLabel* statusSection(QStatusBar* bar) {
    auto* label = new QLabel(bar);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMargin(1);
    return label;
}

PaintBox* addPaintBox(QWidget* parent, const char* name) {
    auto* box = new PaintBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// The two action steps come before createMenu, which puts their pointers into the menus and takes
// a null one for a separator, and before createSidePanel, which reads the caption of aRefresh. The
// side panel is created before the chart area so that it is pane 0, on the left.
void MainForm::setupUi(QMainWindow* window) {
    window->setObjectName(QStringLiteral("Form1"));
    window->setWindowTitle(QStringLiteral("Borvel"));
    window->setFont(pixelFont("Courier New", 11));
    window->move(FormPosition);
    window->resize(FormOuterSize);

    createActions(window);
    createLayerActions(window);
    createMenu(window);
    Splitter1 = addSplitter("Splitter1");
    createSidePanel(Splitter1);
    createChartArea(Splitter1);
    // Pane 0 does not stretch and pane 1 does, so a wider window gives its new width to the chart
    // and the side panel keeps its own.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The handle's width is taken off too: 185 for the panel and 3 for the handle leave the chart
    // the window's width less 188.
    Splitter1->setSizes({Panel1Width, FormOuterSize.width() - Panel1Width - SplitterWidth});
    // Splitter1 was created without a parent; this call hands its ownership to the window.
    window->setCentralWidget(Splitter1);

    stb = new QStatusBar(window);
    stb->setObjectName(QStringLiteral("stb"));
    stb->setFixedHeight(19);
    // With tracking on, mouse moves are delivered even while no button is down.
    stb->setMouseTracking(true);
    window->setStatusBar(stb);
    createStatusWidgets();

    // Only configured here, with a period of one second; it does not tick until it is started.
    Timer1 = new QTimer(window);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    createHelpWindow(window);
}

// Having the window as parent settles an action's ownership but does not make its shortcut work:
// for that the action must sit on a widget, which createMenu sees to. An action given a shortcut
// here therefore also needs a place in a menu.
void MainForm::createActions(QMainWindow* window) {
    const auto action = [window](const char* name, const QString& caption) {
        auto* item = new QAction(caption, window);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    Action1 = action("Action1", QStringLiteral("&Open..."));
    aFollow = action("aFollow", QStringLiteral("&Follow file"));
    aFollow->setCheckable(true);
    aRefresh = action("aRefresh", QStringLiteral("Refersh"));
    aBoxMethod = action("aBoxMethod", QStringLiteral("Box &method..."));
    aExit = action("aExit", QStringLiteral("&Exit"));
    aAbout = action("aAbout", QStringLiteral("&About..."));

    aExportImage = action("aExportImage", QStringLiteral("Export chart &image..."));
    aExportCsv = action("aExportCsv", QStringLiteral("Export &columns as CSV..."));
    aPrint = action("aPrint", QStringLiteral("&Print..."));
    aCopyChart = action("aCopyChart", QStringLiteral("&Copy chart"));
    aGoToLatest = action("aGoToLatest", QStringLiteral("Go to &latest"));
    aZoomIn = action("aZoomIn", QStringLiteral("Zoom &in"));
    aZoomOut = action("aZoomOut", QStringLiteral("Zoom &out"));
    aFitChart = action("aFitChart", QStringLiteral("&Fit chart"));
    aStartAtLatest = action("aStartAtLatest", QStringLiteral("Start at &latest"));
    aStartAtLatest->setCheckable(true);
    aStartAtLatest->setChecked(true);
    aHelp = action("aHelp", QStringLiteral("&Keys and controls..."));
    aClearRecent = action("aClearRecent", QStringLiteral("&Clear"));
    aDark = action("aDark", QStringLiteral("&Dark"));
    aDark->setCheckable(true);

    // The standard keys take the platform's own binding, while those spelled out with Qt::Key
    // values are the same everywhere.
    Action1->setShortcut(QKeySequence::Open);
    aRefresh->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    aExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    aCopyChart->setShortcut(QKeySequence::Copy);
    aPrint->setShortcut(QKeySequence::Print);
    // The edits keep End for themselves: they take it before the shortcut sees it.
    aGoToLatest->setShortcut(QKeySequence(Qt::Key_End));
    // Ctrl+= is Ctrl++ on keyboards where + needs Shift.
    aZoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    aZoomOut->setShortcut(QKeySequence::ZoomOut);
    aHelp->setShortcut(QKeySequence::HelpContents);
}

// The popups get the font one by one, since a popup is a window of its own and does not inherit
// the font of the bar.
void MainForm::createMenu(QMainWindow* window) {
    const QFont tahoma = pixelFont("Tahoma", 11);
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    bar->setFixedHeight(24);
    bar->setFont(tahoma);
    // A null item stands for a separator.
    const auto menu = [&](const QString& title, std::initializer_list<QAction*> items) {
        QMenu* popup = bar->addMenu(title);
        popup->setFont(tahoma);
        for (QAction* item : items) {
            if (item)
                popup->addAction(item);
            else
                popup->addSeparator();
        }
        return popup;
    };
    QMenu* file = menu(QStringLiteral("&File"), {Action1, aFollow, nullptr, aExportImage,
                                                 aExportCsv, aPrint, nullptr, aExit});
    mRecent = new QMenu(QStringLiteral("&Recent files"), file);
    mRecent->setObjectName(QStringLiteral("mRecent"));
    mRecent->setFont(tahoma);
    // Index 2 is the first separator, after Action1 at 0 and aFollow at 1, so the submenu lands
    // directly below the follow item. Another item put before that separator shifts the index.
    file->insertMenu(file->actions().at(2), mRecent);
    menu(QStringLiteral("&Edit"), {aCopyChart});
    menu(QStringLiteral("&Chart"), {aRefresh, aBoxMethod, aGoToLatest});
    // The View menu in blocks: the zoom and the opening place, the analysis layers, how the chart
    // is drawn, the theme.
    menu(QStringLiteral("&View"),
         {aZoomIn, aZoomOut, aFitChart, aStartAtLatest, nullptr, aSignals, aTrendLines, aObjectives,
          aMonthMarkers, aVolumeAtPrice, nullptr, aAxes, aXOMarks, nullptr, aDark});
    menu(QStringLiteral("&Help"), {aHelp, aAbout});
    window->setMenuBar(bar);
    ActionMainMenuBar1 = bar;
}

// ---- Analysis layers and status line ----

void MainForm::createLayerActions(QMainWindow* window) {
    // The first four layers start on and the last three off. The states are set while nothing is
    // connected to the new actions, so no listener hears of them through a signal.
    const auto layer = [window](const char* name, const QString& caption, bool on = true) {
        auto* item = new QAction(caption, window);
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        item->setChecked(on);
        return item;
    };
    aSignals = layer("aSignals", QStringLiteral("&Signals"));
    aTrendLines = layer("aTrendLines", QStringLiteral("&Trend lines"));
    aObjectives = layer("aObjectives", QStringLiteral("&Objectives"));
    aMonthMarkers = layer("aMonthMarkers", QStringLiteral("&Month markers"));
    aVolumeAtPrice = layer("aVolumeAtPrice", QStringLiteral("&Volume at price"));
    aVolumeAtPrice->setChecked(false);
    aAxes = layer("aAxes", QStringLiteral("&Axes"), false);
    aXOMarks = layer("aXOMarks", QStringLiteral("&X and O marks"), false);
}

// The status line stays at the right while the status texts come and go at the left. It takes
// the bar's room up to the width that the window allows it; its text, which may be far wider
// than the window, neither widens the window nor moves the status texts. The method's note and
// the load's progress follow it, the overview's scale between them; each shows only while it has
// something to say.
void MainForm::createStatusWidgets() {
    stbAnalysis = statusSection(stb);
    stbAnalysis->setObjectName(QStringLiteral("stbAnalysis"));
    // Ignored makes the layout disregard the label's size hint, which is as wide as its text; with
    // Preferred a long text would raise the minimum width of the bar, and so of the window.
    stbAnalysis->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stb->addPermanentWidget(stbAnalysis, 1);
    stbAnalysis->hide();

    m_methodLabel = statusSection(stb);
    m_methodLabel->setObjectName(QStringLiteral("lMethod"));
    stb->addPermanentWidget(m_methodLabel);
    m_methodLabel->hide();

    // The magnitude's spin edit shows cell sizes; the overview's scale is said here.
    m_overviewLabel = statusSection(stb);
    m_overviewLabel->setObjectName(QStringLiteral("lOverview"));
    stb->addPermanentWidget(m_overviewLabel);
    m_overviewLabel->hide();

    m_loadBar = new LoadProgressBar(stb);
    stb->addPermanentWidget(m_loadBar);
    m_loadBar->hide();
}

// ---- Help ----

void MainForm::createHelpWindow(QMainWindow* window) {
    // Built once and left hidden. Closing a dialog only hides it unless it is told to delete
    // itself, so the same one can be shown again; it goes when the window does.
    m_helpWindow = new QDialog(window);
    m_helpWindow->setObjectName(QStringLiteral("HelpWindow"));
    m_helpWindow->setWindowTitle(QStringLiteral("Borvel keys and controls"));
    auto* layout = new QVBoxLayout(m_helpWindow);
    auto* text = new QLabel(HelpText, m_helpWindow);
    text->setWordWrap(true);
    // Wrapped text grows taller as it gets narrower; the minimum width keeps the paragraphs from
    // becoming a tall, thin column.
    text->setMinimumWidth(420);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_helpWindow);
    // The Close button has the reject role, so its click arrives as rejected and never as
    // accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, m_helpWindow, &QDialog::close);
    layout->addWidget(buttons);
}

// ---- Parameters and report ----

void MainForm::createSidePanel(QSplitter* splitter) {
    Panel1 = addPanel("Panel1", QFrame::Raised, splitter);
    auto* column = tightLayout<QVBoxLayout>(Panel1);

    GroupBox1 = new QGroupBox(QStringLiteral("Parameters"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The controls inside are placed by coordinates, not by a layout, so this height has to hold
    // the lowest of them: SpinEdit1 starts at 96 and is 23 high, ending at 119 of the 124.
    GroupBox1->setFixedHeight(124);
    GroupBox1->setMouseTracking(true);
    column->addWidget(GroupBox1);

    Label1 = addLabel(GroupBox1, "Label1", QStringLiteral("BOX"), {12, 24});
    eBox = new QLineEdit(QStringLiteral("1"), GroupBox1);
    eBox->setObjectName(QStringLiteral("eBox"));
    eBox->setGeometry(60, 20, 105, 22);

    Label2 = addLabel(GroupBox1, "Label2", QStringLiteral("REVERSAL"), {12, 48});
    // Box and reversal are both price amounts, so the starting values 1 and 3 make a turn of three
    // boxes.
    eReverse = new QLineEdit(QStringLiteral("3"), GroupBox1);
    eReverse->setObjectName(QStringLiteral("eReverse"));
    eReverse->setGeometry(88, 43, 77, 22);

    // The button runs the action aRefresh and carries its caption.
    Button1 = new QPushButton(aRefresh->text(), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(24, 72, 129, 17);
    Button1->setMouseTracking(true);
    // Button, menu item and shortcuts all go through the one action, so a handler on it serves
    // them all. The caption was copied when the button was made; a later change of the action's
    // text does not reach the button.
    QObject::connect(Button1, &QPushButton::clicked, aRefresh, &QAction::trigger);

    Label3 = addLabel(GroupBox1, "Label3", QStringLiteral("Magnitude"), {12, 100});
    SpinEdit1 = new QSpinBox(GroupBox1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(88, 96, 81, 23);
    // The range is set before the value, because a spin box clamps its value to the range in
    // force.
    SpinEdit1->setRange(MinMagnitude, MaxMagnitude);
    // The same 3 is passed to addGrid in createChartArea as the first cell size. Neither follows
    // the other here, so change both together.
    SpinEdit1->setValue(3);

    QWidget::setTabOrder(eBox, eReverse);
    QWidget::setTabOrder(eReverse, Button1);
    QWidget::setTabOrder(Button1, SpinEdit1);

    Panel3 = addPanel("Panel3", QFrame::Sunken, Panel1);
    // The stretch of 1 gives the report all the height left under the fixed parameter box.
    column->addWidget(Panel3, 1);
    Memo1 = new QPlainTextEdit(Panel3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // A click focuses the report, for selecting text, but Tab passes it by and stays among the
    // parameters.
    Memo1->setFocusPolicy(Qt::ClickFocus);
    QPalette buttonFace = Memo1->palette();
    // The report's background takes the button colour so that it blends with the panel. The colour
    // is a copy made now and does not follow later palette changes by itself.
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    Memo1->setPalette(buttonFace);
    // A scroll area receives its mouse events on the viewport, so tracking has to be set there and
    // not on Memo1.
    Memo1->viewport()->setMouseTracking(true);
    tightLayout<QVBoxLayout>(Panel3)->addWidget(Memo1);
}

// Stacks three rows: the strip pb1, the splitter with pbc on the left and the grid on the right,
// and the strip pb. The strips have fixed heights, so the splitter's row takes every change in the
// window's height.
void MainForm::createChartArea(QSplitter* splitter) {
    Panel2 = addPanel("Panel2", QFrame::Raised, splitter);
    QPalette white = Panel2->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(white);
    // A child widget does not paint its background by default; without this the white set above
    // would not be filled in.
    Panel2->setAutoFillBackground(true);
    auto* rows = tightLayout<QVBoxLayout>(Panel2);

    pb1 = addPaintBox(Panel2, "pb1");
    pb1->setFixedHeight(16);

    Splitter3 = addSplitter("Splitter3", Panel2);
    pbc = addPaintBox(Splitter3, "pbc");
    // A plain widget around the grid and pbc1 makes the splitter treat the two as one pane.
    auto* gridArea = new QWidget(Splitter3);
    m_gridRow = tightLayout<QHBoxLayout>(gridArea);
    pbc1 = addPaintBox(gridArea, "pbc1");
    pbc1->setFixedWidth(10);
    m_gridRow->addWidget(pbc1);
    Splitter3->setStretchFactor(0, 0);
    Splitter3->setStretchFactor(1, 1);
    Splitter3->setSizes({LeftRulerWidth, FormOuterSize.width()});

    // Must follow the creation of m_gridRow, which addGrid uses for both the parent and the place
    // of the grid.
    sg = addGrid(3);

    pb = addPaintBox(Panel2, "pb");
    pb->setFixedHeight(54);

    // The order of these calls, not that of creation, sets the rows from top to bottom.
    rows->addWidget(pb1);
    rows->addWidget(Splitter3, 1);
    rows->addWidget(pb);
}

// Makes a grid of square cells, cellSize pixels a side, and returns it without storing it in sg,
// which is left to the caller. m_gridRow must already be installed on its widget.
StringGrid* MainForm::addGrid(int cellSize) {
    auto* grid = new StringGrid(m_gridRow->parentWidget());
    grid->setObjectName(QStringLiteral("sg"));
    grid->setFrameShape(QFrame::NoFrame);
    // The pointer is over the viewport when it is over the cells, so the cursor is set there.
    grid->viewport()->setCursor(m_crossCursor.toQCursor());
    grid->setColor(GridColor);
    grid->setDefaultColWidth(cellSize);
    grid->setDefaultRowHeight(cellSize);
    // Index 0 puts the grid to the left of pbc1, which is already in the row; the stretch gives it
    // all the width beyond that strip's fixed 10 pixels.
    m_gridRow->insertWidget(0, grid, 1);
    // A child added to a parent that is already on screen stays hidden until shown, so this call
    // lets the method work after the window has appeared too.
    grid->show();
    return grid;
}

} // namespace borvel
