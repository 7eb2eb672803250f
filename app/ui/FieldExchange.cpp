#include "app/ui/FieldExchange.h"

#include "app/Validators.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

QLineEdit* CDataExchange::edit(int controlId) const {
    if (!dialog)
        return nullptr;
    return dialog->findChild<QLineEdit*>(QStringLiteral("edit%1").arg(controlId));
}

void CDataExchange::fail(QWidget* control, const QString& message) {
    failed = true;
    failedControl = control;
    reportError(frontend, dialog, message);
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->selectAll();
    }
}

void reportError(Frontend* frontend, QWidget* parent, const QString& text, Frontend::Icon icon) {
    if (frontend) {
        frontend->message(text, icon);
        return;
    }
    QMessageBox box(icon == Frontend::Error ? QMessageBox::Critical : QMessageBox::Warning,
                    QStringLiteral("Query"), text, QMessageBox::Ok, parent);
    box.exec();
}

namespace {

// A missing control is a programming error in the dialog: say so and leave the
// member alone rather than storing a value that nobody typed.
bool usable(const CDataExchange& dx, QLineEdit* edit, const char* routine) {
    if (dx.failed)
        return false;
    if (!edit)
        qWarning("%s: edit control missing", routine);
    return edit != nullptr;
}

template <typename T>
bool byId(CDataExchange& dx, int controlId, T& member, bool (*routine)(CDataExchange&, QLineEdit*, T&),
          const char* name) {
    if (dx.failed)
        return false;
    QLineEdit* edit = dx.edit(controlId);
    if (!edit) {
        qWarning("%s: no control edit%d", name, controlId);
        return true;
    }
    return routine(dx, edit, member);
}

} // namespace

bool DDX_IntField(CDataExchange& dx, QLineEdit* edit, int& member) {
    if (!usable(dx, edit, "DDX_IntField"))
        return !dx.failed;
    if (!dx.m_bSaveAndValidate) {
        edit->setText(member == kEmptyInt ? QString() : QString::number(member));
        return true;
    }
    const QString text = edit->text().left(kNumberFieldChars);
    if (!IsIntegerText(text)) {
        dx.fail(edit, QString::fromLatin1(kInvalidNumericText));
        return false;
    }
    member = text.isEmpty() ? kEmptyInt : leadingIntValue(text);
    return true;
}

bool DDX_IntField(CDataExchange& dx, int controlId, int& member) {
    return byId<int>(dx, controlId, member, DDX_IntField, "DDX_IntField");
}

bool DDX_FloatField(CDataExchange& dx, QLineEdit* edit, float& member) {
    if (!usable(dx, edit, "DDX_FloatField"))
        return !dx.failed;
    if (!dx.m_bSaveAndValidate) {
        edit->setText(member == kEmptyFloat ? QString() : QString::asprintf("%.02f", double(member)));
        return true;
    }
    const QString text = edit->text().left(kNumberFieldChars);
    if (!IsDecimalText(text)) {
        dx.fail(edit, QString::fromLatin1(kInvalidNumericText));
        return false;
    }
    member = text.isEmpty() ? kEmptyFloat : static_cast<float>(leadingDecimalValue(text));
    return true;
}

bool DDX_FloatField(CDataExchange& dx, int controlId, float& member) {
    return byId<float>(dx, controlId, member, DDX_FloatField, "DDX_FloatField");
}

bool DDX_DateField(CDataExchange& dx, QLineEdit* edit, QString& member) {
    if (!usable(dx, edit, "DDX_DateField"))
        return !dx.failed;
    if (!dx.m_bSaveAndValidate) {
        edit->setText(member);
        return true;
    }
    member = edit->text().left(kDateTimeFieldChars);
    if (!IsValidDateText(member)) {
        dx.fail(edit, QString::fromLatin1(kInvalidDateText));
        return false;
    }
    return true;
}

bool DDX_DateField(CDataExchange& dx, int controlId, QString& member) {
    return byId<QString>(dx, controlId, member, DDX_DateField, "DDX_DateField");
}

bool DDX_TimeField(CDataExchange& dx, QLineEdit* edit, QString& member) {
    if (!usable(dx, edit, "DDX_TimeField"))
        return !dx.failed;
    if (!dx.m_bSaveAndValidate) {
        if (!member.isEmpty())
            edit->setText(member);
        return true;
    }
    member = edit->text().left(kDateTimeFieldChars);
    if (!IsValidTimeText(member)) {
        dx.fail(edit, QString::fromLatin1(kInvalidTimeText));
        return false;
    }
    return true;
}

bool DDX_TimeField(CDataExchange& dx, int controlId, QString& member) {
    return byId<QString>(dx, controlId, member, DDX_TimeField, "DDX_TimeField");
}

bool DDX_Text(CDataExchange& dx, QLineEdit* edit, QString& member) {
    if (!usable(dx, edit, "DDX_Text"))
        return !dx.failed;
    if (dx.m_bSaveAndValidate)
        member = edit->text();
    else
        edit->setText(member);
    return true;
}

bool DDX_Text(CDataExchange& dx, int controlId, QString& member) {
    return byId<QString>(dx, controlId, member, DDX_Text, "DDX_Text");
}
