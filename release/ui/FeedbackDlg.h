#pragma once

#include "release/FeedbackRecord.h"
#include "release/FeedbackValidator.h"

#include <QDialog>
#include <QString>

#include <initializer_list>
#include <memory>

struct CDataExchange;
class CDoc;
class Frontend;

namespace Ui {
class FeedbackDlg;
}

// Records what became of the contact with one released subject for the loaded
// dataset: the contact, the participation with its details, the lab and the
// comments. The fields open up step by step as Contact and Participated are
// answered. OK writes (or, with the blank contact entry, removes) the
// subject's feedback for the IRB and dataset.
class CFeedbackDlg : public QDialog {
    Q_OBJECT
public:
    CFeedbackDlg(CDoc* doc, QWidget* parent = nullptr);
    ~CFeedbackDlg() override;

    // Prepares the dialog for a subject of the dataset: empty values with the
    // lab chosen last, then the subject's stored feedback for this dataset of
    // the session IRB, if any; fills the controls and enables them.
    void setup(const QString& caption, int subjectId, const QString& dataset, int lastLab);

    // Reads the controls and checks them in the order the user is asked;
    // shows the first problem and returns false to keep the dialog open. On
    // true the members hold what OK stores.
    bool validate();
    // validate(), then the write or delete; closes with OK.
    void accept() override;

    // The reactions to a choice in Contact and in Participated.
    void OnSelchangeContact();
    void OnSelchangeParticipated();

    const FeedbackRecord& record() const { return m_rec; }
    int labPosition() const { return m_nLab; }
    bool existing() const { return m_bExisting; }
    bool deletes() const { return m_action == FeedbackValidator::Verdict::Delete; }

private:
    Frontend* frontend() const;
    void fillLists();
    void loadControls();
    bool saveControls(CDataExchange& dx);
    void readChoices();
    int chosenLab() const;
    void enableForValues();
    void clearParticipation();
    void focus(FeedbackValidator::Field field);
    QWidget* control(FeedbackValidator::Field field) const;
    static void enable(std::initializer_list<QWidget*> controls, bool on);
    // Writes or deletes the feedback; false when the registry refused it (MyADO
    // has said why), which keeps the dialog open.
    bool store();

    std::unique_ptr<Ui::FeedbackDlg> m_ui;
    CDoc* m_pDoc;
    FeedbackRecord m_rec;
    int m_nLab = -1;
    bool m_bExisting = false;
    FeedbackValidator::Verdict::Action m_action = FeedbackValidator::Verdict::Stay;
};
