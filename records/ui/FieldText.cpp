#include "records/ui/FieldText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

QString intFieldText(int value) {
    return value == -1 ? QString() : QString::number(value);
}

QString floatFieldText(float value) {
    return value == -999.0f ? QString() : QString::asprintf("%.02f", double(value));
}

void setEditText(QWidget* form, int id, const QString& text) {
    const QString name = QStringLiteral("edit%1").arg(id);
    if (auto* line = form->findChild<QLineEdit*>(name)) {
        line->setText(text);
        line->setCursorPosition(0); // long texts show their beginning
    } else if (auto* multi = form->findChild<QPlainTextEdit*>(name)) {
        multi->setPlainText(text);
    } else {
        qWarning("no control %s", qPrintable(name));
    }
}
