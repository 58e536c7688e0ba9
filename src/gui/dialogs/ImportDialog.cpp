/*
 * Shows how the head of a quote file reads under an ImportChoices and lets the user correct it.
 * Each edit of a combo goes into m_choices, then reread() asks the ImportQuestion for a new
 * preview and refreshes the roles, the quotes, the description and the OK button from it. Data
 * thus runs one way, from controls to choice to preview and back to the display. The file's own
 * lines, the column count and the header names are taken once, in the constructor, and stay as
 * they are.
 */
#include "ImportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace borvel {

namespace {

QString fromCore(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Widget> Widget* named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// "Date" for the role "date".
QString capitalized(const char* name) {
    // The name must not be empty, as its first character is accessed unchecked.
    QString text = QString::fromLatin1(name);
    text[0] = text[0].toUpper();
    return text;
}

// In the order of the date order combo's entries: the entry's index is the index here, so both
// lists must change together.
constexpr std::array<DateOrder, 4> DateOrders = {DateOrder::Detected, DateOrder::DayMonthYear,
                                                 DateOrder::MonthDayYear, DateOrder::YearMonthDay};

QTableWidget* previewTable(QWidget* parent, const QString& name) {
    auto* table = named(new QTableWidget(parent), name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

// The item has no owner until setItem() hands it to a table, which then deletes it.
QTableWidgetItem* cell(const QString& text) {
    return new QTableWidgetItem(text);
}

} // namespace

// The question is kept by reference and asked again at each edit, so it must outlive the dialog.
// The start's choice is copied, and the caller's stays untouched if the user cancels.
ImportDialog::ImportDialog(const ImportQuestion& question, const ImportChoices& start,
                           QWidget* parent)
    : QDialog(parent), m_question(question), m_choices(start), m_preview(question.preview(start)) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Import preview"));
    // Comes before the tables and combos, which need the column count and the header names. The
    // empty choice makes the detector read the head unaided.
    nameColumns(question.preview({}));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Check how the file's columns read, and change what does not fit:"), this));
    m_fileTable = previewTable(this, QStringLiteral("fileTable"));
    layout->addWidget(m_fileTable, 2);
    auto* grid = new QGridLayout;
    addRoleCombos(*grid);
    addFormCombos(*grid);
    layout->addLayout(grid);

    m_readAs = named(new QLabel(this), QStringLiteral("readAs"));
    m_readAs->setWordWrap(true);
    layout->addWidget(m_readAs);
    m_readTable = previewTable(this, QStringLiteral("readTable"));
    layout->addWidget(m_readTable, 2);
    m_problem = named(new QLabel(this), QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(m_problem);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    resize(900, 640);
    // These two come last, when the controls they fill exist. reread() previews the start's choice
    // once more and sets the roles and the OK button for the first time.
    showFileTable();
    reread();
}

// The detector's own reading names the columns, also where the start's choice does not read.
void ImportDialog::nameColumns(const ImportPreview& detected) {
    // The detector's layout names the columns if it found a header; otherwise the layout read by
    // the start's choice does, if there is one. With neither, the columns go by number alone.
    const std::optional<QuoteLayout>& naming =
        detected.layout && detected.layout->header ? detected.layout : m_preview.layout;
    if (naming && naming->header)
        m_headerNames = naming->headerNames;
    // A file of several instruments, one column of closes each, is refused before any column
    // is mapped: its reading maps no close.
    m_severalInstruments =
        !m_choices.column.empty() || (detected.layout && detected.layout->header &&
                                      detected.layout->closeColumn < 0 && !m_headerNames.empty());
    // The widest line sets the count, so lines of 5, 7 and 6 fields under 6 names give 7 columns.
    for (const std::vector<std::string>& line : m_preview.lines)
        m_columnCount = std::max(m_columnCount, static_cast<int>(line.size()));
    m_columnCount = std::max(m_columnCount, static_cast<int>(m_headerNames.size()));
}

// One combo per role: "-" for a role no column plays, then the columns by number and name.
void ImportDialog::addRoleCombos(QGridLayout& grid) {
    for (std::size_t role = 0; role < RoleCount; ++role) {
        const char* name = ChosenColumns[role].name;
        auto* combo = named(new QComboBox(this), QLatin1String(name) + QStringLiteral("Column"));
        combo->addItem(QStringLiteral("-"));
        for (int column = 0; column < m_columnCount; ++column) {
            QString text = QString::number(column + 1);
            const auto at = static_cast<std::size_t>(column);
            // A line may have more fields than the header has names; the columns beyond go by
            // number.
            if (at < m_headerNames.size())
                text += QLatin1Char(' ') + fromCore(m_headerNames[at]);
            combo->addItem(text);
        }
        // activated comes only from the user's own choice, not from setCurrentIndex(). So
        // showRoles() can set the combos during a reread without being taken for an edit and
        // starting another one.
        connect(combo, &QComboBox::activated, this, [this] { rolesEdited(); });
        const int place = static_cast<int>(role);
        grid.addWidget(new QLabel(capitalized(name), this), 0, place);
        grid.addWidget(combo, 1, place);
        m_roles[role] = combo;
    }
}

void ImportDialog::addFormCombos(QGridLayout& grid) {
    m_dateOrder = named(new QComboBox(this), QStringLiteral("dateOrder"));
    m_dateOrder->addItems({QStringLiteral("detected"), QStringLiteral("day-month-year"),
                           QStringLiteral("month-day-year"), QStringLiteral("year-month-day")});
    m_dateOrder->setCurrentIndex(static_cast<int>(
        std::find(DateOrders.begin(), DateOrders.end(), m_choices.dateOrder) - DateOrders.begin()));
    connect(m_dateOrder, &QComboBox::activated, this, [this] { formsEdited(); });
    grid.addWidget(new QLabel(QStringLiteral("Date order"), this), 2, 0);
    grid.addWidget(m_dateOrder, 2, 1);

    m_decimalMark = named(new QComboBox(this), QStringLiteral("decimalMark"));
    m_decimalMark->addItems(
        {QStringLiteral("detected"), QStringLiteral("point"), QStringLiteral("comma")});
    // No mark stands for "detected"; a mark other than the point shows as the comma.
    m_decimalMark->setCurrentIndex(!m_choices.decimalMark          ? 0
                                   : *m_choices.decimalMark == '.' ? 1
                                                                   : 2);
    connect(m_decimalMark, &QComboBox::activated, this, [this] { formsEdited(); });
    grid.addWidget(new QLabel(QStringLiteral("Decimal mark"), this), 2, 2);
    grid.addWidget(m_decimalMark, 2, 3);

    // For other files m_closesColumn stays null. Its only reader outside this method is
    // closesColumnChosen(), which is connected below, once the combo exists.
    if (!m_severalInstruments)
        return;
    m_closesColumn = named(new QComboBox(this), QStringLiteral("closesColumn"));
    m_closesColumn->addItem(QStringLiteral("-"));
    for (const std::string& name : m_headerNames)
        m_closesColumn->addItem(fromCore(name));
    // A name not in the list gives -1, which is raised to 0, the "-" entry.
    const int chosen = m_closesColumn->findText(fromCore(m_choices.column));
    m_closesColumn->setCurrentIndex(std::max(chosen, 0));
    connect(m_closesColumn, &QComboBox::activated, this, [this] { closesColumnChosen(); });
    grid.addWidget(new QLabel(QStringLiteral("Closes from column"), this), 2, 4);
    grid.addWidget(m_closesColumn, 2, 5);
}

// A role the user set gives every column: the detector maps none of them then.
void ImportDialog::rolesEdited() {
    // Entry 0 is "-", so entry 3 gives column 2 and "-" gives -1. All the combos are read, not
    // just the edited one, so the roles the detector had filled in become part of the user's
    // choice. With every combo at "-", givesColumns() is false and the detector's mapping shows
    // again.
    for (std::size_t role = 0; role < RoleCount; ++role)
        m_choices.*ChosenColumns[role].column = m_roles[role]->currentIndex() - 1;
    reread();
}

// The closes column stands for the close: the detector maps the date beside it.
void ImportDialog::closesColumnChosen() {
    const int index = m_closesColumn->currentIndex();
    m_choices.column = index > 0 ? m_closesColumn->currentText().toStdString() : std::string();
    // Roles set earlier are cleared, so givesColumns() turns false and the role combos follow the
    // layout read.
    for (const ChosenColumn& role : ChosenColumns)
        m_choices.*role.column = -1;
    reread();
}

void ImportDialog::formsEdited() {
    m_choices.dateOrder = DateOrders[static_cast<std::size_t>(m_dateOrder->currentIndex())];
    const int mark = m_decimalMark->currentIndex();
    // Entry 0 leaves the mark to the detector, 1 is the point and 2 the comma.
    m_choices.decimalMark = mark == 0 ? std::nullopt : std::optional<char>(mark == 1 ? '.' : ',');
    reread();
}

void ImportDialog::reread() {
    // The preview is replaced first, as all the steps below read it. OK is enabled only while
    // refusal() has nothing to say, so a choice that does not read cannot be accepted with it.
    m_preview = m_question.preview(m_choices);
    showRoles();
    showQuotes();
    m_readAs->setText(m_preview.sevenFields ? QStringLiteral("Read as the seven fields "
                                                             "date;time;open;high;low;close;volume")
                                            : fromCore(m_preview.readAs));
    const QString refused = refusal();
    m_problem->setText(refused);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(refused.isEmpty());
}

void ImportDialog::showFileTable() {
    m_fileTable->setColumnCount(m_columnCount);
    m_fileTable->setRowCount(static_cast<int>(m_preview.lines.size()));
    QStringList lineNumbers;
    // The row headings are the line numbers the preview gives, not the table's own count. A line
    // shorter than the widest one leaves its last cells without an item.
    for (std::size_t row = 0; row < m_preview.lines.size(); ++row) {
        lineNumbers << QString::number(m_preview.lineNumbers[row]);
        const std::vector<std::string>& fields = m_preview.lines[row];
        for (std::size_t column = 0; column < fields.size(); ++column)
            m_fileTable->setItem(static_cast<int>(row), static_cast<int>(column),
                                 cell(fromCore(fields[column])));
    }
    m_fileTable->setVerticalHeaderLabels(lineNumbers);
}

// The table's header names the role each column is read as; the combos show the columns of
// the layout read, unless the user gave them.
void ImportDialog::showRoles() {
    QStringList labels;
    for (int column = 0; column < m_columnCount; ++column)
        labels << QString::number(column + 1);
    // Holds the column read for each role, -1 for none. A layout that reads "close" from column 4
    // makes the heading "5 close" and puts 4 here, which selects entry 5 of that role's combo. A
    // column past the table's width gets no heading, since labels has no place for it.
    std::array<int, RoleCount> columns;
    columns.fill(-1);
    if (m_preview.layout) {
        for (const auto& [name, column] : m_preview.layout->namedColumns()) {
            if (column < m_columnCount)
                labels[column] += QLatin1Char(' ') + QLatin1String(name);
            for (std::size_t role = 0; role < RoleCount; ++role) {
                if (std::string_view(ChosenColumns[role].name) == name)
                    columns[role] = column;
            }
        }
    }
    m_fileTable->setHorizontalHeaderLabels(labels);
    // Once the user has given a column, the combos show the choice itself, so they keep it even
    // when the preview has no layout.
    const bool given = givesColumns();
    for (std::size_t role = 0; role < RoleCount; ++role) {
        const int chosen = m_choices.*ChosenColumns[role].column;
        m_roles[role]->setCurrentIndex((given ? chosen : columns[role]) + 1);
    }
}

void ImportDialog::showQuotes() {
    // clear() deletes the headings along with the old cells, so the headings are set anew at each
    // reread.
    m_readTable->clear();
    m_readTable->setColumnCount(6);
    m_readTable->setHorizontalHeaderLabels({QStringLiteral("Date and time"), QStringLiteral("Open"),
                                            QStringLiteral("High"), QStringLiteral("Low"),
                                            QStringLiteral("Close"), QStringLiteral("Volume")});
    m_readTable->setRowCount(static_cast<int>(m_preview.quotes.size()));
    for (std::size_t row = 0; row < m_preview.quotes.size(); ++row) {
        const TFPoint& quote = m_preview.quotes[row];
        const int at = static_cast<int>(row);
        m_readTable->setItem(at, 0, cell(fromCore(quote.Stamp.view())));
        int column = 1;
        // Twelve significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3. A value of 13
        // digits before the point, such as 1234567890123, shows as 1.23456789012e+12.
        for (const double value : {quote.Open, quote.High, quote.Low, quote.Close, quote.Volume})
            m_readTable->setItem(at, column++, cell(QString::number(value, 'g', 12)));
    }
}

bool ImportDialog::givesColumns() const {
    // Columns count from 0, so 0 is a given column and only a negative number means none.
    return std::any_of(ChosenColumns.begin(), ChosenColumns.end(),
                       [this](const ChosenColumn& role) { return m_choices.*role.column >= 0; });
}

QString ImportDialog::refusal() const {
    // The missing date or close is named before the preview's own problem, as it tells the user
    // which combos to set. Without given columns, only the preview's problem counts.
    if (givesColumns() && (m_choices.dateColumn < 0 || m_choices.closeColumn < 0))
        return QStringLiteral("Choose the columns of the date and the close.");
    return fromCore(m_preview.problem);
}

} // namespace borvel
