#pragma once
// The BOX and REVERSAL edits: the parameters the user typed, or what a box method built with.

#include <QString>

#include <optional>

class QLineEdit;

namespace borvel {

// While a box method decides the box, BOX shows the box the chart was built with, and while it
// counts the reversal in boxes, REVERSAL shows that count; such an edit is read-only then. The
// user's text stays what Refresh reads and comes back once the edit is the user's again.
class ParamFields {
public:
    ParamFields(QLineEdit& box, QLineEdit& reversal) : m_box(box), m_reversal(reversal) {}

    // The user's texts, whatever the edits show.
    QString boxText() const { return userText(m_box, m_userBox); }
    QString reversalText() const { return userText(m_reversal, m_userReversal); }
    // A proposal or a given text becomes the user's text.
    void setBoxText(const QString& text) { setUserText(m_box, m_userBox, text); }
    void setReversalText(const QString& text) { setUserText(m_reversal, m_userReversal, text); }

    // After a build: the text the chart was built with, read-only, or none for the user's text.
    void showBox(const std::optional<QString>& built) { show(m_box, m_userBox, built); }
    void showReversal(const std::optional<QString>& built) {
        show(m_reversal, m_userReversal, built);
    }

private:
    static QString userText(const QLineEdit& edit, const QString& kept);
    static void setUserText(QLineEdit& edit, QString& kept, const QString& text);
    static void show(QLineEdit& edit, QString& kept, const std::optional<QString>& built);

    QLineEdit& m_box;
    QLineEdit& m_reversal;
    // The user's texts while the edits show the chart's.
    QString m_userBox;
    QString m_userReversal;
};

} // namespace borvel
