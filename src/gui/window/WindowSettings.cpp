/*
 * Carries the window's state between a QSettings store and the form. The constructor ties each
 * remembered control to a key, with one function to restore it and one connection that writes its
 * changes; use() then takes the store and replays its values through those functions. Changes of
 * the controls and of the box method pass through write(), which drops them without a store or
 * inside forThisRunOnly(). Geometry, splitter state and ruler width are written only by save().
 * Recent files and import choices are bounded lists, newest first, that are stored whole again at
 * each change.
 */
#include "WindowSettings.h"

#include "ImportQuestion.h"
#include "MainForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace borvel {

namespace {

// With at most eight entries, the numbers that serve as menu mnemonics stay single digits.
constexpr qsizetype RecentFileCount = 8;
// The files whose choice of layout is remembered: enough for the files a user goes back to,
// few enough that the settings file stays small.
constexpr qsizetype ImportFileCount = 50;

// The keys of the remembered settings.
const QString RecentFilesKey = QStringLiteral("recentFiles");
const QString OpenFolderKey = QStringLiteral("openFolder");
const QString GeometryKey = QStringLiteral("window/geometry");
const QString MainSplitterKey = QStringLiteral("window/mainSplitter");
const QString RulerWidthKey = QStringLiteral("window/rulerWidth");
const QString ImportChoicesKey = QStringLiteral("importChoices");
// A View switch or a control of the chart: one rememberChecked or rememberValue line each, in
// the constructor.
const QString MagnitudeKey = QStringLiteral("chart/magnitude");
const QString SignalsKey = QStringLiteral("view/signals");
const QString TrendLinesKey = QStringLiteral("view/trendLines");
const QString ObjectivesKey = QStringLiteral("view/objectives");
const QString MonthMarkersKey = QStringLiteral("view/monthMarkers");
const QString VolumeAtPriceKey = QStringLiteral("view/volumeAtPrice");
const QString AxesKey = QStringLiteral("view/axes");
const QString XOMarksKey = QStringLiteral("view/xoMarks");
const QString StartAtLatestKey = QStringLiteral("view/startAtLatest");
const QString DarkKey = QStringLiteral("view/dark");
// The box method, a key for each of its parts.
const QString BoxMethodKey = QStringLiteral("method/box");
const QString BoxPercentKey = QStringLiteral("method/boxPercent");
const QString AtrPeriodKey = QStringLiteral("method/atrPeriod");
const QString ReversalBoxesKey = QStringLiteral("method/reversalBoxes"); // 0: none
const QString PriceSourceKey = QStringLiteral("method/price");
const QString OneStepBackKey = QStringLiteral("method/oneStepBack");
const QString ExactKey = QStringLiteral("method/exact");

// The path as the system names the file from anywhere: absolute, without links, "." or "..", so
// that a later run in another folder opens it, and each file has one entry. The bytes stay the
// system's (a name that is not UTF-8 would not survive text); a file gone meanwhile keeps its
// path made absolute.
QByteArray canonicalPath(const QByteArray& path) {
    // Given a null buffer, realpath() allocates its result with malloc, so the bytes are copied
    // and then released with std::free. It fails for a path that does not exist, and the lines
    // below take over.
    if (char* resolved = ::realpath(path.constData(), nullptr)) {
        QByteArray canonical(resolved);
        std::free(resolved);
        return canonical;
    }
    if (path.startsWith('/'))
        return path;
    // From the folder /home/u, "a.csv" becomes "/home/u/a.csv". A ".." or a link in such a path
    // stays, so it matches a remembered entry only byte for byte.
    return QFile::encodeName(QDir::currentPath()) + '/' + path;
}

// Used in both directions, by storedChoices() to write a name and by readChoices() to find its
// order again. Renaming an entry makes the orders already stored under the old name unreadable.
constexpr std::pair<DateOrder, const char*> DateOrderNames[] = {
    {DateOrder::DayMonthYear, "dmy"},
    {DateOrder::MonthDayYear, "mdy"},
    {DateOrder::YearMonthDay, "ymd"},
};

// The counterpart of readChoices(): both must use the same keys and the same texts. A date order
// outside the table and an unset decimal mark write no key, which reads back as the default.
QVariantMap storedChoices(const QByteArray& path, const ImportChoices& choices) {
    QVariantMap entry;
    entry[QStringLiteral("path")] = path;
    entry[QStringLiteral("column")] = QString::fromStdString(choices.column);
    // The table pairs a key with a member pointer, so a column added to it is stored and read back
    // without a change in either function.
    for (const ChosenColumn& field : ChosenColumns)
        entry[QLatin1String(field.name)] = choices.*field.column;
    for (const auto& [order, name] : DateOrderNames) {
        if (choices.dateOrder == order)
            entry[QStringLiteral("dateOrder")] = QLatin1String(name);
    }
    if (choices.decimalMark)
        entry[QStringLiteral("decimalMark")] = QString(QLatin1Char(*choices.decimalMark));
    return entry;
}

// A field that does not read keeps the default: the detector decides it.
ImportChoices readChoices(const QVariantMap& entry) {
    ImportChoices choices;
    choices.column = entry.value(QStringLiteral("column")).toString().toStdString();
    for (const ChosenColumn& field : ChosenColumns) {
        bool read = false;
        const int column = entry.value(QLatin1String(field.name)).toInt(&read);
        // Column 0 is a valid choice. A missing key, a text that is no number and a negative
        // number all end as -1.
        choices.*field.column = read && column >= 0 ? column : -1;
    }
    const QString order = entry.value(QStringLiteral("dateOrder")).toString();
    for (const auto& [value, name] : DateOrderNames) {
        if (order == QLatin1String(name))
            choices.dateOrder = value;
    }
    const QString mark = entry.value(QStringLiteral("decimalMark")).toString();
    // Comparing with the whole text also guarantees that front() has a character to return.
    if (mark == QStringLiteral(".") || mark == QStringLiteral(","))
        choices.decimalMark = mark.front().toLatin1();
    return choices;
}

// A switch as the store writes it; any other text reads as nothing.
std::optional<bool> readSwitch(const QVariant& value) {
    // A store may give back text from its file or a bool set during this run; as text both read
    // "true" or "false". QVariant::toBool() would take almost any other text as true.
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// Both bounds are allowed values. With least 1 and most 100, "100" gives 100, while "0", "101",
// "4x" and an empty text give nothing.
std::optional<int> readWhole(const QVariant& value, int least, int most) {
    bool read = false;
    const int number = value.toString().toInt(&read);
    if (!read || number < least || number > most)
        return std::nullopt;
    return number;
}

} // namespace

// Has to run before a QSettings reads these files, and after the organization and application
// names are set, since the paths are built from them. It asks only for the kind of each file and
// opens none, so a FIFO does not block it.
QString unusableSettingsReason() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString organization = QCoreApplication::organizationName();
    // The application's own file, and the one of its organization that it falls back on.
    for (const QString& name : {organization + QLatin1Char('/') +
                                    QCoreApplication::applicationName() + QStringLiteral(".conf"),
                                organization + QStringLiteral(".conf")}) {
        const QFileInfo file(folder + QLatin1Char('/') + name);
        // QFileInfo follows links, so a link to a regular file passes. The first unusable file
        // ends the search.
        if (file.exists() && !file.isFile())
            return QStringLiteral("The settings file %1 is not a regular file: the window starts "
                                  "with its defaults and remembers nothing")
                .arg(file.filePath());
    }
    return {};
}

