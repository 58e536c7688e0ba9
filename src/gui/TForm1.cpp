#include "TForm1.h"

#include "AboutBox.h"
#include "ChartParams.h"
#include "ColumnBuilder.h"
#include "CursorMargin.h"
#include "HintText.h"
#include "HintWindow.h"
#include "HoverText.h"
#include "MemoryStream.h"
#include "PaintBox.h"
#include "StringGrid.h"
#include "StripPainter.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace borvel {

namespace {

constexpr QPoint FormPosition{222, 103};
constexpr QSize FormOuterSize{696, 480};
constexpr int Panel1Width = 185;
constexpr int SplitterWidth = 3;
constexpr int LeftRulerWidth = 73;

const QColor GridColor{249, 249, 249};
const QColor RisingCellColor{160, 255, 160};
const QColor FallingCellColor{255, 160, 160};
const QColor HintColor{230, 255, 230};

// The engine works on UTF-8 byte strings, the controls on QString.
std::string toCore(const QString& text) {
    return text.toStdString();
}
QString fromCore(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont pixelFont(const char* family, int pixelSize) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    return font;
}

// The dialogs of the window: another window of the program takes the focus from the main window,
// so the hint over the chart goes first.
class HintClosingDialogs final : public UserDialogs {
public:
    HintClosingDialogs(UserDialogs& dialogs, std::function<void()> beforeModal)
        : m_dialogs(dialogs), m_beforeModal(std::move(beforeModal)) {}

    QString getOpenFileName(QWidget* parent) override {
        m_beforeModal();
        return m_dialogs.getOpenFileName(parent);
    }
    QByteArray getOpenFilePath(QWidget* parent) override {
        m_beforeModal();
        return m_dialogs.getOpenFilePath(parent);
    }
    void showMessage(QWidget* parent, const QString& text) override {
        m_beforeModal();
        m_dialogs.showMessage(parent, text);
    }
    void showError(QWidget* parent, const QString& caption, const QString& text) override {
        m_beforeModal();
        m_dialogs.showError(parent, caption, text);
    }

private:
    UserDialogs& m_dialogs;
    std::function<void()> m_beforeModal;
};

// The hour-glass and the status text of a long operation, restored on every way out.
class BusyIndicator {
public:
    explicit BusyIndicator(QStatusBar& statusBar) : m_statusBar(statusBar) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_statusBar.showMessage(QStringLiteral("Ждите..."));
        // The work that follows runs without the event loop, so nothing half-done is ever
        // painted; the status bar alone is painted now, so that its text shows meanwhile.
        m_statusBar.repaint();
    }
    ~BusyIndicator() {
        m_statusBar.clearMessage();
        QApplication::restoreOverrideCursor();
    }
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

private:
    QStatusBar& m_statusBar;
};

QLabel* addLabel(QWidget* parent, const char* name, const QString& caption, QPoint at) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    label->adjustSize();
    return label;
}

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
    splitter->setChildrenCollapsible(false);
    return splitter;
}

// The last part of a path, the file's name without its directory.
QByteArray fileNameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

template <class Layout> Layout* tightLayout(QWidget* owner) {
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

TForm1::TForm1(UserDialogs& dialogs, FormatSettings settings, QWidget* parent)
    : QMainWindow(parent), m_settings(std::move(settings)),
      m_dialogs(std::make_unique<HintClosingDialogs>(dialogs, [this] { FormDeactivate(); })),
      m_guard(*m_dialogs, QCoreApplication::applicationName()),
      m_crossCursor(MonochromeCursor::cross()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Borvel"));
    setFont(pixelFont("Courier New", 11));
    move(FormPosition);
    resize(FormOuterSize);

    createActions();
    createMenu();
    auto* Splitter1 = addSplitter("Splitter1");
    createSidePanel(Splitter1);
    createChartArea(Splitter1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({Panel1Width, FormOuterSize.width() - Panel1Width - SplitterWidth});
    setCentralWidget(Splitter1);
    connectControls();

    stb = new QStatusBar(this);
    stb->setObjectName(QStringLiteral("stb"));
    stb->setFixedHeight(19);
    stb->setMouseTracking(true);
    stb->installEventFilter(this);
    setStatusBar(stb);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { run([this] { Timer1Timer(); }); });
}

TForm1::~TForm1() {
    // The controls are destroyed after the state their handlers use: cut them off from it first,
    // so that a focus change or a signal on the way out runs no handler.
    destroyHint();
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
        child->removeEventFilter(this);
    }
}

