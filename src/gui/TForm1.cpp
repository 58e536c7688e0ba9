#include "TForm1.h"

#include "AboutBox.h"
#include "BoxMethodDialog.h"
#include "CellColors.h"
#include "ChartExport.h"
#include "ChartParams.h"
#include "ColumnBuilder.h"
#include "ColumnCsv.h"
#include "CursorMargin.h"
#include "Errors.h"
#include "FileFollower.h"
#include "FollowedFile.h"
#include "HintText.h"
#include "HintWindow.h"
#include "HoverText.h"
#include "LoadProgressBar.h"
#include "LoadTask.h"
#include "MemoryStream.h"
#include "MessageText.h"
#include "PaintBox.h"
#include "QuoteLoader.h"
#include "StringGrid.h"
#include "StripPainter.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace borvel {

namespace {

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
    QByteArray chooseQuoteFile(QWidget* parent, const QString& folder) override {
        m_beforeModal();
        return m_dialogs.chooseQuoteFile(parent, folder);
    }
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& filters,
                           const QString& proposal) override {
        m_beforeModal();
        return m_dialogs.chooseSaveFile(parent, caption, filters, proposal);
    }
    TooLargeChoice askTooLarge(QWidget* parent, const QString& text, int magnitude) override {
        m_beforeModal();
        return m_dialogs.askTooLarge(parent, text, magnitude);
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

// A file this small is read in a moment: Open waits for its load, so that a small file never
// shows the window half-opened. A larger one loads while the window lives.
constexpr qint64 SmallFileBytes = qint64{1} << 20;
// The progress bar shows for loads that take longer than this, and is updated this often.
constexpr qint64 ProgressDelayMs = 250;
constexpr int ProgressTickMs = 50;

// The action that opens a menu of the menu bar.
bool opensMenu(const QAction* action) {
    const auto* menu = qobject_cast<const QMenu*>(action->parent());
    return menu != nullptr && menu->menuAction() == action;
}

// The window's commands, disabled while a file is read so that nothing else changes the points,
// and given back as they were. Exit and About touch no points and stay, and so do the menus
// that hold them.
class CommandLock {
public:
    CommandLock(QWidget& window, std::initializer_list<const QAction*> free,
                std::initializer_list<QWidget*> controls) {
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->isEnabled() && !opensMenu(action) &&
                std::find(free.begin(), free.end(), action) == free.end())
                m_actions.push_back(action);
        }
        for (QWidget* control : controls) {
            if (control->isEnabled())
                m_controls.push_back(control);
        }
        for (QAction* action : m_actions)
            action->setEnabled(false);
        for (QWidget* control : m_controls)
            control->setEnabled(false);
    }
    ~CommandLock() {
        for (QAction* action : m_actions)
            action->setEnabled(true);
        for (QWidget* control : m_controls)
            control->setEnabled(true);
    }
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;

private:
    std::vector<QAction*> m_actions;
    std::vector<QWidget*> m_controls;
};

// The last part of a path, the file's name without its directory.
QByteArray fileNameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

constexpr int MinMagnitude = 1;
constexpr int MaxMagnitude = 12;
constexpr qsizetype RecentFileCount = 8;

// The keys of the remembered settings.
const QString RecentFilesKey = QStringLiteral("recentFiles");
const QString OpenFolderKey = QStringLiteral("openFolder");
const QString GeometryKey = QStringLiteral("window/geometry");
const QString MainSplitterKey = QStringLiteral("window/mainSplitter");
const QString RulerWidthKey = QStringLiteral("window/rulerWidth");

const QString HelpText = QStringLiteral(
    "<p><b>BOX</b> is the price amount of one cell of the chart, <b>REVERSAL</b> the price "
    "amount by which the price must turn against a column to start the next one. Refersh "
    "(F5, Ctrl+R, or Enter in BOX or REVERSAL) builds the chart with them.</p>"
    "<p><b>Magnitude</b> is the size of a cell in pixels, 1 to 12: Ctrl+wheel, Ctrl++ and "
    "Ctrl+- zoom, keeping the cell under the pointer in its place.</p>"
    "<p>Green cells (x) make the rising columns, red cells (0) the falling ones; the red bars "
    "at the bottom are the columns' volumes. Hover a cell, or move to it with the arrow keys, "
    "to read its point or column in the hint and the strips.</p>"
    "<p>End goes to the latest quotes, Ctrl+O opens a file (or drop one on the window), Ctrl+C "
    "copies the chart, Ctrl+Q quits.</p>");

} // namespace

TForm1::TForm1(UserDialogs& dialogs, FormatSettings settings, QWidget* parent)
    : QMainWindow(parent), m_settings(std::move(settings)),
      m_dialogs(std::make_unique<HintClosingDialogs>(dialogs, [this] { FormDeactivate(); })),
      m_guard(*m_dialogs, QCoreApplication::applicationName()) {
    // The grid the window starts with: one empty cell until the first build.
    m_cells.setCounts(1, 1);
    setupUi(this);
    connectControls();
    setupLoadView();
    setupFollow();
}

