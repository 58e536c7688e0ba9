#pragma once
// Chart > Box method...: the way the next Refresh counts the chart (box method and its
// parameter, reversal in boxes, prices read, one-step-back, exact counting); and what the window
// shows of a method that is not the default: its name in the status bar and each row's level.

#include "ChartMethod.h"
#include "Extended.h"
#include "FormatSettings.h"

#include <QDialog>
#include <QPainter>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace borvel {

class BoxMethodDialog : public QDialog {
    Q_OBJECT
public:
    explicit BoxMethodDialog(const ChartMethod& method, QWidget* parent = nullptr);

    // The method as the controls give it.
    ChartMethod method() const;

private:
    // Only the chosen method's own parameter can be edited.
    void enableParameters();

    QComboBox* m_box = nullptr;
    QLineEdit* m_percent = nullptr;
    QSpinBox* m_atrPeriod = nullptr;
    QCheckBox* m_inBoxes = nullptr;
    QSpinBox* m_reversalBoxes = nullptr;
    QComboBox* m_price = nullptr;
    QCheckBox* m_oneStepBack = nullptr;
    QCheckBox* m_exact = nullptr;
};

// "Box method: percent 1%, reversal 3 boxes", or empty for the default method.
QString methodStatusText(const ChartMethod& method);

// The level of a row as the hint writes it, "Level: " and "%.3n"; and the hint with that line
// added.
QString rowLevelText(Extended level, const FormatSettings& settings);
QString hintWithLevel(const QString& hint, Extended level, const FormatSettings& settings);

// The row's level ("%.3n") in a side strip of the given width, right-aligned just above the
// cross-hair line at y, as the close sits just below it, on a box of the strip's ground.
void paintRowLevel(QPainter& painter, int stripWidth, int y, Extended level,
                   const FormatSettings& settings, const QColor& ground = Qt::white);

} // namespace borvel
