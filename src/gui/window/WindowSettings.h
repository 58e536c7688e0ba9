#pragma once
// What the window remembers between runs: the recent files, the open dialog's folder, the
// geometry, the splitters, the left ruler's width, the magnitude, the View switches (whether a
// chart opens at its latest columns among them), the box method and how the user chose to read
// a file.

#include "ChartMethod.h"
#include "ImportChoices.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMainWindow;
class QSettings;
class QSpinBox;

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

    // The choice of layout the user made for the file at path (by its canonical path), if any.
    std::optional<ImportChoices> importChoices(const QByteArray& path) const;
    // Remembers choices for the file at path as the newest; the files last opened by a choice
    // are kept, a bounded number of them.
    void rememberImport(const QByteArray& path, const ImportChoices& choices);

    const QString& openFolder() const { return m_openFolder; }
    void setOpenFolder(const QString& folder);
    // A remembered geometry was restored: the window keeps it.
    bool geometryRestored() const { return m_geometryRestored; }

    // A control whose state is remembered under key: use() sets it from the store where the
    // store has a value that reads, and every change of it is written there at once. A control
    // that the store knows nothing of keeps the form's default.
    void rememberChecked(QAction* action, const QString& key);
    void rememberValue(QSpinBox* spin, const QString& key);
    // The box method the dialog last gave, if the store has one that reads.
    const std::optional<ChartMethod>& boxMethod() const { return m_boxMethod; }
    void rememberBoxMethod(const ChartMethod& method);
    // Runs change without writing what it changes to the store: what the command line sets holds
    // for this run only.
    void forThisRunOnly(const std::function<void()>& change);
    // The left ruler's width as the form, the store or the user's last drag of its splitter set
    // it.
    int rulerWidth() const { return m_rulerWidth; }

private:
    // A remembered control: how a stored value that reads is given back to it.
    struct Remembered {
        QString key;
        std::function<void(const QVariant&)> restore;
    };

    void restoreRulerWidth();
    void restoreBoxMethod();
    void showRecentFiles();
    void storeImports();

    struct RememberedImport {
        QByteArray path; // canonical
        ImportChoices choices;
    };
    void write(const QString& key, const QVariant& value);

    QMainWindow& m_window;
    const MainForm& m_form;
    std::function<void(const QByteArray&)> m_open;
    QSettings* m_store = nullptr;
    QList<QByteArray> m_recentFiles;   // newest first
    QList<RememberedImport> m_imports; // newest first
    QString m_openFolder;
    bool m_geometryRestored = false;
    int m_rulerWidth;
    std::vector<Remembered> m_remembered;
    std::optional<ChartMethod> m_boxMethod;
    bool m_thisRunOnly = false;
};

} // namespace borvel
