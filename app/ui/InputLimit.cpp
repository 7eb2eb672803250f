#include "app/ui/InputLimit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <memory>

namespace InputLimit {

namespace {

QString& shownNote() {
    static QString note;
    return note;
}

// A note under the control: not a modal box, since the refusal happens in the
// middle of the control's own key or paste handling.
void note(QWidget* control, ColumnSizes::Column column, const QString& refused) {
    shownNote() = ColumnSizes::tooLong(column, refused);
    QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), shownNote(), control);
}

class LengthValidator : public QValidator {
public:
    LengthValidator(QLineEdit* edit, ColumnSizes::Column column)
        : QValidator(edit), m_edit(edit), m_column(column) {}

    State validate(QString& input, int&) const override {
        if (ColumnSizes::length(input) <= ColumnSizes::limit(m_column))
            return Acceptable;
        if (m_edit)
            note(m_edit, m_column, input);
        return Invalid;
    }

private:
    QPointer<QLineEdit> m_edit;
    ColumnSizes::Column m_column;
};

} // namespace

void apply(QLineEdit* edit, ColumnSizes::Column column) {
    if (!edit)
        return;
    // The validator counts characters; the edit's own limit counts UTF-16 units
    // and would cut a pasted text silently.
    edit->setMaxLength(32767);
    edit->setValidator(new LengthValidator(edit, column));
}

void apply(QComboBox* combo, ColumnSizes::Column column) {
    if (combo && combo->lineEdit())
        apply(combo->lineEdit(), column);
}

void apply(QPlainTextEdit* edit, ColumnSizes::Column column) {
    if (!edit)
        return;
    // The text as last accepted, put back when a change goes beyond the limit.
    auto accepted = std::make_shared<QString>(edit->toPlainText());
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, column, accepted] {
        const QString text = edit->toPlainText();
        if (ColumnSizes::length(text) <= ColumnSizes::limit(column)) {
            *accepted = text;
            return;
        }
        const int position = edit->textCursor().position() - int(text.size() - accepted->size());
        {
            const QSignalBlocker block(edit);
            edit->setPlainText(*accepted);
        }
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(std::clamp(position, 0, int(accepted->size())));
        edit->setTextCursor(cursor);
        note(edit, column, text);
    });
}

QString lastNote() {
    return shownNote();
}

} // namespace InputLimit
