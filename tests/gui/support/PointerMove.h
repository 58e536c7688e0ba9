#pragma once
// Moves the pointer for a test and waits for the move: a real X server delivers it later, and
// a move to where the pointer already stands delivers nothing at all.

#include <QPoint>

class QWidget;

// Moves the pointer to at in widget's pixels (its centre when at is null), first off that place
// when the pointer stands there already, and waits until the move has reached the window. True
// when it arrived.
bool movePointer(QWidget* widget, QPoint at = QPoint());
