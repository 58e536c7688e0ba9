#include "WindowSettings.h"

#include "MainForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace borvel {

namespace {

constexpr qsizetype RecentFileCount = 8;

// The keys of the remembered settings.
const QString RecentFilesKey = QStringLiteral("recentFiles");
const QString OpenFolderKey = QStringLiteral("openFolder");
const QString GeometryKey = QStringLiteral("window/geometry");
const QString MainSplitterKey = QStringLiteral("window/mainSplitter");
const QString RulerWidthKey = QStringLiteral("window/rulerWidth");
const QString StartAtLatestKey = QStringLiteral("view/startAtLatest");

// The path as the system names the file from anywhere: absolute, without links, "." or "..", so
// that a later run in another folder opens it, and each file has one entry. The bytes stay the
// system's (a name that is not UTF-8 would not survive text); a file gone meanwhile keeps its
// path made absolute.
QByteArray canonicalPath(const QByteArray& path) {
    if (char* resolved = ::realpath(path.constData(), nullptr)) {
        QByteArray canonical(resolved);
        std::free(resolved);
        return canonical;
    }
    if (path.startsWith('/'))
        return path;
    return QFile::encodeName(QDir::currentPath()) + '/' + path;
}

} // namespace

QString unusableSettingsReason() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString organization = QCoreApplication::organizationName();
    // The application's own file, and the one of its organization that it falls back on.
    for (const QString& name : {organization + QLatin1Char('/') +
                                    QCoreApplication::applicationName() + QStringLiteral(".conf"),
                                organization + QStringLiteral(".conf")}) {
        const QFileInfo file(folder + QLatin1Char('/') + name);
        if (file.exists() && !file.isFile())
            return QStringLiteral("The settings file %1 is not a regular file: the window starts "
                                  "with its defaults and remembers nothing")
                .arg(file.filePath());
    }
    return {};
}

WindowSettings::WindowSettings(QMainWindow& window, const MainForm& form,
                               std::function<void(const QByteArray&)> open)
    : m_window(window), m_form(form), m_open(std::move(open)), m_rulerWidth(LeftRulerWidth) {
    connect(m_form.Splitter3, &QSplitter::splitterMoved, this,
            [this](int pos) { m_rulerWidth = pos; });
    connect(m_form.aStartAtLatest, &QAction::toggled, this, [this](bool on) {
        if (m_store)
            m_store->setValue(StartAtLatestKey, on);
    });
    showRecentFiles();
}

void WindowSettings::use(QSettings* store) {
    m_store = store;
    if (!m_store)
        return;
    m_openFolder = m_store->value(OpenFolderKey).toString();
    m_recentFiles.clear();
    for (const QVariant& entry : m_store->value(RecentFilesKey).toList()) {
        const QByteArray path = entry.toByteArray();
        if (!path.isEmpty() && m_recentFiles.size() < RecentFileCount)
            m_recentFiles << path;
    }
    showRecentFiles();
    restoreStartAtLatest();
    m_geometryRestored = m_window.restoreGeometry(m_store->value(GeometryKey).toByteArray());
    m_form.Splitter1->restoreState(m_store->value(MainSplitterKey).toByteArray());
    restoreRulerWidth();
}

// A width beyond any screen is no width the user dragged.
void WindowSettings::restoreRulerWidth() {
    bool read = false;
    const int rulerWidth = m_store->value(RulerWidthKey).toInt(&read);
    QSplitter* splitter = m_form.Splitter3;
    if (!read || rulerWidth <= 0 || rulerWidth >= splitter->width() + 10000)
        return;
    m_rulerWidth = rulerWidth;
    const QList<int> sizes = splitter->sizes();
    splitter->setSizes({rulerWidth, std::max(0, sizes.value(0) + sizes.value(1) - rulerWidth)});
}

// The store writes a switch as "true" or "false"; any other text is no choice of the user's.
void WindowSettings::restoreStartAtLatest() {
    const QString value = m_store->value(StartAtLatestKey).toString();
    if (value == QLatin1String("true") || value == QLatin1String("false"))
        m_form.aStartAtLatest->setChecked(value == QLatin1String("true"));
}

void WindowSettings::save() {
    if (!m_store)
        return;
    m_store->setValue(GeometryKey, m_window.saveGeometry());
    m_store->setValue(MainSplitterKey, m_form.Splitter1->saveState());
    m_store->setValue(RulerWidthKey, m_rulerWidth);
    m_store->sync();
}

void WindowSettings::setOpenFolder(const QString& folder) {
    m_openFolder = folder;
    if (m_store)
        m_store->setValue(OpenFolderKey, m_openFolder);
}

void WindowSettings::rememberRecent(const QByteArray& path) {
    const QByteArray file = canonicalPath(path);
    m_recentFiles.removeAll(file);
    m_recentFiles.prepend(file);
    while (m_recentFiles.size() > RecentFileCount)
        m_recentFiles.removeLast();
    showRecentFiles();
}

void WindowSettings::clearRecent() {
    m_recentFiles.clear();
    showRecentFiles();
}

// The menu lists the files newest first and is written back to the store at every change.
void WindowSettings::showRecentFiles() {
    QMenu* menu = m_form.mRecent;
    menu->clear();
    int number = 0;
    for (const QByteArray& path : m_recentFiles) {
        QString name = QFile::decodeName(path);
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(name));
        connect(item, &QAction::triggered, this, [this, path] { m_open(path); });
    }
    menu->addSeparator();
    menu->addAction(m_form.aClearRecent);
    menu->setEnabled(!m_recentFiles.isEmpty());
    if (m_store) {
        QVariantList entries;
        for (const QByteArray& path : m_recentFiles)
            entries << path;
        m_store->setValue(RecentFilesKey, entries);
    }
}

} // namespace borvel
