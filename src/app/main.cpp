// Start-up of the viewer: the application, the main window and the About dialog; an optional
// quote file named on the command line is opened as if it had been picked in the open dialog,
// and followed as it grows when --follow comes before it.

#include "AboutBox.h"
#include "DesktopIdentity.h"
#include "FormatSettings.h"
#include "TForm1.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    // The application takes its own options out of argc and argv; what stays is ours.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Borvel"));
    borvel::setDesktopIdentity();

    const bool follow = argc > 1 && std::strcmp(argv[1], "--follow") == 0;
    const int fileArg = follow ? 2 : 1;
    if (argc > fileArg + 1) {
        std::fputs("usage: borvel [--follow] [quote-file]\n", stderr);
        return 2;
    }

    borvel::QtUserDialogs dialogs;
    borvel::TForm1 form(dialogs, borvel::FormatSettings::fromUserLocale());
    borvel::TAboutBox aboutBox;
    form.setAboutBox(&aboutBox);
    form.followAction()->setChecked(follow);
    form.show();
    // The file's name as the system gave it: the bytes need not be UTF-8, and a text argument
    // would have replaced those that are not.
    if (argc == fileArg + 1)
        form.openFile(QByteArray(argv[fileArg]));
    return QApplication::exec();
}
