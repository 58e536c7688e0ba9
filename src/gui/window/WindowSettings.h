#pragma once
// What the window remembers between runs: the recent files, the open dialog's folder, the
// geometry, the splitters, the left ruler's width and whether a chart opens at its latest columns.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QMainWindow;
class QSettings;

namespace borvel {

class MainForm;

// Why the application's settings cannot be read: a file that QSettings would read in the user's
// configuration folder is a FIFO, a folder or a device, where the read would wait for a writer
// or fail; empty when each is a regular file or not there yet.
QString unusableSettingsReason();

// Keeps the remembered values and shows the recent files in File > Recent files. Without a
// store it remembers nothing between runs; a value that does not read leaves the form's default.
class WindowSettings final : public QObject {
    Q_OBJECT
public:
    // window is the form's window; open opens a file picked in the menu of recent files.
    WindowSettings(QMainWindow& window, const MainForm& form,
                   std::function<void(const QByteArray&)> open);

    // Reads the values from store now; they are written to it as they change and at save().
    void use(QSettings* store);
    // Writes the window's geometry, the splitters and the ruler width.
    void save();

    QList<QByteArray> recentFiles() const { return m_recentFiles; }
    // path goes first in the list of recent files, once, as its absolute canonical path.
    void rememberRecent(const QByteArray& path);
    void clearRecent();

    const QString& openFolder() const { return m_openFolder; }
    void setOpenFolder(const QString& folder);
    // A remembered geometry was restored: the window keeps it.
    bool geometryRestored() const { return m_geometryRestored; }
    // The left ruler's width as the form, the store or the user's last drag of its splitter set
    // it.
    int rulerWidth() const { return m_rulerWidth; }

private:
    void restoreRulerWidth();
    void restoreStartAtLatest();
    void showRecentFiles();

    QMainWindow& m_window;
    const MainForm& m_form;
    std::function<void(const QByteArray&)> m_open;
    QSettings* m_store = nullptr;
    QList<QByteArray> m_recentFiles; // newest first
    QString m_openFolder;
    bool m_geometryRestored = false;
    int m_rulerWidth;
};

} // namespace borvel
