#pragma once

#include "base/Frontend.h"
#include "query/CriteriaEditor.h"

#include <QDialog>
#include <QList>

#include <memory>

namespace Ui {
class TextAudiogramDlg;
}
class QLineEdit;

// "Text Audiogram (AC Scores)": the air-conduction minima and maxima of both
// ears typed as levels in dB, one optional integer per ear, row and frequency.
class CTextAudiogramDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTextAudiogramDlg(Frontend* frontend, QWidget* parent = nullptr);
    ~CTextAudiogramDlg() override;

    // The control id of field i (the order of TextAudiogramFields).
    static int controlId(int field);
    QLineEdit* edit(int field) const;

    // Sets the members and shows them; -1 shows an empty edit.
    void setFields(const TextAudiogramFields& fields);
    const TextAudiogramFields& fields() const { return m_fields; }

    // Reads the edits into the members: only digits and '-' are numbers, and
    // each level must lie on the grid (-5 to 130 dB, or 135 for No
    // Response). Shows the first problem and returns whether OK may close.
    bool validate();
    void accept() override;

private:
    std::unique_ptr<Ui::TextAudiogramDlg> m_ui;
    Frontend* m_frontend;
    TextAudiogramFields m_fields;
};

// Runs the dialog modally. fields: the 40 levels (-1 empty) in and, when
// accepted, out. Returns true when closed with OK.
bool runTextAudiogramDialog(QWidget* parent, Frontend* frontend, QList<int>& fields);
