#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class QueryParamsDlg;
}
class QPlainTextEdit;

// "Query Parameters": shows a query description. The box may be typed in, but
// the dialog only holds a copy: nothing goes back to the caller.
class CQueryParamsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CQueryParamsDlg(QWidget* parent = nullptr);
    ~CQueryParamsDlg() override;

    // Sets the text member and shows it.
    void setText(const QString& text);
    const QString& text() const { return m_strText; }
    QPlainTextEdit* textEdit() const;

private:
    std::unique_ptr<Ui::QueryParamsDlg> m_ui;
    QString m_strText; // edit1134
};

// Runs the dialog modally with the description text, for reading only.
void runQueryParamsDialog(QWidget* parent, const QString& text);
