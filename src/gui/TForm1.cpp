#include "TForm1.h"

#include "AboutBox.h"
#include "BoxMethodDialog.h"
#include "ChartParams.h"
#include "ColumnBuilder.h"
#include "CursorMargin.h"
#include "HintText.h"
#include "HintWindow.h"
#include "HoverText.h"
#include "MemoryStream.h"
#include "MessageText.h"
#include "PaintBox.h"
#include "QuoteLoader.h"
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
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace borvel {

namespace {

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

// The last part of a path, the file's name without its directory.
QByteArray fileNameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

TForm1::TForm1(UserDialogs& dialogs, FormatSettings settings, QWidget* parent)
    : QMainWindow(parent), m_settings(std::move(settings)),
      m_dialogs(std::make_unique<HintClosingDialogs>(dialogs, [this] { FormDeactivate(); })),
      m_guard(*m_dialogs, QCoreApplication::applicationName()) {
    // The grid the window starts with: one empty cell until the first build.
    m_cells.setCounts(1, 1);
    setupUi(this);
    connectControls();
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

void TForm1::run(const std::function<void()>& body) {
    m_guard.run(this, body);
}

template <class... Params, class... Args>
void TForm1::runHandler(void (TForm1::*method)(Params...), Args&&... args) {
    // Some handlers run for every visible cell at every paint: a body that holds a reference
    // alone fits the function object's own storage and allocates nothing.
    const auto call = [&, this] { (this->*method)(std::forward<Args>(args)...); };
    run([&call] { call(); });
}

template <class... Params> auto TForm1::handler(void (TForm1::*method)(Params...)) {
    return [this, method](Params... args) { runHandler(method, std::forward<Params>(args)...); };
}

void TForm1::connectControls() {
    connect(Action1, &QAction::triggered, this, handler(&TForm1::Action1Execute));
    connect(aRefresh, &QAction::triggered, this, handler(&TForm1::aRefreshExecute));
    connect(aBoxMethod, &QAction::triggered, this, handler(&TForm1::aBoxMethodExecute));
    connect(aExit, &QAction::triggered, this, handler(&TForm1::aExitExecute));
    connect(aAbout, &QAction::triggered, this, handler(&TForm1::aAboutExecute));

    GroupBox1->installEventFilter(this);
    eBox->installEventFilter(this);
    eReverse->installEventFilter(this);
    Button1->installEventFilter(this);
    connectMagnitude();
    Memo1->viewport()->installEventFilter(this);

    connectPaintBox(pb1, &TForm1::pb1Paint);
    connectPaintBox(pbc, &TForm1::pbcPaint);
    connectPaintBox(pbc1, &TForm1::pbc1Paint);
    connectGrid(sg);
    connectPaintBox(pb, &TForm1::pbPaint);

    stb->installEventFilter(this);
    m_methodLabel = new QLabel(stb);
    m_methodLabel->setObjectName(QStringLiteral("lMethod"));
    stb->addPermanentWidget(m_methodLabel);
    m_methodLabel->hide();
    connect(Timer1, &QTimer::timeout, this, handler(&TForm1::Timer1Timer));

    m_rulerWidth = LeftRulerWidth;
    connect(Splitter3, &QSplitter::splitterMoved, this, [this](int pos) { m_rulerWidth = pos; });
    // The grid's left edge moves with Splitter3; the grid follows it inside this area.
    m_gridRow->parentWidget()->installEventFilter(this);
    watchGrid();

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { menuBarFocusMoved(old, now); });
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
    connect(grid, &StringGrid::mouseMoved, this, handler(&TForm1::sgMouseMove));
    connect(grid, &StringGrid::topLeftChanged, this, handler(&TForm1::sgTopLeftChanged));
}

StringGrid* TForm1::createGrid(int cellSize) {
    StringGrid* grid = addGrid(cellSize);
    connectGrid(grid);
    return grid;
}

void TForm1::openFile(const QByteArray& path) {
    runHandler(&TForm1::openQuoteFile, path);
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
    LoadOutcome loaded;
    {
        // A large file takes a while to read: the hour-glass and the status text show meanwhile.
        const BusyIndicator busy(*stb);
        // The file's bytes live only while they are read. Running out of memory on the way is
        // reported as such, with the file's name.
        const std::string name = path.toStdString();
        whileReading(name, [&] {
            MemoryStream stream = MemoryStream::loadFromFile(name);
            loaded = loadQuotes(FPoints, stream, m_settings);
        });
        ProposeParams();
        ReadParams();
        ShowStats();
        setWindowTitle(QStringLiteral("Borvel file: ") + QFile::decodeName(fileNameOf(path)));
    }
    aRefresh->trigger();
    // The status bar keeps what was read: the layout of a file in another layout, or why a
    // file gave no quotes.
    if (!loaded.warning.empty())
        stb->showMessage(fromCore(displayMessage(loaded.warning)));
    else if (loaded.layout)
        stb->showMessage(QStringLiteral("Layout: ") + fromCore(describeLayout(*loaded.layout)));
}

// The grid on screen links to points that Open has just destroyed, and the hover state to points
// and records of the old chart. The grid keeps its marks until the next build, but nothing may
// follow a link into the new series.
void TForm1::forgetChartLinks() {
    m_cells.clearLinks();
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

// The method applies at the next Refresh.
void TForm1::aBoxMethodExecute() {
    FormDeactivate();
    BoxMethodDialog dialog(m_method, this);
    if (dialog.exec() == QDialog::Accepted)
        m_method = dialog.method();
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
    for (const std::string& line : statsReport(FPoints, FBox, FReversal, m_settings))
        Memo1->appendPlainText(fromCore(line));
}

void TForm1::eBoxExit() {
    checkParamEdit(eBox, FBox);
}

void TForm1::eReverseExit() {
    checkParamEdit(eReverse, FReversal);
}

void TForm1::checkParamEdit(QLineEdit* edit, double& field) {
    const ParamCheck check = checkParamText(toCore(edit->text()), m_settings);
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
    // The build starts from a fresh store of empty cells; the new grid shows what it wrote, also
    // when it stops part way.
    CellStore chart;
    const auto showChart = qScopeGuard([&, this] { m_cells.replace(std::move(chart)); });
    m_methodScale.reset();
    const QString method = methodStatusText(m_method);
    m_methodLabel->setText(method);
    m_methodLabel->setVisible(!method.isEmpty());
    if (method.isEmpty())
        buildColumns(FPoints, FBox, FReversal, chart, FColumns);
    else
        buildByMethod(chart);
    fitRulersToCloses();
}

// A build by another method than the fixed box on closes; a series that the method refuses gets
// the empty grid, and the status bar's note of the method says why.
void TForm1::buildByMethod(CellStore& chart) {
    const std::string boxText = toCore(eBox->text());
    const std::string reversalText = toCore(eReverse->text());
    const MethodChart built =
        buildMethodChart(FPoints, m_method, {FBox, FReversal, boxText, reversalText}, true,
                         m_settings, chart, FColumns);
    if (built.outcome.refusal != Refusal::None)
        m_methodLabel->setText(m_methodLabel->text() + QStringLiteral(" | ") +
                               fromCore(refusalSentence(built.outcome.refusal)));
    // Uniform rows need no level of their own: the window shows them as it always has.
    if (!dynamic_cast<const UniformScale*>(built.scale.get()))
        m_methodScale = built.scale;
}

// The hint, and the level of the hovered row when the rows have levels of their own.
QString TForm1::withRowLevel(const QString& hint) const {
    if (!m_methodScale || hint.isEmpty())
        return hint;
    return hintWithLevel(hint, m_methodScale->levelOfRow(sg->Row()), m_settings);
}

void TForm1::paintRowLevelIn(QPainter& painter, int stripWidth) const {
    if (m_methodScale && FCrossY > -1000)
        paintRowLevel(painter, stripWidth, FCrossY, m_methodScale->levelOfRow(sg->Row()),
                      m_settings);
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
    paintBottomStrip(painter, pbc->width(), pb->height(), volumeView(), hover());
}

void TForm1::pb1Paint(QPainter& painter) {
    paintTopStrip(painter, pbc->width(), hover());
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
    paintSideStrip(painter, pbc->width(), hover(), m_settings);
    paintRowLevelIn(painter, pbc->width());
    // The right strip follows the left ruler's width.
    if (pbc1->width() != pbc->width())
        pbc1->setFixedWidth(pbc->width());
}

void TForm1::pbc1Paint(QPainter& painter) {
    paintSideStrip(painter, pbc1->width(), hover(), m_settings);
    paintRowLevelIn(painter, pbc1->width());
}

// The menu bar took the focus from an edit, by the keyboard: it hands it back to the edit when
// it is done, and that was no exit. Going on from the menu bar to another control of the window
// leaves the edit all the same, and the edit is checked then.
void TForm1::menuBarFocusMoved(QWidget* old, QWidget* now) {
    if (!m_editBeforeMenuBar || old != menuBar() || !now || now->window() != this)
        return;
    QLineEdit* edit = std::exchange(m_editBeforeMenuBar, nullptr);
    if (now != edit)
        runHandler(edit == eBox ? &TForm1::eBoxExit : &TForm1::eReverseExit);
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
        m_hint = withRowLevel(CellHint());
        if (!m_hint.isEmpty()) {
            showHint();
        } else if (cell.col < FColumns.Count()) {
            FHotColumn = &FColumns.GetPoint(cell.col);
            m_hint = withRowLevel(columnText(*FHotColumn, m_settings));
            showHint();
        }
    }
    invalidateStrips();
}

QString TForm1::CellHint() const {
    return FHotPoint ? cellText(*FHotPoint, m_settings) : QString();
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
    int top = pointer.y() + CursorHeightMargin(cursor, systemCursorHeight());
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
        runHandler(edit == eBox ? &TForm1::eBoxExit : &TForm1::eReverseExit);
        // A refused text has taken the focus back already: this focus-out no longer holds.
        return edit->hasFocus();
    }
    if (event->type() == QEvent::MouseMove && closesHintOnMove(watched)) {
        // Only a move over the control itself counts, not one passed on from a child of it.
        auto* control = static_cast<QWidget*>(watched);
        if (!control->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            runHandler(&TForm1::Memo1MouseMove);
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
        runHandler(&TForm1::FormDeactivate);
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
