#pragma once
// The main window: menu, parameter panel and report, the chart grid with its strips, the commands
// that load a quote file and build its chart, and the hover hints over the chart. Its handlers
// are in TForm1.cpp (commands, Open, follow, parameters, build), TForm1Bindings.cpp (the
// controls bound to them) and TForm1Chart.cpp (the chart on screen: paint, hover, export, moves).

#include "AnalysisLayers.h"
#include "ChartAnalysis.h"
#include "ChartCells.h"
#include "ChartMethod.h"
#include "ChartParams.h"
#include "ChartState.h"
#include "ChartTheme.h"
#include "ErrorDialog.h"
#include "FormatSettings.h"
#include "GridGeometry.h"
#include "ImportChoices.h"
#include "MainForm.h"
#include "PriceScale.h"
#include "TFList.h"
#include "WindowSettings.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

class QLineEdit;
class QPainter;
class QSettings;

namespace borvel {

class ChartExporter;
class ChartHint;
class ChartNavigator;
class AxesView;
class ChartStrips;
class EditExits;
struct ExportSource;
class FileFollower;
class HintWindow;
class LayerView;
class LoadProgressBar;
class LoadTask;
class OuterSizeFit;
class ParamFields;
class PendingOpen;
class PaintBox;
struct PrebuiltChart;
class StringGrid;
class TAboutBox;
class UserDialogs;
struct StripHover;

// The window holds the behaviour; its controls come from the form it derives from.
class TForm1 : public QMainWindow, private MainForm {
    Q_OBJECT
public:
    // dialogs answers the open dialog and shows the messages; settings give the number separators.
    TForm1(UserDialogs& dialogs, FormatSettings settings, QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialog that aAbout shows, in the window's theme; start-up creates it after the window.
    void setAboutBox(TAboutBox* aboutBox);
    // The most threads that the loads, builds and analyses use (1 until start-up sets it).
    void setThreads(unsigned threads) noexcept {
        m_threads = threads;
        m_chart.threads = threads;
    }

    // Opens a quote file as if it had been picked in the open dialog; errors reach the error
    // dialog. The path is as the system names the file: bytes, not necessarily UTF-8.
    void openFile(const QByteArray& path);

    // True while a file is being read; the commands wait meanwhile.
    bool loading() const { return m_open != nullptr; }
    // The progress bar of a long load, in the status bar.
    LoadProgressBar* loadProgressBar() const { return m_loadBar; }
    // For tests: what every later load runs at each report of its progress, on its own thread.
    void setLoadProgressHook(std::function<void(std::uint64_t done)> hook) {
        m_loadHook = std::move(hook);
    }

    // File > Follow file, checked: the open file's growth extends the chart.
    QAction* followAction() const { return aFollow; }
    FileFollower* follower() const { return m_follower; }
    // Ends the load in progress, if any, on this thread, as its end would: what a caller that
    // needs the loaded file (the command line's parameters and export) does after openFile.
    void waitForLoad();

    // The settings the window remembers between runs in (the recent files, the open dialog's
    // folder, the geometry, the splitters, the magnitude, the View switches and the box
    // method): read now, written as they change and at close.
    // Without settings the window remembers nothing. A value that does not read leaves the
    // form's default.
    void useSettings(QSettings* settings);
    QList<QByteArray> recentFiles() const { return m_windowSettings->recentFiles(); }

    // Gives the chart parameters as if typed into BOX, REVERSAL and Magnitude (those that are
    // set) and refreshes. A text that the edits refuse raises its EConvertError. They finish the
    // opening of the file given with them: the chart then opens where Open puts it.
    void applyParams(const std::optional<QString>& box, const std::optional<QString>& reversal,
                     std::optional<int> magnitude);
    // The parameters of the command line: as applyParams, for this run only. They are not
    // remembered, and a box or a reversal charts by the fixed box whatever method is remembered.
    void applyStartParams(const std::optional<QString>& box, const std::optional<QString>& reversal,
                          std::optional<int> magnitude);
    // The line above the exported and printed pictures of the chart (see chartTitle in the core):
    // the instrument, the box and reversal as the edits show them, the method and the points'
    // range; empty without a chart.
    QString chartTitle() const;
    // Writes the picture of the whole chart into path (PNG, SVG or PDF by its suffix). A chart
    // too large for one image, or none at all, raises EFileError, as a failed write does.
    void exportChartImage(const QString& path);

    // The window state.
    const HintWindow* hintWnd() const;
    const TFList& points() const { return FPoints; }
    const ColumnList& columns() const { return FColumns; }
    double box() const { return FBox; }
    double reversal() const { return FReversal; }
    std::int32_t crossX() const { return FCrossX; }
    std::int32_t crossY() const { return FCrossY; }
    const TFPoint* hotPoint() const { return FHotPoint; }
    const ColumnRecord* hotColumn() const { return FHotColumn; }
    QString Hint() const;
    StringGrid* grid() const { return sg; }
    const ChartCells& cells() const { return m_cells; }
    // The analysis of the chart shown, made at every build; none without a chart.
    // The analysis of the chart shown; nullptr while there is none.
    const ChartAnalysis* analysis() const noexcept { return m_chart.analysis.result(); }
    // The volume at price of the chart shown, counted and grown with it.
    const VolumeAtPrice& volumes() const noexcept { return m_chart.volumes; }
    // The layers that the View menu shows; setting them checks its items.
    AnalysisLayers layers() const;
    void setLayers(const AnalysisLayers& layers);
    const ChartMethod& chartMethod() const { return m_method; }

    // Commands and event handlers, as the controls are bound to them.
    void Action1Execute();
    void aRefreshExecute();
    void aBoxMethodExecute();
    void aExitExecute();
    void aAboutExecute();
    void SpinEdit1Change();
    void eBoxExit();
    void eReverseExit();
    void sgDrawCell(QPainter& painter, int ACol, int ARow, const QRect& Rect,
                    std::string_view text);
    void sgMouseMove(int X, int Y);
    void sgTopLeftChanged();
    void sgPaintLayers(QPainter& painter, const GridGeometry& geometry);
    void layersToggled();
    // The volume layer also ends the hovered cell's hint with its row's volume, or no more.
    void volumesToggled();
    void axesToggled();
    void pbPaint(QPainter& painter);
    void pb1Paint(QPainter& painter);
    void pbcPaint(QPainter& painter);
    void pbc1Paint(QPainter& painter);
    void Timer1Timer();
    void Memo1MouseMove();
    void FormDeactivate();
    void aExportImageExecute();
    void aExportCsvExecute();
    void aCopyChartExecute();
    void aPrintExecute();
    void aGoToLatestExecute();
    void aZoomInExecute();
    void aZoomOutExecute();
    void aFitChartExecute();
    void aHelpExecute();
    void aClearRecentExecute();
    void sgCurrentCellKeyed();
    void aDarkToggled();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls, for the parts of the window that work on them.
    const MainForm& form() const { return *this; }
    // Binds the controls of the form to their handlers.
    void connectControls();
    void connectPaintBox(PaintBox* box, void (TForm1::*paint)(QPainter&));
    void connectGrid(StringGrid* grid);
    void connectMagnitude();
    StringGrid* createGrid(int cellSize);
    void watchGrid();
    void fitRulersToCloses();
    // Where a chart just opened shows: at its latest columns with View > Start at latest on,
    // else at its first corner, as every build does.
    void showOpeningPlace();

    // Runs a handler body; an error that leaves it goes to the error dialog.
    void run(const std::function<void()>& body);
    // Calls method with args under run.
    template <class... Params, class... Args>
    void runHandler(void (TForm1::*method)(Params...), Args&&... args);
    // The slot that runs method with the arguments it is given, as runHandler does.
    template <class... Params> auto handler(void (TForm1::*method)(Params...));

    void openQuoteFile(const QByteArray& path);
    // How to read the file's layout: the remembered choice, or the one the import preview gives
    // where the reading leaves it open; none when the user cancelled.
    std::optional<ImportChoices> chooseImport(const QByteArray& path);
    // Open reads the file on a thread of its own, so that the window stays alive meanwhile.
    void startLoad(const QByteArray& path, const ImportChoices& choices);
    void loadFinished();
    // Follow mode: the lines the open file grows by extend the points and the chart.
    void setupFollow();
    void followFile(const LoadTask& task, const QByteArray& path, bool loaded);
    void followLinesAdded(const QByteArray& lines);
    void followReopen();
    void ProposeParams();
    bool ReadParams();
    void ShowStats();
    void writeReport();
    void BuildChart();
    void buildFixedChart(CellStore& chart, PrebuiltChart* built);
    void buildChartBy(const std::optional<ChartMethod>& method, CellStore& chart);
    ParamTexts paramTexts() const;
    void showChartState();
    void showBuiltParams();
    std::optional<double> methodBox() const;
    void rebuildByMethod();
    const PriceScale* rowLevelScale() const;
    QString withRowLevel(const QString& hint) const;
    void paintRowLevelIn(QPainter& painter, int stripWidth) const;
    void forgetChartLinks();
    void forgetAnalysis();
    void showAnalysisStatus(const QString& text);
    void updateObjectiveRulers();
    bool checkParamEdit(QLineEdit* edit, double& field);

    QString CellHint() const;
    void hoverCell(GridGeometry::Cell cell);
    // A cell is hovered: the cross-hair stands in the rulers and strips.
    bool hovering() const { return FCrossX > -1000; }
    void scheduleHoverRefresh();
    void refreshHover();
    void clearHover();
    void destroyHint();
    bool anotherWindowOfOursActive() const;
    void invalidateStrips();
    StripHover hover() const;
    // The top edge of the hovered cell in grid pixels, where the cross-hair runs; none without one.
    std::optional<int> hoveredRowY() const;

    // Every widget of the window, and its hint and dialogs, take the theme's palette and colours.
    void applyTheme();
    const ChartColors& colors() const { return m_theme.colors(); }
    // The grid's own colours and the overview's, of the theme.
    void colorGrid(StringGrid* grid) const;

    // The chart as the exports read it now.
    ExportSource exportSource() const;

    FormatSettings m_settings;
    ChartTheme m_theme;
    std::unique_ptr<UserDialogs> m_dialogs; // the caller's dialogs, closing the hint first
    CommandGuard m_guard;
    TAboutBox* m_aboutBox = nullptr;
    EditExits* m_editExits = nullptr;
    bool m_magnitudeTyped = false; // a typed change of the spin edit's text is on its way
    bool m_hoverRefreshPending = false;
    // The pieces the window hands its concerns to, each working on the form's controls.
    std::unique_ptr<WindowSettings> m_windowSettings;
    std::unique_ptr<ChartExporter> m_exporter;
    std::unique_ptr<ChartNavigator> m_navigator;
    std::unique_ptr<LayerView> m_layerView;
    std::unique_ptr<AxesView> m_axesView;
    std::unique_ptr<ChartHint> m_chartHint;
    std::unique_ptr<ChartStrips> m_strips;
    std::unique_ptr<OuterSizeFit> m_outerSize;
    std::unique_ptr<ParamFields> m_paramFields;

    // State of the window.
    TFList FPoints;
    double FReversal = 0.0;
    double FBox = 0.0;
    std::int32_t FCrossX = -1000;
    std::int32_t FCrossY = -1000;
    const TFPoint* FHotPoint = nullptr;
    ColumnList FColumns;
    const ColumnRecord* FHotColumn = nullptr;
    // The cells of the chart, which every new grid shows; their links index FPoints.
    ChartCells m_cells;
    // The chart's state beside its cells: its scale, analysis and kept build.
    ChartState m_chart;
    unsigned m_threads = 1;

    // The Open whose file is being read, and what shows it.
    std::unique_ptr<PendingOpen> m_open;
    std::function<void(std::uint64_t)> m_loadHook;

    // The chart the load built for its proposal, until the Refresh after it takes it, and what
    // follows the file.
    std::unique_ptr<PrebuiltChart> m_prebuilt;
    FileFollower* m_follower = nullptr;
    QByteArray m_followedPath;

    // The price scale of the chart on screen, set by every build that made one.
    std::shared_ptr<const PriceScale> m_chartScale;
    QString m_chartFile;      // the quote file last opened
    std::string m_instrument; // what the quote file last opened holds, for the title
    // The way Refresh counts the chart and the rows it built when not by the default method; the
    // form's m_methodLabel notes that method in the status bar.
    ChartMethod m_method;
    std::shared_ptr<const PriceScale> m_methodScale;
};

template <class... Params, class... Args>
void TForm1::runHandler(void (TForm1::*method)(Params...), Args&&... args) {
    // Some handlers run for every visible cell at every paint: a body that holds a reference
    // alone fits the function object's own storage and allocates nothing.
    const auto call = [&, this] { (this->*method)(std::forward<Args>(args)...); };
    run([&call] { call(); });
}

} // namespace borvel