TForm1::~TForm1() {
    // The controls are destroyed after the state their handlers use: cut them off from it first,
    // so that a focus change or a signal on the way out runs no handler. A load still running
    // is cancelled and waited for.
    m_open.reset();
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
    for (QAction* layer : {aSignals, aTrendLines, aObjectives, aMonthMarkers})
        connect(layer, &QAction::toggled, this, handler(&TForm1::layersToggled));
    connect(aExportImage, &QAction::triggered, this, handler(&TForm1::aExportImageExecute));
    connect(aExportCsv, &QAction::triggered, this, handler(&TForm1::aExportCsvExecute));
    connect(aCopyChart, &QAction::triggered, this, handler(&TForm1::aCopyChartExecute));
    connect(aGoToLatest, &QAction::triggered, this, handler(&TForm1::aGoToLatestExecute));
    connect(aZoomIn, &QAction::triggered, this, handler(&TForm1::aZoomInExecute));
    connect(aZoomOut, &QAction::triggered, this, handler(&TForm1::aZoomOutExecute));
    connect(aFitChart, &QAction::triggered, this, handler(&TForm1::aFitChartExecute));
    connect(aHelp, &QAction::triggered, this, handler(&TForm1::aHelpExecute));
    connect(aClearRecent, &QAction::triggered, this, handler(&TForm1::aClearRecentExecute));
    showRecentFiles();
    setAcceptDrops(true);
    // Enter in an edit applies it as the button does: the text is checked, then the chart built.
    for (QLineEdit* edit : {eBox, eReverse})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
            run([this, edit] {
                if (checkParamEdit(edit, edit == eBox ? FBox : FReversal))
                    aRefresh->trigger();
            });
        });

    GroupBox1->installEventFilter(this);
    eBox->installEventFilter(this);
    eReverse->installEventFilter(this);
    Button1->installEventFilter(this);
    connectMagnitude();
    Memo1->viewport()->installEventFilter(this);
    Memo1->installEventFilter(this);

    connectPaintBox(pb1, &TForm1::pb1Paint);
    connectPaintBox(pbc, &TForm1::pbcPaint);
    connectPaintBox(pbc1, &TForm1::pbc1Paint);
    connectGrid(sg);
    connectPaintBox(pb, &TForm1::pbPaint);

    stb->installEventFilter(this);
    connect(stb, &QStatusBar::messageChanged, this, [this] { fitAnalysisStatus(); });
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
    grid->setPaintOverHandler(handler(&TForm1::sgPaintLayers));
    connect(grid, &StringGrid::mouseMoved, this, handler(&TForm1::sgMouseMove));
    connect(grid, &StringGrid::topLeftChanged, this, handler(&TForm1::sgTopLeftChanged));
    connect(grid, &StringGrid::currentCellKeyed, this, handler(&TForm1::sgCurrentCellKeyed));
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
    const QByteArray path = m_dialogs->chooseQuoteFile(this, m_openFolder);
    if (path.isEmpty())
        return;
    m_openFolder = QFileInfo(QFile::decodeName(path)).absolutePath();
    if (m_store)
        m_store->setValue(OpenFolderKey, m_openFolder);
    openQuoteFile(path);
}

// The path stays the bytes the system gave all the way to the file: a name that is not UTF-8
// would not survive a round trip through text. Only the caption shows it as text, with
// replacement characters for such bytes.
void TForm1::openQuoteFile(const QByteArray& path) {
    // One load at a time: the commands that start another wait until it ends.
    if (m_open)
        return;
    FPoints.Clear();
    FColumns.Clear();
    forgetChartLinks();
    m_chart = ChartState();
    m_chart.threads = m_threads;
    m_follower->setFile(nullptr);
    startLoad(path);
}

// The grid on screen links to points that Open has just destroyed, and the hover state to points
// and records of the old chart. The grid keeps its marks until the next build, but nothing may
// follow a link into the new series.
void TForm1::forgetChartLinks() {
    forgetAnalysis();
    m_cells.clearLinks();
    FHotPoint = nullptr;
    FHotColumn = nullptr;
    invalidateStrips();
}

// The analysis names points and columns of the chart it read: it goes with them.
void TForm1::forgetAnalysis() {
    m_chart.analysis.clear();
    showAnalysisStatus(QString());
}

void TForm1::showAnalysisStatus(const QString& text) {
    stbAnalysis->setText(text);
    stbAnalysis->setToolTip(text);
    fitAnalysisStatus();
}

