// Start-up of the viewer: the application, the main window and the About dialog; an optional
// quote file named on the command line is opened as if it had been picked in the open dialog.

#include "AboutBox.h"
#include "DesktopIdentity.h"
#include "FormatSettings.h"
#include "TForm1.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>

int main(int argc, char* argv[]) {
    // The application takes its own options out of argc and argv; what stays is ours.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Borvel"));
    borvel::setDesktopIdentity();

    if (argc > 2) {
        std::fputs("usage: borvel [quote-file]\n", stderr);
        return 2;
    }

    borvel::QtUserDialogs dialogs;
    borvel::TForm1 form(dialogs, borvel::FormatSettings::fromUserLocale());
    borvel::TAboutBox aboutBox;
    form.setAboutBox(&aboutBox);
    form.show();
    // The file's name as the system gave it: the bytes need not be UTF-8, and a text argument
    // would have replaced those that are not.
    if (argc == 2)
        form.openFile(QByteArray(argv[1]));
    return QApplication::exec();
}