// The window and the form are held by reference and must outlive this object.
WindowSettings::WindowSettings(QMainWindow& window, const MainForm& form,
                               std::function<void(const QByteArray&)> open)
    : m_window(window), m_form(form), m_open(std::move(open)), m_rulerWidth(LeftRulerWidth) {
    // The position is counted from the splitter's left edge, so it equals the width of the pane
    // before the handle.
    connect(m_form.Splitter3, &QSplitter::splitterMoved, this,
            [this](int pos) { m_rulerWidth = pos; });
    // Each control has to be registered before use() runs, because only use() calls the restore
    // functions. One registered later would have its changes written but its stored value ignored.
    rememberValue(m_form.SpinEdit1, MagnitudeKey);
    rememberChecked(m_form.aSignals, SignalsKey);
    rememberChecked(m_form.aTrendLines, TrendLinesKey);
    rememberChecked(m_form.aObjectives, ObjectivesKey);
    rememberChecked(m_form.aMonthMarkers, MonthMarkersKey);
    rememberChecked(m_form.aVolumeAtPrice, VolumeAtPriceKey);
    rememberChecked(m_form.aAxes, AxesKey);
    rememberChecked(m_form.aXOMarks, XOMarksKey);
    rememberChecked(m_form.aStartAtLatest, StartAtLatestKey);
    rememberChecked(m_form.aDark, DarkKey);
    // There is no store yet, so this fills the menu without writing the empty list over the stored
    // one.
    showRecentFiles();
}