// The status line is as wide as its text, but leaves the status text at the left half of the bar
// while one shows, and otherwise the room of the bar's size grip: a longer status line is cut at
// its end, and its tooltip holds it whole. Only its largest width is set, which the window's
// own size does not follow.
void TForm1::fitAnalysisStatus() {
    constexpr int GripRoom = 20;
    const int room = stb->currentMessage().isEmpty() ? stb->width() - GripRoom : stb->width() / 2;
    const int wanted = stbAnalysis->fontMetrics().horizontalAdvance(stbAnalysis->text()) +
                       2 * stbAnalysis->margin() + 2;
    stbAnalysis->setMaximumWidth(std::clamp(wanted, 0, std::max(0, room)));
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

// ---- Open on a worker thread ----

// An Open whose file is being read: its task, the hour-glass and the status text, and the
// commands disabled; all of it ends with this object, on every way out.
struct TForm1::PendingOpen {
    PendingOpen(TForm1& window, const QByteArray& path)
        : path(path), busy(*window.stb),
          lock(window, {window.aExit, window.aAbout}, {window.GroupBox1}) {
        started.start();
    }
    QByteArray path;
    BusyIndicator busy;
    CommandLock lock;
    QElapsedTimer started;
    std::unique_ptr<LoadTask> task;
};

void TForm1::setupLoadView() {
    m_loadBar = new LoadProgressBar(stb);
    stb->addPermanentWidget(m_loadBar);
    m_loadBar->hide();
    connect(m_loadBar, &LoadProgressBar::cancelClicked, this, [this] { cancelLoad(); });
    m_cancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_cancelKey->setEnabled(false);
    connect(m_cancelKey, &QShortcut::activated, this, [this] { cancelLoad(); });
    m_loadTimer = new QTimer(this);
    m_loadTimer->setInterval(ProgressTickMs);
    connect(m_loadTimer, &QTimer::timeout, this, [this] { showLoadProgress(); });
}

void TForm1::startLoad(const QByteArray& path) {
    auto open = std::make_unique<PendingOpen>(*this, path);
    open->task = std::make_unique<LoadTask>(path.toStdString(), m_settings, m_threads);
    open->task->onProgress = m_loadHook;
    connect(open->task.get(), &LoadTask::finished, this,
            [this] { runHandler(&TForm1::loadFinished); });
    open->task->start();
    m_open = std::move(open);
    if (QFileInfo(QFile::decodeName(path)).size() <= SmallFileBytes) {
        m_open->task->wait();
        loadFinished();
        return;
    }
    m_cancelKey->setEnabled(true);
    m_loadTimer->start();
}

// The rest of Open, once the file is read: the proposal, the report, the caption and Refresh.
// A load that failed or was cancelled leaves the points it read, with the reset statistics, and
// the window as it was; a failure goes on to the error dialog.
void TForm1::loadFinished() {
    std::unique_ptr<PendingOpen> open = std::move(m_open);
    m_loadTimer->stop();
    m_cancelKey->setEnabled(false);
    m_loadBar->hide();
    LoadTask& task = *open->task;
    FPoints = std::move(task.points());
    const QByteArray path = open->path;
    if (task.cancelRequested()) {
        FPoints.resetStats();
        return;
    }
    if (task.error()) {
        // A file that failed is followed all the same: its next change opens it again.
        followFile(task, open->path, false);
        std::rethrow_exception(task.error());
    }
    ProposeParams();
    ReadParams();
    ShowStats();
    setWindowTitle(QStringLiteral("Borvel file: ") + QFile::decodeName(fileNameOf(open->path)));
    followFile(task, open->path, true);
    const LoadOutcome loaded = task.outcome();
    m_prebuilt = task.takeChart();
    open.reset();
    aRefresh->trigger();
    m_prebuilt.reset();
    // The status bar keeps what was read: the layout of a file in another layout, or why a
    // file gave no quotes.
    if (!loaded.warning.empty())
        stb->showMessage(fromCore(displayMessage(loaded.warning)));
    else if (loaded.layout)
        stb->showMessage(QStringLiteral("Layout: ") + fromCore(describeLayout(*loaded.layout)));
    rememberRecent(path);
    m_chartFile = QFile::decodeName(path);
}

void TForm1::waitForLoad() {
    if (!m_open)
        return;
    m_open->task->wait();
    runHandler(&TForm1::loadFinished);
}

void TForm1::showLoadProgress() {
    if (!m_open || m_open->started.elapsed() < ProgressDelayMs)
        return;
    m_loadBar->setProgress(m_open->task->done(), m_open->task->total());
    m_loadBar->show();
}

void TForm1::cancelLoad() {
    if (m_open)
        m_open->task->cancel();
}

// ---- Follow mode ----

void TForm1::setupFollow() {
    aFollow = new QAction(QStringLiteral("&Follow file"), this);
    aFollow->setObjectName(QStringLiteral("aFollow"));
    aFollow->setCheckable(true);
    // In the File menu, right below Open.
    for (QAction* item : ActionMainMenuBar1->actions()) {
        if (QMenu* menu = item->menu(); menu != nullptr && menu->actions().contains(Action1)) {
            const QList<QAction*> items = menu->actions();
            const qsizetype at = items.indexOf(Action1) + 1;
            menu->insertAction(at < items.size() ? items[at] : nullptr, aFollow);
        }
    }
    m_follower = new FileFollower(this);
    connect(aFollow, &QAction::toggled, this, [this](bool on) { m_follower->setActive(on); });
    connect(m_follower, &FileFollower::linesAdded, this,
            [this](const QByteArray& lines) { runHandler(&TForm1::followLinesAdded, lines); });
    connect(m_follower, &FileFollower::reopenNeeded, this,
            [this] { runHandler(&TForm1::followReopen); });
}

// Every file that Open reads is followed from the text it was read with; loaded: its quotes
// were read to the end.
void TForm1::followFile(const LoadTask& task, const QByteArray& path, bool loaded) {
    m_followedPath = path;
    // Lines can be read alone only where the seven-field reader read the file's quotes.
    const bool appendable = loaded && !task.outcome().layout && FPoints.Count() > 0;
    m_follower->setFile(
        std::make_unique<FollowedFile>(path.toStdString(), task.loadedText(), appendable));
}

// The quotes of the new lines join the points, the report shows the new statistics, and the
// chart grows with the box and reversal it was built with; the view follows the new columns
// when it showed the last one, and keeps its place otherwise.
void TForm1::followLinesAdded(const QByteArray& lines) {
    if (m_open)
        return;
    const bool showsLastColumn = sg->LeftCol() + sg->VisibleColCount() >= sg->ColCount();
    try {
        appendQuotes(FPoints,
                     std::string_view(lines.constData(), static_cast<std::size_t>(lines.size())),
                     m_settings, m_threads);
    } catch (const BorvelError&) {
        // A line that does not read: the file is opened again, and the Open says why.
        followReopen();
        return;
    }
    // The edits may hold a text on its way: the report keeps the values last read from them.
    writeReport();
    if (m_chart.method) {
        rebuildByMethod();
        return;
    }
    if (!m_chart.extension.built())
        return;
    const auto rulers = qScopeGuard([this] { updateObjectiveRulers(); });
    // A chart that fails to grow has no analysis.
    auto forget = qScopeGuard([this] { forgetAnalysis(); });
    std::int64_t shift = 0;
    const ParamTexts texts = paramTexts();
    m_cells.edit([&, this](CellStore& cells) {
        shift = m_chart.extend(FPoints, {FBox, FReversal, texts.box, texts.reversal}, true,
                               m_settings, cells, FColumns);
    });
    forget.dismiss();
    showChartState();
    // Rows added at the top move the cells down: the view moves with them, to the same prices.
    const int left =
        showsLastColumn ? std::max(0, sg->ColCount() - sg->VisibleColCount()) : sg->LeftCol();
    const std::int64_t top = std::clamp<std::int64_t>(sg->TopRow() + shift, 0, sg->RowCount() - 1);
    sg->setTopLeft(left, static_cast<int>(top));
    fitRulersToCloses();
    pb->update();
}

// A chart by a method is not kept: the grown series is charted afresh by the method in force,
// and the view keeps its place.
void TForm1::rebuildByMethod() {
    forgetAnalysis();
    const auto rulers = qScopeGuard([this] { updateObjectiveRulers(); });
    const int left = sg->LeftCol();
    const int top = sg->TopRow();
    m_chartScale.reset();
    m_methodScale.reset();
    m_methodLabel->setText(methodStatusText(m_method));
    // The build replaces the column records, which the list destroys.
    FHotColumn = nullptr;
    FColumns.Clear();
    CellStore chart;
    {
        const auto showChart = qScopeGuard([&, this] { m_cells.replace(std::move(chart)); });
        buildChartBy(m_method, chart);
        showChartState();
    }
    sg->setTopLeft(std::min(left, std::max(0, sg->ColCount() - 1)),
                   std::min(top, std::max(0, sg->RowCount() - 1)));
    fitRulersToCloses();
    pb->update();
}

void TForm1::followReopen() {
    if (!m_open && !m_followedPath.isEmpty())
        openQuoteFile(m_followedPath);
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
    writeReport();
}

// The report of the points with the box and reversal last read.
void TForm1::writeReport() {
    Memo1->clear();
    for (const std::string& line : statsReport(FPoints, FBox, FReversal, m_settings))
        Memo1->appendPlainText(fromCore(line));
}

void TForm1::eBoxExit() {
    checkParamEdit(eBox, FBox);
}

void TForm1::eReverseExit() {
    checkParamEdit(eReverse, FReversal);
}

bool TForm1::checkParamEdit(QLineEdit* edit, double& field) {
    const ParamCheck check = checkParamText(toCore(edit->text()), m_settings);
    if (check.accepted) {
        field = check.value;
        return true;
    }
    // Giving the focus back takes it from the control the user went to; that is no exit of its own.
    const QScopedValueRollback checking(m_exitCheckRunning, true);
    m_dialogs->showMessage(this, shortenedMessage(fromCore(check.message)));
    edit->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---- Chart ----

void TForm1::BuildChart() {
    const BusyIndicator busy(*stb);
    ShowStats();
    forgetAnalysis();
    // The objective's tick goes with the old chart, and the new one's comes with the build.
    const auto rulers = qScopeGuard([this] { updateObjectiveRulers(); });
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
    m_chartScale.reset();
    m_methodScale.reset();
    const QString method = methodStatusText(m_method);
    m_methodLabel->setText(method);
    m_methodLabel->setVisible(!method.isEmpty());
    const std::unique_ptr<PrebuiltChart> built = std::move(m_prebuilt);
    if (method.isEmpty())
        buildFixedChart(chart, built.get());
    else
        buildChartBy(m_method, chart);
    showChartState();
    fitRulersToCloses();
}

// The chart of the fixed box: the one the load built and analysed, when it was built from these
// points with this box and reversal, or a build kept for the lines a followed file grows by.
void TForm1::buildFixedChart(CellStore& chart, PrebuiltChart* built) {
    if (built && FPoints.Count() > 0 && built->state.keeps(FBox, FReversal)) {
        chart = std::move(built->grid);
        FColumns = std::move(built->columns);
        m_chart = std::move(built->state);
        return;
    }
    buildChartBy(std::nullopt, chart);
}

// The chart of the parameters last read and the edits' texts, counted by method (none: the
// fixed box on closes), into chart and the records, with its analysis.
void TForm1::buildChartBy(const std::optional<ChartMethod>& method, CellStore& chart) {
    m_chart.method = method;
    const ParamTexts texts = paramTexts();
    m_chart.build(FPoints, {FBox, FReversal, texts.box, texts.reversal}, true, m_settings, chart,
                  FColumns);
}

// The texts of the edits, which the exact counting of a method reads beside the values.
ParamTexts TForm1::paramTexts() const {
    return {toCore(eBox->text()), toCore(eReverse->text())};
}

// What the window shows of the chart just built or grown: the scale that the rulers and the
// export read, the levels of rows that are not uniform, why the method refused the series, and
// the analysis' status line (an empty series, and a chart whose columns do not alternate, have
// none).
void TForm1::showChartState() {
    m_chartScale = m_chart.priceScale;
    // Uniform rows need no level of their own: the window shows them as it always has.
    m_methodScale =
        dynamic_cast<const UniformScale*>(m_chartScale.get()) != nullptr ? nullptr : m_chartScale;
    if (m_chart.methodOutcome.refusal != Refusal::None)
        m_methodLabel->setText(m_methodLabel->text() + QStringLiteral(" | ") +
                               fromCore(refusalSentence(m_chart.methodOutcome.refusal)));
    if (m_chart.analysis)
        showAnalysisStatus(fromCore(m_chart.analysis->status));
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
    // A picture of the chart is painted on a white ground and has no current cell: an empty
    // cell is left as it is, so that it costs no element of a vector file.
    if (m_paintingPicture)
        return;
    // An empty cell is whitened unless it is the current cell itself, which keeps the grid's own
    // look of the current cell: the two tests are separate on purpose.
    if (ACol != sg->Col())
        painter.fillRect(Rect, Qt::white);
    if (ARow != sg->Row())
        painter.fillRect(Rect, Qt::white);
}

void TForm1::sgTopLeftChanged() {
    pb->update();
    updateObjectiveRulers();
}

// ---- Analysis layers ----

AnalysisLayers TForm1::layers() const {
    return AnalysisLayers{aSignals->isChecked(), aTrendLines->isChecked(), aObjectives->isChecked(),
                          aMonthMarkers->isChecked()};
}

void TForm1::setLayers(const AnalysisLayers& layers) {
    aSignals->setChecked(layers.signalCells);
    aTrendLines->setChecked(layers.trendLines);
    aObjectives->setChecked(layers.objectives);
    aMonthMarkers->setChecked(layers.monthMarkers);
}

void TForm1::sgPaintLayers(QPainter& painter, const GridGeometry& geometry) {
    if (analysis())
        paintGridLayers(painter, geometry, m_cells.store(), *analysis(), FColumns.Count() - 1,
                        layers());
}

void TForm1::layersToggled() {
    sg->viewport()->update();
    pbc->update();
    pbc1->update();
}

// The objective's tick stands at its row of the grid: it moves when the rows do.
void TForm1::updateObjectiveRulers() {
    if (!aObjectives->isChecked())
        return;
    pbc->update();
    pbc1->update();
}

// The tick of the latest complete vertical count at the middle of its row, when that row is
// shown (a target often lies beyond the grid's rows).
void TForm1::paintObjective(QPainter& painter, int rulerWidth, bool gridAtRight) {
    if (!analysis() || !aObjectives->isChecked())
        return;
    const VerticalCount* count = latestObjective(*analysis());
    if (!count || count->targetRow < sg->TopRow() - 1 ||
        count->targetRow > std::int64_t{sg->TopRow()} + sg->VisibleRowCount() + 1)
        return;
    const int y = sg->CellRect(sg->LeftCol(), static_cast<int>(count->targetRow)).center().y();
    paintObjectiveTick(painter, rulerWidth, gridAtRight, y, *count, m_settings);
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
    paintObjective(painter, pbc->width(), true);
    paintSideStrip(painter, pbc->width(), hover(), m_settings);
    paintRowLevelIn(painter, pbc->width());
    // The right strip follows the left ruler's width.
    if (pbc1->width() != pbc->width())
        pbc1->setFixedWidth(pbc->width());
}

void TForm1::pbc1Paint(QPainter& painter) {
    paintObjective(painter, pbc1->width(), false);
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
    m_hintByKeys = false;
    hoverCell(sg->MouseToCell(QPoint(X, Y)));
}

// The cell that a key made current reads as a hovered cell does, its hint beside the cell.
void TForm1::sgCurrentCellKeyed() {
    m_hintByKeys = true;
    hoverCell({sg->Col(), sg->Row()});
}

void TForm1::hoverCell(GridGeometry::Cell cell) {
    FCrossX = -10000;
    FCrossY = -10000;
    FHotColumn = nullptr;
    if (cell.col >= 0 && cell.col < sg->ColCount() && cell.row >= 0 && cell.row < sg->RowCount()) {
        const int link = sg->cellLink(cell.col, cell.row);
        FHotPoint = link == NoLink ? nullptr : &FPoints.GetPoint(link);
        sg->setCol(cell.col);
        sg->setRow(cell.row);
        const QRect rect = sg->CellRect(cell.col, cell.row);
        FCrossX = rect.left();
        FCrossY = rect.top();
        const QPoint anchor =
            m_hintByKeys ? sg->viewport()->mapToGlobal(rect.bottomRight()) : QCursor::pos();
        m_hint = withRowLevel(CellHint());
        if (m_hint.isEmpty() && cell.col < FColumns.Count()) {
            FHotColumn = &FColumns.GetPoint(cell.col);
            m_hint = withRowLevel(columnText(*FHotColumn, m_settings));
        }
        if (!m_hint.isEmpty()) {
            // The layers tell what happened in the cell after the cell's own lines.
            if (analysis())
                m_hint = appendHintLines(
                    m_hint, layerHintLines(*analysis(), cell.col, cell.row, rect.size(), layers()));
            showHint(anchor);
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

// The hint's place follows from the pointer, or for a keyed cell from the cell's bottom-right
// corner, as if the pointer stood there.
void TForm1::showHint(QPoint anchor) {
    EnsureHintWnd();
    const QPoint pointer = anchor;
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
    // A keyed cell's hint stays until the pointer or another control takes it away.
    if (!FHintWnd || m_hintByKeys)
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

// ---- Export ----

GridGeometry::CellRange TForm1::wholeChart() const {
    return {0, sg->ColCount() - 1, 0, sg->RowCount() - 1};
}

// The cells that the viewport shows, wholly or in part.
GridGeometry::CellRange TForm1::visibleCells() const {
    const QSize view = sg->viewport()->size();
    const auto last = [](int first, int pixels, int cell, int count) {
        return std::min<qint64>(count - 1, first + (qint64{pixels} + cell - 1) / cell - 1);
    };
    GridGeometry::CellRange range{sg->LeftCol(), 0, sg->TopRow(), 0};
    range.lastCol = static_cast<int>(std::max<qint64>(
        range.firstCol, last(range.firstCol, view.width(), sg->DefaultColWidth(), sg->ColCount())));
    range.lastRow = static_cast<int>(
        std::max<qint64>(range.firstRow, last(range.firstRow, view.height(), sg->DefaultRowHeight(),
                                              sg->RowCount())));
    return range;
}

// The objective's tick, which the left ruler shows on screen, goes into the picture's scale.
ChartPicture TForm1::picture(const GridGeometry::CellRange& range, int cellSize) const {
    ChartPicture shown(*sg, FColumns, *m_chartScale, m_settings, range, QSize(cellSize, cellSize),
                       font());
    const VerticalCount* count =
        analysis() && aObjectives->isChecked() ? latestObjective(*analysis()) : nullptr;
    if (const std::optional<int> y = count ? shown.rowCentre(count->targetRow) : std::nullopt)
        shown.setScaleOverHandler([this, count, y = *y](QPainter& painter, int scaleWidth) {
            paintObjectiveTick(painter, scaleWidth, true, y, *count, m_settings, Qt::white);
        });
    return shown;
}

// An export is proposed beside the quote file, under its name.
QString TForm1::exportProposal(const QString& suffix) const {
    const QFileInfo file(m_chartFile);
    return file.dir().filePath(file.completeBaseName() + suffix);
}

void TForm1::requireChart() const {
    if (!m_chartScale || FColumns.Count() == 0)
        throw EFileError("There is no chart to export: open a quote file first");
}

int TForm1::largestMagnitudeFitting() const {
    for (int magnitude = SpinEdit1->value(); magnitude >= MinMagnitude; --magnitude)
        if (fitsOneImage(picture(wholeChart(), magnitude)))
            return magnitude;
    return 0;
}

void TForm1::writePicture(const QString& path, const ChartPicture& shown) {
    const QScopedValueRollback painting(m_paintingPicture, true);
    writeChartImage(path, shown);
}

void TForm1::exportChartImage(const QString& path) {
    requireChart();
    const ChartPicture whole = picture(wholeChart(), SpinEdit1->value());
    if (!fitsOneImage(whole))
        throw EFileError(QStringLiteral("The chart is %1 x %2 pixels at magnitude %3, more than "
                                        "%4 in a direction: choose a smaller magnitude")
                             .arg(whole.width())
                             .arg(whole.height())
                             .arg(SpinEdit1->value())
                             .arg(MaxImageSide)
                             .toStdString());
    writePicture(path, whole);
}

void TForm1::aExportImageExecute() {
    requireChart();
    const QString path = m_dialogs->chooseSaveFile(
        this, QStringLiteral("Export chart image"),
        QStringLiteral("PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf)"),
        exportProposal(QStringLiteral(".png")));
    if (path.isEmpty())
        return;
    // A name of no known format is refused before the question about the chart's size.
    imageFormatFor(path);
    const int magnitude = SpinEdit1->value();
    const ChartPicture whole = picture(wholeChart(), magnitude);
    if (fitsOneImage(whole)) {
        writePicture(path, whole);
        stb->showMessage(QStringLiteral("Exported the chart to ") + path);
        return;
    }
    const int smaller = largestMagnitudeFitting();
    const QString why = QStringLiteral("The whole chart is %1 x %2 pixels at magnitude %3, more "
                                       "than %4 pixels in a direction.")
                            .arg(whole.width())
                            .arg(whole.height())
                            .arg(magnitude)
                            .arg(MaxImageSide);
    switch (m_dialogs->askTooLarge(this, why, smaller)) {
    case TooLargeChoice::SmallerMagnitude:
        writePicture(path, picture(wholeChart(), smaller));
        stb->showMessage(QStringLiteral("Exported the whole chart at magnitude %1 to %2")
                             .arg(smaller)
                             .arg(path));
        break;
    case TooLargeChoice::VisibleOnly:
        writePicture(path, picture(visibleCells(), magnitude));
        stb->showMessage(QStringLiteral("Exported the visible part of the chart to ") + path);
        break;
    case TooLargeChoice::Cancel:
        break;
    }
}

void TForm1::aExportCsvExecute() {
    requireChart();
    const QString path = m_dialogs->chooseSaveFile(this, QStringLiteral("Export columns as CSV"),
                                                   QStringLiteral("CSV files (*.csv)"),
                                                   exportProposal(QStringLiteral(".csv")));
    if (path.isEmpty())
        return;
    const std::string text = columnCsv(FColumns, m_cells.store(), *m_chartScale);
    writeFileAtomically(path, [&](QIODevice& device) {
        device.write(text.data(), static_cast<qint64>(text.size()));
    });
    stb->showMessage(QStringLiteral("Exported the columns to ") + path);
}

void TForm1::aCopyChartExecute() {
    requireChart();
    const QScopedValueRollback painting(m_paintingPicture, true);
    QGuiApplication::clipboard()->setImage(chartImage(picture(visibleCells(), SpinEdit1->value())));
}

// ---- Navigation ----

// The last point's cell is in the last column, on the row of its close.
void TForm1::aGoToLatestExecute() {
    if (!m_chartScale || FColumns.Count() == 0 || FPoints.Count() == 0)
        return;
    const int col = std::min(FColumns.Count(), sg->ColCount()) - 1;
    const auto row = static_cast<int>(std::clamp<std::int64_t>(
        m_chartScale->rowOfPrice(FPoints.GetPoint(FPoints.Count() - 1).Close), 0,
        sg->RowCount() - 1));
    // One spare column right of it, and its row in the middle.
    sg->setTopLeft(col - std::max(1, sg->VisibleColCount()) + 2, row - sg->VisibleRowCount() / 2);
    sg->setCol(col);
    sg->setRow(row);
}

// The cell under the point stays under it: the new top-left cell puts it where the point is,
// as far as the scroll range allows.
void TForm1::zoomAt(int magnitude, QPoint viewportPoint) {
    magnitude = std::clamp(magnitude, MinMagnitude, MaxMagnitude);
    if (magnitude == SpinEdit1->value())
        return;
    const GridGeometry::Cell cell = sg->MouseToCell(viewportPoint);
    SpinEdit1->setValue(magnitude);
    if (cell.col < 0)
        return;
    sg->setTopLeft(cell.col - viewportPoint.x() / magnitude,
                   cell.row - viewportPoint.y() / magnitude);
}

// The keys zoom about the current cell where it is in view, else about the middle of the view.
void TForm1::zoomByKeys(int step) {
    const QRect current = sg->CellRect(sg->Col(), sg->Row());
    const QRect view = sg->viewport()->rect();
    zoomAt(SpinEdit1->value() + step,
           view.contains(current.center()) ? current.center() : view.center());
}

void TForm1::aZoomInExecute() {
    zoomByKeys(1);
}

void TForm1::aZoomOutExecute() {
    zoomByKeys(-1);
}

// The largest magnitude at which every cell fits the view without scroll bars.
void TForm1::aFitChartExecute() {
    const QSize view = sg->maximumViewportSize();
    for (int magnitude = MaxMagnitude; magnitude >= MinMagnitude; --magnitude) {
        if (qint64{sg->ColCount()} * magnitude <= view.width() &&
            qint64{sg->RowCount()} * magnitude <= view.height()) {
            SpinEdit1->setValue(magnitude);
            return;
        }
    }
    stb->showMessage(QStringLiteral("The chart does not fit the window even at magnitude 1"));
}

void TForm1::aHelpExecute() {
    if (!m_helpWindow) {
        m_helpWindow = new QDialog(this);
        m_helpWindow->setObjectName(QStringLiteral("HelpWindow"));
        m_helpWindow->setWindowTitle(QStringLiteral("Borvel keys and controls"));
        auto* layout = new QVBoxLayout(m_helpWindow);
        auto* text = new QLabel(HelpText, m_helpWindow);
        text->setWordWrap(true);
        text->setMinimumWidth(420);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_helpWindow);
        connect(buttons, &QDialogButtonBox::rejected, m_helpWindow, &QDialog::close);
        layout->addWidget(buttons);
    }
    FormDeactivate();
    m_helpWindow->show();
    m_helpWindow->raise();
}

void TForm1::applyParams(const std::optional<QString>& box, const std::optional<QString>& reversal,
                         std::optional<int> magnitude) {
    const auto give = [this](QLineEdit* edit, const QString& text) {
        const ParamCheck check = checkParamText(toCore(text), m_settings);
        if (!check.accepted)
            throw EConvertError(check.message);
        edit->setText(text);
    };
    if (box)
        give(eBox, *box);
    if (reversal)
        give(eReverse, *reversal);
    if (magnitude)
        SpinEdit1->setValue(std::clamp(*magnitude, MinMagnitude, MaxMagnitude));
    aRefresh->trigger();
}

// ---- Files and settings ----

void TForm1::useSettings(QSettings* settings) {
    m_store = settings;
    if (!m_store)
        return;
    m_openFolder = m_store->value(OpenFolderKey).toString();
    m_recentFiles.clear();
    for (const QVariant& entry : m_store->value(RecentFilesKey).toList()) {
        const QByteArray path = entry.toByteArray();
        if (!path.isEmpty() && m_recentFiles.size() < RecentFileCount)
            m_recentFiles << path;
    }
    showRecentFiles();
    m_geometryRestored = restoreGeometry(m_store->value(GeometryKey).toByteArray());
    Splitter1->restoreState(m_store->value(MainSplitterKey).toByteArray());
    bool read = false;
    const int rulerWidth = m_store->value(RulerWidthKey).toInt(&read);
    if (read && rulerWidth > 0 && rulerWidth < Splitter3->width() + 10000) {
        m_rulerWidth = rulerWidth;
        const QList<int> sizes = Splitter3->sizes();
        Splitter3->setSizes(
            {rulerWidth, std::max(0, sizes.value(0) + sizes.value(1) - rulerWidth)});
    }
}

void TForm1::saveWindowSettings() {
    if (!m_store)
        return;
    m_store->setValue(GeometryKey, saveGeometry());
    m_store->setValue(MainSplitterKey, Splitter1->saveState());
    m_store->setValue(RulerWidthKey, m_rulerWidth);
    m_store->sync();
}

void TForm1::rememberRecent(const QByteArray& path) {
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > RecentFileCount)
        m_recentFiles.removeLast();
    showRecentFiles();
}

void TForm1::aClearRecentExecute() {
    m_recentFiles.clear();
    showRecentFiles();
}

// The menu lists the files newest first and is written back to the settings at every change.
void TForm1::showRecentFiles() {
    mRecent->clear();
    int number = 0;
    for (const QByteArray& path : m_recentFiles) {
        QString name = QFile::decodeName(path);
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = mRecent->addAction(QStringLiteral("&%1 %2").arg(++number).arg(name));
        connect(item, &QAction::triggered, this, [this, path] { openFile(path); });
    }
    mRecent->addSeparator();
    mRecent->addAction(aClearRecent);
    mRecent->setEnabled(!m_recentFiles.isEmpty());
    if (m_store) {
        QVariantList entries;
        for (const QByteArray& path : m_recentFiles)
            entries << path;
        m_store->setValue(RecentFilesKey, entries);
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    saveWindowSettings();
    QMainWindow::closeEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile())
        event->acceptProposedAction();
}

// The file opens once the drop is over, so that an error message does not hold up the drag.
void TForm1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    const QByteArray path = localPathOf(urls.front());
    QMetaObject::invokeMethod(
        this, [this, path] { openFile(path); }, Qt::QueuedConnection);
}

// ---- Events ----

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The report copies its selected text with Ctrl+C, as the edits do, before Copy chart.
    if (event->type() == QEvent::ShortcutOverride && watched == Memo1 &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) &&
        Memo1->textCursor().hasSelection()) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::Wheel && sg && watched == sg->viewport()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers().testFlag(Qt::ControlModifier) && wheel->angleDelta().y() != 0) {
            const int step = wheel->angleDelta().y() > 0 ? 1 : -1;
            const QPoint at = wheel->position().toPoint();
            // The zoom replaces the grid, whose viewport is still delivering this event; each
            // step counts from the magnitude that the steps before it left.
            QMetaObject::invokeMethod(
                this,
                [this, step, at] { runHandler(&TForm1::zoomAt, SpinEdit1->value() + step, at); },
                Qt::QueuedConnection);
            return true;
        }
    }
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        ((sg && watched == sg->viewport()) || watched == m_gridRow->parentWidget()))
        checkGridPlace();
    if (event->type() == QEvent::Resize && watched == stb)
        fitAnalysisStatus();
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
    // A remembered geometry stands as it was restored.
    if (m_geometryRestored)
        return;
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
