#pragma once
// The About dialog: the program's name and notice, closed with its OK button or the Enter key.

#include <QDialog>

namespace borvel {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

} // namespace borvel
