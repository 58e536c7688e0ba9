#include "TForm1.h"

#include "AboutBox.h"
#include "AxesView.h"
#include "BoxMethodDialog.h"
#include "ChartExporter.h"
#include "ChartHint.h"
#include "ChartNavigator.h"
#include "ChartParams.h"
#include "ChartStrips.h"
#include "ChartTitle.h"
#include "ColumnBuilder.h"
#include "ControlFilters.h"
#include "Errors.h"
#include "FileFollower.h"
#include "FollowedFile.h"
#include "HintClosingDialogs.h"
#include "ImportQuestion.h"
#include "LayerView.h"
#include "LoadTask.h"
#include "MemoryStream.h"
#include "MessageText.h"
#include "NumberText.h"
#include "OuterSizeFit.h"
#include "PaintBox.h"
#include "ParamFields.h"
#include "PendingOpen.h"
#include "QuoteLoader.h"
#include "StringGrid.h"
#include "UserDialogs.h"
#include "WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace borvel {

namespace {

// The engine works on UTF-8 byte strings, the controls on QString.
std::string toCore(const QString& text) {
    return text.toStdString();
}
QString fromCore(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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
    m_windowSettings = std::make_unique<WindowSettings>(
        *this, form(), [this](const QByteArray& path) { openFile(path); });
    m_exporter = std::make_unique<ChartExporter>(*this, *m_dialogs, *stb, m_settings, m_theme);
    m_navigator = std::make_unique<ChartNavigator>(form());
    m_paramFields = std::make_unique<ParamFields>(*eBox, *eReverse);
    m_layerView = std::make_unique<LayerView>(form(), m_settings, m_theme);
    m_axesView = std::make_unique<AxesView>(form(), m_settings);
    m_chartHint = std::make_unique<ChartHint>(*this, form(), m_theme);
    m_strips = std::make_unique<ChartStrips>(form(), m_settings, m_theme);
    m_outerSize = std::make_unique<OuterSizeFit>(*this);
    // The window starts in the desktop's theme.
    aDark->setChecked(m_theme.dark());
    connectControls();
    setupFollow();
    if (m_theme.dark())
        applyTheme();
}

void TForm1::setAboutBox(TAboutBox* aboutBox) {
    m_aboutBox = aboutBox;
    if (!m_theme.desktopPalette())
        m_aboutBox->setPalette(m_theme.palette());
}

TForm1::~TForm1() {
    // The controls are destroyed after the state their handlers use: cut them off from it first,
    // so that an event, a focus change or a signal on the way out runs no handler: the filters on
    // the controls go, and no signal reaches the window. A load still running is cancelled and
    // waited for.
    m_open.reset();
    destroyHint();
    qDeleteAll(findChildren<ControlFilter*>());
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TForm1::run(const std::function<void()>& body) {
    m_guard.run(this, body);
}

void TForm1::openFile(const QByteArray& path) {
    runHandler(&TForm1::openQuoteFile, path);
}

// ---- Commands ----

void TForm1::Action1Execute() {
    const QByteArray path = m_dialogs->chooseQuoteFile(this, m_windowSettings->openFolder());
    if (path.isEmpty())
        return;
    m_windowSettings->setOpenFolder(QFileInfo(QFile::decodeName(path)).absolutePath());
    openQuoteFile(path);
}

// The path stays the bytes the system gave all the way to the file: a name that is not UTF-8
// would not survive a round trip through text. Only the caption shows it as text, with
// replacement characters for such bytes.
void TForm1::openQuoteFile(const QByteArray& path) {
    // One load at a time: the commands that start another wait until it ends.
    if (m_open)
        return;
    const std::optional<ImportChoices> choices = chooseImport(path);
    if (!choices)
        return;
    FPoints.Clear();
    FColumns.Clear();
    forgetChartLinks();
    m_chart = ChartState();
    m_chart.threads = m_threads;
    m_follower->setFile(nullptr);
    startLoad(path, *choices);
}

// A file whose reading leaves its layout open is asked about before the window lets go of its
// chart, so that a cancel leaves the window as it was. The user's choice for a file is taken
// again without asking, as long as it reads the file, and stays remembered as the newest.
std::optional<ImportChoices> TForm1::chooseImport(const QByteArray& path) {
    const std::optional<ImportChoices> remembered = m_windowSettings->importChoices(path);
    const ImportChoices start = remembered.value_or(ImportChoices{});
    const ImportQuestion question = ImportQuestion::ofFile(path.toStdString(), m_settings);
    std::optional<ImportChoices> answer = start;
    if (question.needsAsking(remembered))
        answer = m_dialogs->chooseImport(this, question, start);
    else if (!remembered)
        return answer;
    if (answer)
        m_windowSettings->rememberImport(path, *answer);
    return answer;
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
    m_layerView->showStatus(text);
}

void TForm1::aRefreshExecute() {
    m_chartHint->clear();
    if (!ReadParams())
        return;
    BuildChart();
    pb->update();
}

// OK applies the method at once.
void TForm1::aBoxMethodExecute() {
    FormDeactivate();
    BoxMethodDialog dialog(m_method, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_method = dialog.method();
    m_windowSettings->rememberBoxMethod(m_method);
    aRefresh->trigger();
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
    m_navigator->magnitudeChosen();
    sg->setDefaultColWidth(SpinEdit1->value());
    sg->setDefaultRowHeight(SpinEdit1->value());
    aRefresh->trigger();
}

// ---- Open on a worker thread ----

void TForm1::startLoad(const QByteArray& path, const ImportChoices& choices) {
    // Exit and About touch no points and stay usable while the file is read.
    m_open = std::make_unique<PendingOpen>(
        PendingOpen::View{*this, *stb, *m_loadBar, {aExit, aAbout}, {GroupBox1}}, path, m_settings,
        choices, m_threads, m_loadHook);
    connect(m_open.get(), &PendingOpen::finished, this,
            [this] { runHandler(&TForm1::loadFinished); });
    if (m_open->start())
        loadFinished();
}

// The rest of Open, once the file is read: the proposal, the report, the caption and Refresh.
// A load that failed or was cancelled leaves the points it read, with the reset statistics, and
// the window as it was; a failure goes on to the error dialog.
void TForm1::loadFinished() {
    std::unique_ptr<PendingOpen> open = std::move(m_open);
    open->endProgress();
    LoadTask& task = open->task();
    FPoints = std::move(task.points());
    const QByteArray path = open->path();
    if (task.cancelRequested()) {
        FPoints.resetStats();
        return;
    }
    if (task.error()) {
        // A file that failed is followed all the same: its next change opens it again.
        followFile(task, path, false);
        std::rethrow_exception(task.error());
    }
    ProposeParams();
    ReadParams();
    ShowStats();
    setWindowTitle(QStringLiteral("Borvel file: ") + QFile::decodeName(fileNameOf(path)));
    followFile(task, path, true);
    const LoadOutcome loaded = task.outcome();
    m_prebuilt = task.takeChart();
    open.reset();
    aRefresh->trigger();
    m_prebuilt.reset();
    showOpeningPlace();
    // The status bar keeps what was read: the layout of a file in another layout, or why a
    // file gave no quotes.
    if (!loaded.warning.empty())
        stb->showMessage(fromCore(displayMessage(loaded.warning)));
    else if (loaded.layout)
        stb->showMessage(QStringLiteral("Layout: ") + fromCore(describeLayout(*loaded.layout)));
    m_windowSettings->rememberRecent(path);
    m_chartFile = QFile::decodeName(path);
    m_instrument = instrumentName(loaded.layout, fileNameOf(path).toStdString());
}

void TForm1::waitForLoad() {
    if (!m_open)
        return;
    m_open->task().wait();
    runHandler(&TForm1::loadFinished);
}

// ---- Follow mode ----

void TForm1::setupFollow() {
    m_follower = new FileFollower(this);
    connect(aFollow, &QAction::toggled, this, [this](bool on) { m_follower->setActive(on); });
    connect(m_follower, &FileFollower::linesAdded, this,
            [this](const QByteArray& lines) { runHandler(&TForm1::followLinesAdded, lines); });
    connect(m_follower, &FileFollower::reopenNeeded, this,
            [this] { runHandler(&TForm1::followReopen); });
    // Said in the status bar, not a dialog: the following goes on and opens the file once the
    // path names one again.
    connect(m_follower, &FileFollower::notAFile, this, [this] {
        stb->showMessage(
            fromCore(displayMessage(notRegularFileMessage(m_followedPath.toStdString()))));
    });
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
        showBuiltParams();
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
    m_paramFields->setBoxText(fromCore(proposal.box));
    m_paramFields->setReversalText(fromCore(proposal.reversal));
}

bool TForm1::ReadParams() {
    const ParamTexts texts = paramTexts();
    return borvel::ReadParams(texts.box, texts.reversal, FBox, FReversal, m_settings);
}

void TForm1::ShowStats() {
    Memo1->clear();
    ReadParams();
    writeReport();
}

// The report of the points with the box and reversal of the chart: those last read, or those a
// box method built with (as the edits show them).
void TForm1::writeReport() {
    Memo1->clear();
    const double box = methodBox().value_or(FBox);
    const double reversal = m_chart.method && m_chart.method->reversalInBoxes()
                                ? m_chart.method->reversalBoxCount()
                                : FReversal;
    for (const std::string& line : statsReport(FPoints, box, reversal, m_settings))
        Memo1->appendPlainText(fromCore(line));
}

// A method's boxes may differ from row to row: the edits show that of the chart's first row.
std::optional<double> TForm1::methodBox() const {
    if (!m_chart.method || m_chart.method->box == BoxMethod::Fixed || !m_chartScale ||
        m_chartScale->rowCount() < 2)
        return std::nullopt;
    return storeDouble(fabsl(m_chartScale->levelOfRow(0) - m_chartScale->levelOfRow(1)));
}

// The edits and the report show what the chart was built with.
void TForm1::showBuiltParams() {
    const std::optional<double> box = methodBox();
    m_paramFields->showBox(box ? std::optional(fromCore(formatFixed3(*box, m_settings)))
                               : std::nullopt);
    m_paramFields->showReversal(
        m_chart.method && m_chart.method->reversalInBoxes()
            ? std::optional(QString::number(m_chart.method->reversalBoxCount()))
            : std::nullopt);
    writeReport();
}

void TForm1::eBoxExit() {
    checkParamEdit(eBox, FBox);
}

void TForm1::eReverseExit() {
    checkParamEdit(eReverse, FReversal);
}

bool TForm1::checkParamEdit(QLineEdit* edit, double& field) {
    // An edit that shows what a method built with holds no text of the user's to check.
    if (edit->isReadOnly())
        return true;
    const ParamCheck check = checkParamText(toCore(edit->text()), m_settings);
    if (check.accepted) {
        field = check.value;
        return true;
    }
    // Giving the focus back takes it from the control the user went to; that is no exit of its own.
    m_editExits->whileChecking([&, this] {
        m_dialogs->showMessage(this, shortenedMessage(fromCore(check.message)));
        edit->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

// ---- Chart ----

void TForm1::BuildChart() {
    const BusyIndicator busy(*stb);
    ShowStats();
    forgetAnalysis();
    // The objective's tick goes with the old chart, and the new one's comes with the build.
    const auto rulers = qScopeGuard([this] { updateObjectiveRulers(); });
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
    showBuiltParams();
    fitRulersToCloses();
    scheduleHoverRefresh();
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

// The user's texts of the edits, which the exact counting of a method reads beside the values.
ParamTexts TForm1::paramTexts() const {
    return {toCore(m_paramFields->boxText()), toCore(m_paramFields->reversalText())};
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

// The scale whose level of the hovered row the hint and the rulers show: every chart's while the
// axes are on, otherwise that of rows with levels of their own.
const PriceScale* TForm1::rowLevelScale() const {
    return m_axesView->axesShown() ? m_chartScale.get() : m_methodScale.get();
}

// The hint, and the level of the hovered row after its lines.
QString TForm1::withRowLevel(const QString& hint) const {
    const PriceScale* scale = rowLevelScale();
    if (!scale || hint.isEmpty())
        return hint;
    return hintWithLevel(hint, scale->levelOfRow(sg->Row()), m_settings);
}

void TForm1::paintRowLevelIn(QPainter& painter, int stripWidth) const {
    const PriceScale* scale = rowLevelScale();
    if (scale && FCrossY > -1000)
        paintRowLevel(painter, stripWidth, FCrossY, scale->levelOfRow(sg->Row()), m_settings,
                      colors().ground);
}

// At each build the rulers are made wide enough for the series' closes.
void TForm1::fitRulersToCloses() {
    m_strips->fitRulersToCloses(m_windowSettings->rulerWidth(), FPoints);
}

void TForm1::aHelpExecute() {
    FormDeactivate();
    m_helpWindow->show();
    m_helpWindow->raise();
}

void TForm1::applyParams(const std::optional<QString>& box, const std::optional<QString>& reversal,
                         std::optional<int> magnitude) {
    const auto give = [this](const QString& text, const auto& set) {
        const ParamCheck check = checkParamText(toCore(text), m_settings);
        if (!check.accepted)
            throw EConvertError(check.message);
        set(text);
    };
    if (box)
        give(*box, [this](const QString& text) { m_paramFields->setBoxText(text); });
    if (reversal)
        give(*reversal, [this](const QString& text) { m_paramFields->setReversalText(text); });
    if (magnitude)
        SpinEdit1->setValue(std::clamp(*magnitude, MinMagnitude, MaxMagnitude));
    aRefresh->trigger();
    showOpeningPlace();
}

// A box or a reversal given for this run charts by the fixed box, whatever method is remembered:
// the chart is the one the command line names.
void TForm1::applyStartParams(const std::optional<QString>& box,
                              const std::optional<QString>& reversal,
                              std::optional<int> magnitude) {
    m_windowSettings->forThisRunOnly([&, this] {
        if (box || reversal)
            m_method = ChartMethod();
        applyParams(box, reversal, magnitude);
    });
}

// ---- Files and settings ----

void TForm1::useSettings(QSettings* settings) {
    m_windowSettings->use(settings);
    if (m_windowSettings->boxMethod())
        m_method = *m_windowSettings->boxMethod();
}

void TForm1::aClearRecentExecute() {
    m_windowSettings->clearRecent();
}

void TForm1::closeEvent(QCloseEvent* event) {
    m_windowSettings->save();
    QMainWindow::closeEvent(event);
}

// ---- Window events ----

bool TForm1::event(QEvent* event) {
    // Switching to another program leaves the hint; another window of ours takes it away.
    if (event->type() == QEvent::WindowDeactivate && anotherWindowOfOursActive())
        runHandler(&TForm1::FormDeactivate);
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        m_outerSize->refit(m_windowSettings->geometryRestored());
        break;
    default:
        break;
    }
    return handled;
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    m_outerSize->fit(m_windowSettings->geometryRestored());
}

} // namespace borvel