// A null store stops the writing but keeps the values already read.
void WindowSettings::use(QSettings* store) {
    m_store = store;
    if (!m_store)
        return;
    m_openFolder = m_store->value(OpenFolderKey).toString();
    // The lists are emptied first, so that a second call replaces what an earlier store gave.
    m_recentFiles.clear();
    for (const QVariant& entry : m_store->value(RecentFilesKey).toList()) {
        const QByteArray path = entry.toByteArray();
        // Empty entries do not count towards the limit, and what lies beyond it is the oldest.
        if (!path.isEmpty() && m_recentFiles.size() < RecentFileCount)
            m_recentFiles << path;
    }
    // As m_store is already set, this also writes the shortened list back.
    showRecentFiles();
    m_imports.clear();
    for (const QVariant& stored : m_store->value(ImportChoicesKey).toList()) {
        const QVariantMap entry = stored.toMap();
        const QByteArray path = entry.value(QStringLiteral("path")).toByteArray();
        if (!path.isEmpty() && m_imports.size() < ImportFileCount)
            m_imports.append({path, readChoices(entry)});
    }
    // restoreGeometry() returns false for the empty array of a missing key, so a first run reports
    // no restored geometry.
    m_geometryRestored = m_window.restoreGeometry(m_store->value(GeometryKey).toByteArray());
    m_form.Splitter1->restoreState(m_store->value(MainSplitterKey).toByteArray());
    restoreRulerWidth();
    // Setting a control emits its change signal, which writes the same value back under the same
    // key.
    for (const Remembered& control : m_remembered)
        if (m_store->contains(control.key))
            control.restore(m_store->value(control.key));
    restoreBoxMethod();
}

// The action is captured as a plain pointer and has to exist whenever use() runs.
void WindowSettings::rememberChecked(QAction* action, const QString& key) {
    m_remembered.push_back({key, [action](const QVariant& value) {
                                if (const std::optional<bool> on = readSwitch(value))
                                    action->setChecked(*on);
                            }});
    connect(action, &QAction::toggled, this, [this, key](bool on) { write(key, on); });
}

void WindowSettings::rememberValue(QSpinBox* spin, const QString& key) {
    m_remembered.push_back({key, [spin](const QVariant& value) {
                                // The range is checked here because setValue() would pull a number
                                // outside it to the nearest bound instead of leaving the default.
                                if (const std::optional<int> number =
                                        readWhole(value, spin->minimum(), spin->maximum()))
                                    spin->setValue(*number);
                            }});
    connect(spin, &QSpinBox::valueChanged, this, [this, key](int value) { write(key, value); });
}

// A method is taken only whole: a part that does not read leaves the default method.
void WindowSettings::restoreBoxMethod() {
    // A method from an earlier store must not outlast a store that has none or only part of one.
    m_boxMethod.reset();
    if (!m_store->contains(BoxMethodKey))
        return;
    ChartMethod method;
    const std::optional<BoxMethod> box =
        boxMethodNamed(m_store->value(BoxMethodKey).toString().toStdString());
    const std::optional<int> period = readWhole(m_store->value(AtrPeriodKey), 1, 1000000);
    // Zero is in range here because rememberBoxMethod() writes it for a method without a reversal
    // count.
    const std::optional<int> reversal = readWhole(m_store->value(ReversalBoxesKey), 0, 1000000);
    const std::optional<PriceSource> price =
        priceSourceNamed(m_store->value(PriceSourceKey).toString().toStdString());
    const std::optional<bool> oneStepBack = readSwitch(m_store->value(OneStepBackKey));
    const std::optional<bool> exact = readSwitch(m_store->value(ExactKey));
    const QString percent = m_store->value(BoxPercentKey).toString();
    // The percentage is checked only for being there; it stays the text that was typed and is not
    // parsed here.
    if (!box || !period || !reversal || !price || !oneStepBack || !exact || percent.isEmpty())
        return;
    method.box = *box;
    method.boxPercentText = percent.toStdString();
    method.atrPeriod = *period;
    // A stored 3 sets three boxes, while 0 leaves the optional empty.
    if (*reversal > 0)
        method.reversalBoxes = *reversal;
    method.price = *price;
    method.oneStepBack = *oneStepBack;
    method.exact = *exact;
    m_boxMethod = method;
}

// Returning early keeps m_boxMethod as well as the store unchanged, so boxMethod() goes on giving
// the remembered method during forThisRunOnly().
void WindowSettings::rememberBoxMethod(const ChartMethod& method) {
    if (m_thisRunOnly)
        return;
    m_boxMethod = method;
    write(BoxMethodKey, QString::fromUtf8(boxMethodName(method.box)));
    write(BoxPercentKey, QString::fromStdString(method.boxPercentText));
    write(AtrPeriodKey, method.atrPeriod);
    write(ReversalBoxesKey, method.reversalBoxes.value_or(0));
    write(PriceSourceKey, QString::fromUtf8(priceSourceName(method.price)));
    write(OneStepBackKey, method.oneStepBack);
    write(ExactKey, method.exact);
}

