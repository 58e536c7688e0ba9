/*
 * Gives the whole application its desktop entry name and default window icon.
 */
#include "DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>

namespace borvel {

void setDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QStringLiteral("org.borvel.Borvel"));
    QIcon icon;
    // Both sizes join one icon, so Qt can pick the closer fit.
    icon.addFile(QStringLiteral(":/icons/borvel-48.png"));
    icon.addFile(QStringLiteral(":/icons/borvel-256.png"));
    QGuiApplication::setWindowIcon(icon);
}

} // namespace borvel
