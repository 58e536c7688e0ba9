#pragma once
// The import preview: the first lines of a file as a table, and how to read them (the column
// of each price, the date order, the decimal mark, the one column of closes of a file of
// several instruments), read again at each change of the choice.

#include "ImportChoices.h"
#include "ImportQuestion.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QGridLayout;
class QDialogButtonBox;
class QLabel;
class QTableWidget;

namespace borvel {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // The roles of the columns, in the order of the seven fields.
    static constexpr std::size_t RoleCount = 7;

    ImportDialog(const ImportQuestion& question, const ImportChoices& start,
                 QWidget* parent = nullptr);

    // The choice as the controls give it.
    const ImportChoices& choices() const { return m_choices; }

private:
    // The header's names, the count of the columns, and whether the file holds several
    // instruments, from the detector's reading.
    void nameColumns(const ImportPreview& detected);
    void addRoleCombos(QGridLayout& grid);
    void addFormCombos(QGridLayout& grid);
    void rolesEdited();
    void closesColumnChosen();
    void formsEdited();
    // Reads the head again by the choice, and shows what it reads.
    void reread();
    void showFileTable();
    void showRoles();
    void showQuotes();
    // The user gave the columns' roles: the detector maps none of them.
    bool givesColumns() const;
    // Why OK cannot take the choice; empty when it can.
    QString refusal() const;

    const ImportQuestion& m_question;
    ImportChoices m_choices;
    ImportPreview m_preview;
    std::vector<std::string> m_headerNames;
    bool m_severalInstruments = false;
    int m_columnCount = 0;
    std::array<QComboBox*, RoleCount> m_roles{};
    QComboBox* m_dateOrder = nullptr;
    QComboBox* m_decimalMark = nullptr;
    QComboBox* m_closesColumn = nullptr;
    QTableWidget* m_fileTable = nullptr;
    QTableWidget* m_readTable = nullptr;
    QLabel* m_readAs = nullptr;
    QLabel* m_problem = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace borvel
