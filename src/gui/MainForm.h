#pragma once
// The main window's form: its controls with their names, places, sizes, fonts, colours and tab
// order, made on the window as the form gives them. The window adds the behaviour.

#include "CursorImage.h"

#include <QSize>

class QAction;
class QDialog;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTimer;
class QWidget;

namespace borvel {

class LoadProgressBar;
class PaintBox;
class StringGrid;

// The size of the window with its frame, and the start width of the left ruler.
inline constexpr QSize FormOuterSize{696, 480};
inline constexpr int LeftRulerWidth = 73;
// The cell sizes in pixels that the magnitude spin edit offers.
inline constexpr int MinMagnitude = 1;
inline constexpr int MaxMagnitude = 12;

// The controls of the form; the window that owns them derives from it, so that its handlers name
// the controls as the form does.
class MainForm {
public:
    // Makes the controls on window, their owner.
    void setupUi(QMainWindow* window);

    // A new chart grid in the place of the grid, between Splitter3 and pbc1, with the settings of
    // every new grid: no frame, the grid colour, the cross cursor and cells of cellSize pixels.
    // The grid before it must be gone.
    StringGrid* addGrid(int cellSize);

    // The cross cursor of the grid, whose image the hint placement measures.
    const MonochromeCursor m_crossCursor = MonochromeCursor::cross();

    QAction* Action1 = nullptr;
    QAction* aFollow = nullptr; // File > Follow file, checkable
    QAction* aRefresh = nullptr;
    QAction* aBoxMethod = nullptr;
    QAction* aExit = nullptr;
    QAction* aAbout = nullptr;
    // Export, navigation and help, beside the form's own commands.
    QAction* aExportImage = nullptr;
    QAction* aExportCsv = nullptr;
    QAction* aPrint = nullptr; // File > Print..., with a preview
    QAction* aCopyChart = nullptr;
    QAction* aGoToLatest = nullptr;
    QAction* aZoomIn = nullptr;
    QAction* aZoomOut = nullptr;
    QAction* aFitChart = nullptr;
    QAction* aStartAtLatest = nullptr; // View > Start at latest, checkable, on at the start
    QAction* aHelp = nullptr;
    QAction* aClearRecent = nullptr;
    QMenu* mRecent = nullptr; // File > Recent files
    // The analysis layers of the View menu: checkable, all on at the start.
    QAction* aSignals = nullptr;
    QAction* aTrendLines = nullptr;
    QAction* aObjectives = nullptr;
    QAction* aMonthMarkers = nullptr;
    // The volume at price over the grid's right edge: checkable, off at the start.
    QAction* aVolumeAtPrice = nullptr;
    QAction* aDark = nullptr; // View > Dark, checkable: the dark theme
    // The price and date axes, and the marks as X and O glyphs: checkable, off at the start.
    QAction* aAxes = nullptr;
    QAction* aXOMarks = nullptr;
    QMenuBar* ActionMainMenuBar1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QFrame* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* eBox = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* eReverse = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label3 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QFrame* Panel3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QFrame* Panel2 = nullptr;
    PaintBox* pb1 = nullptr;
    PaintBox* pb = nullptr;
    PaintBox* pbc = nullptr;
    QSplitter* Splitter3 = nullptr;
    PaintBox* pbc1 = nullptr;
    QHBoxLayout* m_gridRow = nullptr; // the grid and pbc1, right of Splitter3
    StringGrid* sg = nullptr;
    QStatusBar* stb = nullptr;
    QLabel* stbAnalysis = nullptr;   // the analysis' status line, at the right of the status bar
    QLabel* m_methodLabel = nullptr; // the note of the method a chart is built by, while it has one
    QLabel* m_overviewLabel = nullptr;    // the overview's scale, while the grid shows it
    LoadProgressBar* m_loadBar = nullptr; // the progress of a long load, while it runs
    QDialog* m_helpWindow = nullptr;      // Help > Keys and controls, hidden until asked for
    QTimer* Timer1 = nullptr;

private:
    void createActions(QMainWindow* window);
    void createMenu(QMainWindow* window);
    void createLayerActions(QMainWindow* window);
    void createStatusWidgets();
    void createHelpWindow(QMainWindow* window);
    void createSidePanel(QSplitter* splitter);
    void createChartArea(QSplitter* splitter);
};

} // namespace borvel