void TForm1::createActions() {
    const auto action = [this](const char* name, const QString& caption,
                               void (TForm1::*handler)()) {
        auto* item = new QAction(caption, this);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this,
                [this, handler] { run([=, this] { (this->*handler)(); }); });
        return item;
    };
    Action1 = action("Action1", QStringLiteral("&Open..."), &TForm1::Action1Execute);
    aRefresh = action("aRefresh", QStringLiteral("Refersh"), &TForm1::aRefreshExecute);
    aExit = action("aExit", QStringLiteral("&Exit"), &TForm1::aExitExecute);
    aAbout = action("aAbout", QStringLiteral("&About..."), &TForm1::aAboutExecute);
}

void TForm1::createMenu() {
    const QFont tahoma = pixelFont("Tahoma", 11);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    bar->setFont(tahoma);
    bar->setFixedHeight(24);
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
    };
    menu(QStringLiteral("&File"), {Action1, nullptr, aExit});
    menu(QStringLiteral("&Chart"), {aRefresh});
    menu(QStringLiteral("&Help"), {aAbout});
    setMenuBar(bar);
}

void TForm1::createSidePanel(QSplitter* splitter) {
    Panel1 = addPanel("Panel1", QFrame::Raised, splitter);
    auto* column = tightLayout<QVBoxLayout>(Panel1);

    GroupBox1 = new QGroupBox(QStringLiteral("Parameters"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(124);
    GroupBox1->setMouseTracking(true);
    GroupBox1->installEventFilter(this);
    column->addWidget(GroupBox1);

    addLabel(GroupBox1, "Label1", QStringLiteral("BOX"), {12, 24});
    eBox = new QLineEdit(QStringLiteral("1"), GroupBox1);
    eBox->setObjectName(QStringLiteral("eBox"));
    eBox->setGeometry(60, 20, 105, 22);
    eBox->installEventFilter(this);

    addLabel(GroupBox1, "Label2", QStringLiteral("REVERSAL"), {12, 48});
    eReverse = new QLineEdit(QStringLiteral("3"), GroupBox1);
    eReverse->setObjectName(QStringLiteral("eReverse"));
    eReverse->setGeometry(88, 43, 77, 22);
    eReverse->installEventFilter(this);

    Button1 = new QPushButton(aRefresh->text(), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(24, 72, 129, 17);
    Button1->setMouseTracking(true);
    Button1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, aRefresh, &QAction::trigger);

    addLabel(GroupBox1, "Label3", QStringLiteral("Magnitude"), {12, 100});
    SpinEdit1 = new QSpinBox(GroupBox1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(88, 96, 81, 23);
    SpinEdit1->setRange(1, 12);
    SpinEdit1->setValue(3);

    setTabOrder(eBox, eReverse);
    setTabOrder(eReverse, Button1);
    setTabOrder(Button1, SpinEdit1);

    QFrame* Panel3 = addPanel("Panel3", QFrame::Sunken, Panel1);
    column->addWidget(Panel3, 1);
    Memo1 = new QPlainTextEdit(Panel3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::ClickFocus);
    QPalette buttonFace = Memo1->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    Memo1->setPalette(buttonFace);
    Memo1->viewport()->setMouseTracking(true);
    Memo1->viewport()->installEventFilter(this);
    tightLayout<QVBoxLayout>(Panel3)->addWidget(Memo1);
}

void TForm1::createChartArea(QSplitter* splitter) {
    Panel2 = addPanel("Panel2", QFrame::Raised, splitter);
    QPalette white = Panel2->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(white);
    Panel2->setAutoFillBackground(true);
    auto* rows = tightLayout<QVBoxLayout>(Panel2);

    pb1 = createPaintBox(Panel2, "pb1", &TForm1::pb1Paint);
    pb1->setFixedHeight(16);

    QSplitter* Splitter3 = addSplitter("Splitter3", Panel2);
    pbc = createPaintBox(Splitter3, "pbc", &TForm1::pbcPaint);
    auto* gridArea = new QWidget(Splitter3);
    m_gridRow = tightLayout<QHBoxLayout>(gridArea);
    pbc1 = createPaintBox(gridArea, "pbc1", &TForm1::pbc1Paint);
    pbc1->setFixedWidth(10);
    m_gridRow->addWidget(pbc1);
    Splitter3->setStretchFactor(0, 0);
    Splitter3->setStretchFactor(1, 1);
    Splitter3->setSizes({LeftRulerWidth, FormOuterSize.width()});

    // The grid the window starts with: one empty cell until the first build.
    sg = createGrid(3);
    sg->cells().SetColCount(1);
    sg->cells().SetRowCount(1);
    sg->cellsChanged();

    pb = createPaintBox(Panel2, "pb", &TForm1::pbPaint);
    pb->setFixedHeight(54);

    rows->addWidget(pb1);
    rows->addWidget(Splitter3, 1);
    rows->addWidget(pb);
}

PaintBox* TForm1::createPaintBox(QWidget* parent, const char* name,
                                 void (TForm1::*paint)(QPainter&)) {
    auto* box = new PaintBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setPaintHandler(
        [this, paint](QPainter& painter) { run([&, this] { (this->*paint)(painter); }); });
    connect(box, &PaintBox::mouseMoved, this, [this] { run([this] { Memo1MouseMove(); }); });
    return box;
}

StringGrid* TForm1::createGrid(int cellSize) {
    auto* grid = new StringGrid(m_gridRow->parentWidget());
    grid->setObjectName(QStringLiteral("sg"));
    grid->setFrameShape(QFrame::NoFrame);
    grid->viewport()->setCursor(m_crossCursor.toQCursor());
    grid->setColor(GridColor);
    grid->setDefaultColWidth(cellSize);
    grid->setDefaultRowHeight(cellSize);
    grid->setDrawCellHandler(
        [this](QPainter& painter, int col, int row, const QRect& rect, std::string_view text) {
            // The command runs for every visible cell at every paint: wrapped by a reference
            // alone, it fits the function object's own storage and allocates nothing.
            const auto drawCell = [&, this] { sgDrawCell(painter, col, row, rect, text); };
            run([&drawCell] { drawCell(); });
        });
    connect(grid, &StringGrid::mouseMoved, this,
            [this](int x, int y) { run([=, this] { sgMouseMove(x, y); }); });
    connect(grid, &StringGrid::topLeftChanged, this,
            [this] { run([this] { sgTopLeftChanged(); }); });
    m_gridRow->insertWidget(0, grid, 1);
    grid->show();
    return grid;
}

void TForm1::run(const std::function<void()>& body) {
    m_guard.run(this, body);
}

void TForm1::openFile(const QByteArray& path) {
    run([&, this] { openQuoteFile(path); });
}

// ---- Commands ----

void TForm1::Action1Execute() {
    const QByteArray path = m_dialogs->getOpenFilePath(this);
    if (path.isEmpty())
        return;
    openQuoteFile(path);
}

// The path stays the bytes the system gave all the way to the file: a name that is not UTF-8
// would not survive a round trip through text. Only the caption shows it as text, with
// replacement characters for such bytes.
void TForm1::openQuoteFile(const QByteArray& path) {
    FPoints.Clear();
    FColumns.Clear();
    forgetChartLinks();
    {
        // A large file takes a while to read: the hour-glass and the status text show meanwhile.
        const BusyIndicator busy(*stb);
        // The file's bytes live only while they are read.
        MemoryStream stream = MemoryStream::LoadFromFile(path.toStdString());
        FPoints.LoadFromStream(stream, m_settings);
        ProposeParams();
        ReadParams();
        ShowStats();
        setWindowTitle(QStringLiteral("Borvel file: ") + QFile::decodeName(fileNameOf(path)));
    }
    aRefresh->trigger();
}

// The grid on screen links to points that Open has just destroyed, and the hover state to points
// and records of the old chart. The grid keeps its marks until the next build, but nothing may
// follow a link into the new series.
void TForm1::forgetChartLinks() {
    sg->cells().clearLinks();
    sg->cellsChanged();
    FHotPoint = nullptr;
    FHotColumn = nullptr;
    invalidateStrips();
}

void TForm1::aRefreshExecute() {
    destroyHint();
    m_hint.clear();
    if (!ReadParams())
        return;
    BuildChart();
    pb->update();
}

void TForm1::aExitExecute() {
    close();
}

void TForm1::aAboutExecute() {
    if (!m_aboutBox)
        return;
    FormDeactivate();
    m_aboutBox->exec();
}

void TForm1::SpinEdit1Change() {
    // A text the spin edit cannot take as a value yet (on the way to another number) changes
    // nothing either.
    if (SpinEdit1->text().isEmpty() || !SpinEdit1->hasAcceptableInput())
        return;
    sg->setDefaultColWidth(SpinEdit1->value());
    sg->setDefaultRowHeight(SpinEdit1->value());
    aRefresh->trigger();
}

// ---- Parameters and report ----

void TForm1::ProposeParams() {
    const ParamTexts proposal = borvel::ProposeParams(FPoints.AvgChange, m_settings);
    eBox->setText(fromCore(proposal.box));
    eReverse->setText(fromCore(proposal.reversal));
}

bool TForm1::ReadParams() {
    return borvel::ReadParams(toCore(eBox->text()), toCore(eReverse->text()), FBox, FReversal,
                              m_settings);
}

void TForm1::ShowStats() {
    Memo1->clear();
    ReadParams();
    for (const std::string& line : StatsReport(FPoints, FBox, FReversal, m_settings))
        Memo1->appendPlainText(fromCore(line));
}

void TForm1::eBoxExit() {
    checkParamEdit(eBox, FBox);
}

void TForm1::eReverseExit() {
    checkParamEdit(eReverse, FReversal);
}

void TForm1::checkParamEdit(QLineEdit* edit, double& field) {
    const ParamCheck check = CheckParamText(toCore(edit->text()), m_settings);
    if (check.accepted) {
        field = check.value;
        return;
    }
    // Giving the focus back takes it from the control the user went to; that is no exit of its own.
    const QScopedValueRollback checking(m_exitCheckRunning, true);
    m_dialogs->showMessage(this, shortenedMessage(fromCore(check.message)));
    edit->setFocus(Qt::OtherFocusReason);
}

// ---- Chart ----

void TForm1::BuildChart() {
    const BusyIndicator busy(*stb);
    ShowStats();
    sg->viewport()->removeEventFilter(this);
    delete std::exchange(sg, nullptr);
    sg = createGrid(SpinEdit1->value());
    // The new grid takes the old one's place at once, so that the strips compare its place with
    // the old one's, not with a passing size, and are repainted only where it differs.
    m_gridRow->activate();
    watchGrid();
    if (FPoints.Count() > 0) {
        // The build replaces the column records, which the list destroys. Emptying the list here
        // also keeps a build that refuses its price range from leaving the old chart's records
        // beside the new, empty grid.
        FHotColumn = nullptr;
        FColumns.Clear();
    }
    BuildColumns(FPoints, FBox, FReversal, sg->cells(), FColumns);
    sg->cellsChanged();
    fitRulersToCloses();
}

// The left ruler and the right strip show the hovered close right-aligned: at each build they
// are made wide enough for the widest close of the series, and never narrower than the form's
// width or the user's last choice.
void TForm1::fitRulersToCloses() {
    const int width =
        std::max(m_rulerWidth, sideStripWidth(pbc->fontMetrics(), FPoints, m_settings));
    const QList<int> sizes = Splitter3->sizes();
    const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 0;
    if (pbc->width() != width)
        Splitter3->setSizes({width, std::max(0, total - width)});
    if (pbc1->width() != width)
        pbc1->setFixedWidth(width);
}

void TForm1::sgDrawCell(QPainter& painter, int ACol, int ARow, const QRect& Rect,
                        std::string_view text) {
    if (text == "x") {
        painter.fillRect(Rect, RisingCellColor);
        return;
    }
    if (text == "0") {
        painter.fillRect(Rect, FallingCellColor);
        return;
    }
    // An empty cell is whitened unless it is the current cell itself, which keeps the grid's own
    // look of the current cell: the two tests are separate on purpose.
    if (ACol != sg->Col())
        painter.fillRect(Rect, Qt::white);
    if (ARow != sg->Row())
        painter.fillRect(Rect, Qt::white);
}

void TForm1::sgTopLeftChanged() {
    pb->update();
}

StripHover TForm1::hover() const {
    return StripHover{FCrossX, FCrossY, FHotPoint, FHotColumn};
}

VolumeView TForm1::volumeView() const {
    VolumeView view;
    view.columns = &FColumns;
    view.gridLeft = sg->mapTo(Panel2, QPoint(0, 0)).x();
    view.leftCol = sg->LeftCol();
    view.visibleColCount = sg->VisibleColCount();
    view.colWidth = sg->DefaultColWidth();
    return view;
}

void TForm1::pbPaint(QPainter& painter) {
    PaintBottomStrip(painter, pbc->width(), pb->height(), volumeView(), hover());
}

void TForm1::pb1Paint(QPainter& painter) {
    PaintTopStrip(painter, pbc->width(), hover());
}

// The controls' signals and the watches that are behaviour, not the form's layout.
void TForm1::connectControls() {
    // Every text change of the spin edit counts, also a typed one that gives the value it had.
    // The spin edit reports a change of its value (typed, stepped or set); its text field
    // reports a typed change, which it first announces as an edit and then, once the spin edit
    // has read its value from it, as a change. A typed change is served there, once.
    auto* magnitudeText = SpinEdit1->findChild<QLineEdit*>();
    connect(magnitudeText, &QLineEdit::textEdited, this, [this] { m_magnitudeTyped = true; });
    connect(SpinEdit1, &QSpinBox::textChanged, this, [this] {
        if (!m_magnitudeTyped)
            run([this] { SpinEdit1Change(); });
    });
    connect(magnitudeText, &QLineEdit::textChanged, this, [this] {
        if (std::exchange(m_magnitudeTyped, false))
            run([this] { SpinEdit1Change(); });
    });

    Splitter3 = findChild<QSplitter*>(QStringLiteral("Splitter3"));
    m_rulerWidth = LeftRulerWidth;
    connect(Splitter3, &QSplitter::splitterMoved, this, [this](int pos) { m_rulerWidth = pos; });
    // The grid's left edge moves with Splitter3; the grid follows it inside this area.
    m_gridRow->parentWidget()->installEventFilter(this);
    watchGrid();

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { menuBarFocusMoved(old, now); });
}

// Every build brings a new grid: its size is watched like the old one's.
void TForm1::watchGrid() {
    sg->viewport()->installEventFilter(this);
    checkGridPlace();
}

// The histogram and the "Volume" caption of pb, and the cross-hair of pb and pb1, stand where
// the grid's cells stand: when the grid's viewport moves or changes its width, they are painted
// anew.
void TForm1::checkGridPlace() {
    const QWidget* cells = sg->viewport();
    const QRect place(cells->mapTo(Panel2, QPoint(0, 0)), cells->size());
    if (place == m_gridPlace)
        return;
    m_gridPlace = place;
    pb->update();
    pb1->update();
}

void TForm1::pbcPaint(QPainter& painter) {
    PaintSideStrip(painter, pbc->width(), hover(), m_settings);
    // The right strip follows the left ruler's width.
    if (pbc1->width() != pbc->width())
        pbc1->setFixedWidth(pbc->width());
}

void TForm1::pbc1Paint(QPainter& painter) {
    PaintSideStrip(painter, pbc1->width(), hover(), m_settings);
}

// The menu bar took the focus from an edit, by the keyboard: it hands it back to the edit when
// it is done, and that was no exit. Going on from the menu bar to another control of the window
// leaves the edit all the same, and the edit is checked then.
void TForm1::menuBarFocusMoved(QWidget* old, QWidget* now) {
    if (!m_editBeforeMenuBar || old != menuBar() || !now || now->window() != this)
        return;
    QLineEdit* edit = std::exchange(m_editBeforeMenuBar, nullptr);
    if (now != edit)
        run([&, this] { edit == eBox ? eBoxExit() : eReverseExit(); });
}

void TForm1::invalidateStrips() {
    pb->update();
    pb1->update();
    pbc->update();
    pbc1->update();
}

// ---- Hover hints ----

void TForm1::sgMouseMove(int X, int Y) {
    FCrossX = -10000;
    FCrossY = -10000;
    const GridGeometry::Cell cell = sg->MouseToCell(QPoint(X, Y));
    FHotColumn = nullptr;
    if (cell.col >= 0 && cell.col < sg->ColCount() && cell.row >= 0 && cell.row < sg->RowCount()) {
        const int link = sg->cellLink(cell.col, cell.row);
        FHotPoint = link == NoLink ? nullptr : &FPoints.GetPoint(link);
        sg->setCol(cell.col);
        sg->setRow(cell.row);
        const QRect rect = sg->CellRect(cell.col, cell.row);
        FCrossX = rect.left();
        FCrossY = rect.top();
        m_hint = CellHint();
        if (!m_hint.isEmpty()) {
            showHint();
        } else if (cell.col < FColumns.Count()) {
            FHotColumn = &FColumns.GetPoint(cell.col);
            m_hint = ColumnText(*FHotColumn, m_settings);
            showHint();
        }
    }
    invalidateStrips();
}

QString TForm1::CellHint() const {
    return FHotPoint ? CellText(*FHotPoint, m_settings) : QString();
}

void TForm1::EnsureHintWnd() {
    if (FHintWnd)
        return;
    FHintWnd = new HintWindow(this);
    FHintWnd->setColor(HintColor);
}

void TForm1::showHint() {
    EnsureHintWnd();
    const QPoint pointer = QCursor::pos();
    // The hint starts on the lowest visible row of the cross cursor, so that it never covers it.
    CursorInfo cursor;
    cursor.hotSpot = m_crossCursor.hotSpot();
    cursor.mask = m_crossCursor.maskBitmap();
    int top = pointer.y() + CursorHeightMargin(cursor, SystemCursorHeight());
    const int lineHeight = FHintWnd->textHeight(m_hint);
    int bottom = top + 5 + lineHeight * HintLineCount(m_hint);
    const int right = pointer.x() + 20 + HintTextWidth(m_hint, [this](const QString& line) {
                          return FHintWnd->textWidth(line);
                      });
    // The hint is lifted so that its bottom stays above the grid's height, counted as a y of the
    // window's client area; it never moves sideways or down.
    const int excess = mapFromGlobal(QPoint(right, bottom)).y() - sg->height();
    if (excess > 0) {
        top -= excess;
        bottom -= excess;
    }
    const int left = pointer.x() + 10;
    FHintWnd->ActivateHint(QRect(left, top, right - left, bottom - top), m_hint);
    if (!Timer1->isActive())
        Timer1->start();
}

void TForm1::destroyHint() {
    delete std::exchange(FHintWnd, nullptr);
}

void TForm1::Timer1Timer() {
    if (!FHintWnd)
        return;
    const QPoint at = sg->viewport()->mapFromGlobal(QCursor::pos());
    const int width = sg->VisibleColCount() * sg->DefaultColWidth();
    const int height = sg->VisibleRowCount() * sg->DefaultRowHeight();
    // The pointer has left the fully visible cells, whichever way it went: the hint goes.
    if (at.x() < 0 || at.x() > width || at.y() < 0 || at.y() > height)
        destroyHint();
}

void TForm1::Memo1MouseMove() {
    destroyHint();
}

void TForm1::FormDeactivate() {
    destroyHint();
}

bool TForm1::anotherWindowOfOursActive() const {
    const QWidget* active = QApplication::activeWindow();
    return active && active != this && active != FHintWnd;
}

// ---- Events ----

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        ((sg && watched == sg->viewport()) || watched == m_gridRow->parentWidget()))
        checkGridPlace();
    if (event->type() == QEvent::FocusOut && (watched == eBox || watched == eReverse)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the program or opening a menu, by the mouse or the keyboard (Alt, a menu's
        // Alt key, F10), does not leave the edit.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            m_exitCheckRunning)
            return false;
        if (reason == Qt::MenuBarFocusReason) {
            m_editBeforeMenuBar = static_cast<QLineEdit*>(watched);
            return false;
        }
        auto* edit = static_cast<QLineEdit*>(watched);
        run([&, this] { edit == eBox ? eBoxExit() : eReverseExit(); });
        // A refused text has taken the focus back already: this focus-out no longer holds.
        return edit->hasFocus();
    }
    if (event->type() == QEvent::MouseMove && closesHintOnMove(watched)) {
        // Only a move over the control itself counts, not one passed on from a child of it.
        auto* control = static_cast<QWidget*>(watched);
        if (!control->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            run([this] { Memo1MouseMove(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// The controls around the grid whose mouse move takes the hint away (the paint boxes report theirs
// by signal).
bool TForm1::closesHintOnMove(const QObject* watched) const {
    return watched == GroupBox1 || watched == Button1 || watched == Memo1->viewport() ||
           watched == stb;
}

bool TForm1::event(QEvent* event) {
    // Switching to another program leaves the hint; another window of ours takes it away.
    if (event->type() == QEvent::WindowDeactivate && anotherWindowOfOursActive())
        run([this] { FormDeactivate(); });
    const bool handled = QMainWindow::event(event);
    // A window manager tells its frame only after the window is on screen, and then moves or
    // activates it: the outer size is fitted again once the frame is known.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        if (m_outerSizeFitted)
            fitOuterSize();
        break;
    default:
        break;
    }
    return handled;
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    fitOuterSize();
}

// The form's size is that of its frame; where the window system adds one, the client area is
// smaller by it. The size is fitted at the first show and again whenever the frame turns out
// other than it was fitted for, as long as the window still has the size it was given: once the
// user or the window manager has resized it, that size stands.
void TForm1::fitOuterSize() {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (m_outerSizeFitted && (frame == m_fittedFrame || size() != m_fittedSize))
        return;
    m_outerSizeFitted = true;
    m_fittedFrame = frame;
    m_fittedSize =
        FormOuterSize - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    resize(m_fittedSize);
}

} // namespace borvel
