// Start-up of the viewer: the application, the main window and the About dialog; an optional
// quote file named on the command line is opened as if it had been picked in the open dialog.

#include "AboutBox.h"
#include "FormatSettings.h"
#include "TForm1.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Borvel"));

    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 2) {
        std::fputs("usage: borvel [quote-file]\n", stderr);
        return 2;
    }

    borvel::QtUserDialogs dialogs;
    borvel::TForm1 form(dialogs, borvel::FormatSettings::fromUserLocale());
    borvel::TAboutBox aboutBox;
    form.setAboutBox(&aboutBox);
    form.show();
    if (arguments.size() == 2)
        form.openFile(arguments.at(1));
    return QApplication::exec();
}