void WindowSettings::forThisRunOnly(const std::function<void()>& change) {
    // The guard puts the former value back even when change throws, and a nested call leaves the
    // outer one in force. The controls' signals are delivered directly, so their writes arrive
    // while the flag is still set.
    const QScopedValueRollback guard(m_thisRunOnly, true);
    change();
}

void WindowSettings::write(const QString& key, const QVariant& value) {
    if (m_store && !m_thisRunOnly)
        m_store->setValue(key, value);
}

// A width beyond any screen is no width the user dragged.
void WindowSettings::restoreRulerWidth() {
    bool read = false;
    const int rulerWidth = m_store->value(RulerWidthKey).toInt(&read);
    QSplitter* splitter = m_form.Splitter3;
    // In a splitter 600 wide, a stored width from 10600 up is refused, as are zero, negative
    // numbers and text.
    if (!read || rulerWidth <= 0 || rulerWidth >= splitter->width() + 10000)
        return;
    // Set by hand, since setSizes() does not emit splitterMoved.
    m_rulerWidth = rulerWidth;
    const QList<int> sizes = splitter->sizes();
    // The two panes keep their total: sizes 40 and 560 with a stored width of 100 become 100 and
    // 500. A width above the total leaves the second pane 0 rather than a negative size.
    splitter->setSizes({rulerWidth, std::max(0, sizes.value(0) + sizes.value(1) - rulerWidth)});
}

// The store writes a switch as "true" or "false"; any other text is no choice of the user's.
void WindowSettings::save() {
    if (!m_store)
        return;
    m_store->setValue(GeometryKey, m_window.saveGeometry());
    m_store->setValue(MainSplitterKey, m_form.Splitter1->saveState());
    m_store->setValue(RulerWidthKey, m_rulerWidth);
    // Writes the file now instead of leaving it to a later turn of the event loop.
    m_store->sync();
}

void WindowSettings::setOpenFolder(const QString& folder) {
    m_openFolder = folder;
    if (m_store)
        m_store->setValue(OpenFolderKey, m_openFolder);
}

void WindowSettings::rememberRecent(const QByteArray& path) {
    const QByteArray file = canonicalPath(path);
    // Removing before prepending moves a known file to the front: opening C in A, B, C gives C, A,
    // B.
    m_recentFiles.removeAll(file);
    m_recentFiles.prepend(file);
    while (m_recentFiles.size() > RecentFileCount)
        m_recentFiles.removeLast();
    // Also stores the new list.
    showRecentFiles();
}

std::optional<ImportChoices> WindowSettings::importChoices(const QByteArray& path) const {
    // Must resolve the path just as rememberImport() does, or a file opened through a link would
    // miss its entry.
    const QByteArray file = canonicalPath(path);
    for (const RememberedImport& remembered : m_imports) {
        if (remembered.path == file)
            return remembered.choices;
    }
    return std::nullopt;
}

void WindowSettings::rememberImport(const QByteArray& path, const ImportChoices& choices) {
    const QByteArray file = canonicalPath(path);
    // Dropping the former entry first keeps one choice for each file, the latest.
    m_imports.removeIf([&](const RememberedImport& remembered) { return remembered.path == file; });
    m_imports.prepend({file, choices});
    while (m_imports.size() > ImportFileCount)
        m_imports.removeLast();
    storeImports();
}

void WindowSettings::storeImports() {
    if (!m_store)
        return;
    QVariantList entries;
    for (const RememberedImport& remembered : m_imports)
        entries << storedChoices(remembered.path, remembered.choices);
    m_store->setValue(ImportChoicesKey, entries);
}

// The remembered import choices stay; only the list of recent files is emptied, in the store too.
void WindowSettings::clearRecent() {
    m_recentFiles.clear();
    showRecentFiles();
}

// The menu lists the files newest first and is written back to the store at every change.
void WindowSettings::showRecentFiles() {
    QMenu* menu = m_form.mRecent;
    // The menu is rebuilt from nothing, so the separator and the clear command have to be added
    // again below.
    menu->clear();
    int number = 0;
    for (const QByteArray& path : m_recentFiles) {
        QString name = QFile::decodeName(path);
        // A single "&" in a menu text marks the mnemonic, so one in the name is doubled to show as
        // itself.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The name is filled in last, so that a "%1" within it is not taken for a placeholder.
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(name));
        // The path is copied into the slot because the list may have changed by the time the item
        // is picked.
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
