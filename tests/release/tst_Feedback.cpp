// Feedback: the dialog's enabling and its checks on OK in their order, the
// write, update and delete in the registry, the released list's Feedback
// command, and the feedback history view.
#include "FollowUpSession.h"
#include "support/LayoutChecks.h"

#include "app/Validators.h"
#include "app/ui/InputLimit.h"
#include "release/FeedbackChoices.h"
#include "release/FeedbackStore.h"
#include "release/FeedbackValidator.h"
#include "release/ui/FeedbackDlg.h"
#include "release/ui/FollowUpCommands.h"
#include "release/ui/FormFeedback.h"
#include "release/ui/ListRelease.h"
#include "release/ui/ModalRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

using V = FeedbackValidator;

QComboBox* combo(QWidget& w, int id) {
    return w.findChild<QComboBox*>(QStringLiteral("combo%1").arg(id));
}
QLineEdit* edit(QWidget& w, int id) {
    return w.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}
QPlainTextEdit* Comments(QWidget& w) {
    return w.findChild<QPlainTextEdit*>(QStringLiteral("edit1135"));
}
QCheckBox* done(QWidget& w) {
    return w.findChild<QCheckBox*>(QStringLiteral("check1133"));
}

// Chooses a list entry as the user does: the selection, then the reaction.
void choose(QWidget& w, int id, int entry) {
    QComboBox* combo = ::combo(w, id);
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
}

// What a user enters, in the order a user enters it.
struct Entry {
    int contact = -1;
    int participated = -1;
    QString exContact;
    QString exPartic;
    QString date1;
    QString date2;
    QString sessions;
    QList<int> details{-1, -1, -1, -1}; // Made Appts, Show, Completed, Would Call Again
    int lab = -1;                       // -2: a name typed, not chosen
    QString comments;
    bool done = false;
};

void fill(CFeedbackDlg& d, const Entry& e) {
    if (e.contact >= 0)
        choose(d, 1122, e.contact);
    if (e.participated >= 0)
        choose(d, 1124, e.participated);
    edit(d, 1123)->setText(e.exContact);
    edit(d, 1125)->setText(e.exPartic);
    edit(d, 1126)->setText(e.date1);
    edit(d, 1127)->setText(e.date2);
    edit(d, 1134)->setText(e.sessions);
    const int ids[] = {1128, 1130, 1129, 1131};
    for (int i = 0; i < 4; ++i)
        combo(d, ids[i])->setCurrentIndex(e.details.at(i));
    if (e.lab == -2) {
        combo(d, 1132)->setCurrentIndex(3);
        combo(d, 1132)->setEditText("Our own lab");
    } else {
        combo(d, 1132)->setCurrentIndex(e.lab);
    }
    Comments(d)->setPlainText(e.comments);
    done(d)->setChecked(e.done);
}

Entry tookPart() {
    Entry e;
    e.contact = FeedbackChoices::Contacted;
    e.participated = FeedbackChoices::ParticipatedYes;
    e.date1 = "3/14/2024";
    e.date2 = "4/2/2024";
    e.sessions = "3";
    e.details = {1, 0, 0, 1};
    e.lab = 4;
    e.comments = "Came with both parents.";
    return e;
}

// The stored feedback rows of a subject in one dataset, as the registry holds them.
QList<QStringList> stored(FollowUpSession& s, int subject, const QString& dataset) {
    return s.rows(
        "select Contacted, Participate, ExContact, ExPartic, Show, Appts, Completed, CallAgain, Lab, Done, "
        "Sessions, Comments, convert(char, Date1, 101) as d1 from feedback "
        "where SubjectId = ? and Irb = ? and Dataset = ?",
        {QString::number(subject), s.doc.m_strIrb, dataset},
        {"Contacted", "Participate", "ExContact", "ExPartic", "Show", "Appts", "Completed", "CallAgain",
         "Lab", "Done", "Sessions", "Comments", "d1"});
}

// A subject of the dataset (the index-th in id order) with its feedback and
// calls of the session IRB removed, so that it starts with nothing recorded.
int freshSubject(FollowUpSession& s, const QString& dataset, int index = 0) {
    const QList<int> ids = s.released(dataset);
    if (index >= ids.size())
        return -1;
    const QString id = QString::number(ids.at(index));
    if (!s.exec("delete from feedback where SubjectId = ? and Irb = ?", {id, s.doc.m_strIrb}) ||
        !s.exec("delete from CallLog where SubjectId = ? and Irb = ?", {id, s.doc.m_strIrb}))
        return -1;
    return ids.at(index);
}

} // namespace

class TestFeedback : public QObject {
    Q_OBJECT

private slots:
    void labTableIsSortedAndFindsNamesWithoutCase() {
        const QStringList& labs = FeedbackChoices::labs();
        QCOMPARE(labs.size(), 13);
        QStringList sorted = labs;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(labs, sorted);
        QCOMPARE(FeedbackChoices::labPosition("psychoacoustics LAB"), labs.indexOf("Psychoacoustics Lab"));
        QCOMPARE(FeedbackChoices::labPosition("Nowhere Lab"), -1);
        // The dialog lists them in the same order, so a position is the same in both.
        FakeFrontend fe;
        CDoc doc(&fe);
        CFeedbackDlg dlg(&doc);
        QComboBox* lab = combo(dlg, 1132);
        QCOMPARE(lab->count(), 13);
        for (int i = 0; i < lab->count(); ++i)
            QCOMPARE(lab->itemText(i), labs.at(i));
        QCOMPARE(combo(dlg, 1122)->count(), 4);
        QCOMPARE(combo(dlg, 1122)->itemText(3), QString());
        QCOMPARE(combo(dlg, 1124)->count(), 3);
    }

    void validationOrder_data() {
        QTest::addColumn<int>("contact");
        QTest::addColumn<int>("participated");
        QTest::addColumn<QString>("exContact");
        QTest::addColumn<QString>("exPartic");
        QTest::addColumn<QString>("date1");
        QTest::addColumn<QString>("sessions");
        QTest::addColumn<QList<int>>("details");
        QTest::addColumn<int>("lab");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");

        const QList<int> all{0, 1, 0, 1};
        const QList<int> none{-1, -1, -1, -1};
        const int err = Frontend::Error;
        const int C = 0, CNC = 1, DNC = 2, BLANK = 3;
        const int Y = 0, N = 1, PB = 2;
        // clang-format off
        QTest::newRow("nothing chosen") << -1 << -1 << "" << "" << "" << "" << none << 2
            << false << V::kNothingEntered << int(Frontend::NoIcon) << "";
        QTest::newRow("blank contact removes") << BLANK << -1 << "" << "" << "" << "" << none << -1
            << true << "" << 0 << "";
        QTest::newRow("took part, no date") << C << Y << "" << "" << "" << "" << all << 2
            << false << V::kNoDate << err << "edit1126";
        QTest::newRow("took part, no appts") << C << Y << "" << "" << "1/2/2024" << "" << QList<int>{-1, 0, 0, 0} << 2
            << false << V::kIncomplete << err << "combo1128";
        QTest::newRow("took part, no show") << C << Y << "" << "" << "1/2/2024" << "" << QList<int>{0, -1, -1, -1} << 2
            << false << V::kIncomplete << err << "combo1130";
        QTest::newRow("took part, no completed") << C << Y << "" << "" << "1/2/2024" << "" << QList<int>{0, 0, -1, -1}
            << 2 << false << V::kIncomplete << err << "combo1129";
        QTest::newRow("took part, no call again") << C << Y << "" << "" << "1/2/2024" << "" << QList<int>{0, 0, 0, -1}
            << 2 << false << V::kIncomplete << err << "combo1131";
        QTest::newRow("took part, date checked before lists") << C << Y << "" << "" << "" << "" << none << -1
            << false << V::kNoDate << err << "edit1126";
        QTest::newRow("took part, no lab") << C << Y << "" << "" << "1/2/2024" << "2" << all << -1
            << false << V::kNoLab << err << "combo1132";
        QTest::newRow("took part, lab typed not chosen") << C << Y << "" << "" << "1/2/2024" << "2" << all << -2
            << false << V::kNoLab << err << "combo1132";
        QTest::newRow("took part, complete") << C << Y << "" << "" << "1/2/2024" << "2" << all << 5
            << true << "" << 0 << "";
        QTest::newRow("could not contact, no details") << CNC << -1 << "" << "" << "" << "" << none << 2
            << false << V::kNoContactDetails << err << "edit1123";
        QTest::newRow("could not contact, explained") << CNC << -1 << "No answer" << "" << "" << "" << none << 2
            << true << "" << 0 << "";
        QTest::newRow("could not contact, explained, no lab") << CNC << -1 << "No answer" << "" << "" << "" << none
            << -1 << false << V::kNoLab << err << "combo1132";
        QTest::newRow("did not take part, no reason") << C << N << "" << "" << "" << "" << none << 2
            << false << V::kNoParticipationReason << err << "edit1125";
        QTest::newRow("did not take part, reason") << C << N << "" << "Moved away" << "" << "" << none << 2
            << true << "" << 0 << "";
        QTest::newRow("contacted, participation unchosen") << C << -1 << "" << "" << "" << "" << none << 2
            << false << V::kNoParticipation << err << "combo1124";
        QTest::newRow("contacted, participation blank") << C << PB << "" << "" << "" << "" << none << 2
            << false << V::kNoParticipation << err << "combo1124";
        QTest::newRow("did not contact, nothing more") << DNC << -1 << "" << "" << "" << "" << none << 2
            << true << "" << 0 << "";
        QTest::newRow("did not contact, no lab") << DNC << -1 << "" << "" << "" << "" << none << -1
            << false << V::kNoLab << err << "combo1132";
        QTest::newRow("bad start date") << C << Y << "" << "" << "13/01/2024" << "" << all << 2
            << false << kInvalidDateText << err << "edit1126";
        QTest::newRow("bad sessions") << C << Y << "" << "" << "1/2/2024" << "1.5" << all << 2
            << false << kInvalidNumericText << err << "edit1134";
        // clang-format on
    }

    void validationOrder() {
        QFETCH(int, contact);
        QFETCH(int, participated);
        QFETCH(QString, exContact);
        QFETCH(QString, exPartic);
        QFETCH(QString, date1);
        QFETCH(QString, sessions);
        QFETCH(QList<int>, details);
        QFETCH(int, lab);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, focus);

        FakeFrontend fe;
        CDoc doc(&fe);
        CFeedbackDlg dlg(&doc);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Entry e;
        e.contact = contact;
        e.participated = participated;
        e.exContact = exContact;
        e.exPartic = exPartic;
        e.date1 = date1;
        e.sessions = sessions;
        e.details = details;
        e.lab = lab;
        fill(dlg, e);
        dlg.setFocus(); // away from every field named below

        QCOMPARE(dlg.validate(), accepted);
        if (message.isEmpty()) {
            QVERIFY(fe.messages.isEmpty());
        } else {
            QCOMPARE(fe.texts(), QStringList{message});
            QCOMPARE(int(fe.messages.first().icon), icon);
        }
        if (!focus.isEmpty()) {
            QVERIFY(dlg.focusWidget());
            QCOMPARE(dlg.focusWidget()->objectName(), focus);
        }
        QCOMPARE(dlg.deletes(), accepted && contact == 3);
    }

    void acceptedValuesAreWhatOkStores() {
        FakeFrontend fe;
        CDoc doc(&fe);
        CFeedbackDlg dlg(&doc);
        Entry e;
        e.contact = FeedbackChoices::Contacted;
        e.participated = FeedbackChoices::ParticipatedNo;
        e.exPartic = "Family moved";
        e.lab = 6;
        fill(dlg, e);
        QVERIFY(dlg.validate());
        const FeedbackRecord& r = dlg.record();
        QCOMPARE(r.contact, 0);
        QCOMPARE(r.participated, 1);
        QCOMPARE(r.exParticipated, QString("Family moved"));
        // Every participation detail is left as nothing chosen.
        QCOMPARE(r.appts, -1);
        QCOMPARE(r.show, -1);
        QCOMPARE(r.completed, -1);
        QCOMPARE(r.callAgain, -1);
        QCOMPARE(r.sessions, -1);
        QVERIFY(r.date1.isEmpty());
        QCOMPARE(r.lab, FeedbackChoices::labs().at(6));
        QCOMPARE(dlg.labPosition(), 6);
    }

    void openingEnablesByStoredValues_data() {
        QTest::addColumn<int>("contact");
        QTest::addColumn<int>("participated");
        QTest::addColumn<QStringList>("enabled");
        const QStringList base{"combo1122", "combo1132", "edit1135", "check1133"};
        const QStringList details{"combo1128", "combo1131", "combo1129", "edit1126",
                                  "edit1127",  "edit1134",  "combo1130"};
        QTest::newRow("nothing") << -1 << -1 << base;
        QTest::newRow("contacted") << 0 << -1 << base + QStringList{"combo1124"};
        QTest::newRow("could not contact") << 1 << -1 << base + QStringList{"edit1123"};
        QTest::newRow("did not contact") << 2 << -1 << base + QStringList{"edit1123"};
        QTest::newRow("contacted, no") << 0 << 1 << base + QStringList{"combo1124", "edit1125"};
        QTest::newRow("contacted, yes") << 0 << 0 << base + QStringList{"combo1124"} + details;
    }

    void openingEnablesByStoredValues() {
        QFETCH(int, contact);
        QFETCH(int, participated);
        QFETCH(QStringList, enabled);
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int subject = freshSubject(s, dataset);
        QVERIFY(subject > 0);
        if (contact >= 0) {
            FeedbackRecord r;
            r.subjectId = subject;
            r.irb = s.doc.m_strIrb;
            r.dataset = dataset;
            r.contact = contact;
            r.participated = participated;
            r.lab = "Balance Disorders";
            QVERIFY(FeedbackStore(s.doc.m_adoCore).write(r, false));
        }
        CFeedbackDlg dlg(&s.doc);
        dlg.setup("Doe, Sam", subject, dataset, -1);
        QStringList on;
        for (QWidget* w : dlg.findChildren<QWidget*>())
            if (w->isEnabled() && (w->objectName().startsWith("combo") ||
                                   w->objectName().startsWith("edit") || w->objectName().startsWith("check")))
                on << w->objectName();
        on.sort();
        enabled.sort();
        QCOMPARE(on, enabled);
    }

    void contactChoiceClearsAndLocks() {
        FakeFrontend fe;
        CDoc doc(&fe);
        CFeedbackDlg dlg(&doc);
        combo(dlg, 1132)->setCurrentIndex(4);
        Comments(dlg)->setPlainText("typed before");
        edit(dlg, 1126)->setText("1/1/2024");
        done(dlg)->setChecked(true);

        choose(dlg, 1122, FeedbackChoices::CouldNotContact);
        QVERIFY(Comments(dlg)->toPlainText().isEmpty());
        QVERIFY(edit(dlg, 1126)->text().isEmpty());
        QVERIFY(!done(dlg)->isChecked());
        QCOMPARE(combo(dlg, 1132)->currentIndex(), 4); // the lab stays
        QVERIFY(edit(dlg, 1123)->isEnabled());
        QVERIFY(!combo(dlg, 1124)->isEnabled());

        edit(dlg, 1123)->setText("Wrong number");
        choose(dlg, 1122, FeedbackChoices::Contacted);
        QVERIFY(edit(dlg, 1123)->text().isEmpty());
        QVERIFY(!edit(dlg, 1123)->isEnabled());
        QVERIFY(combo(dlg, 1124)->isEnabled());
        QCOMPARE(combo(dlg, 1124)->currentIndex(), -1);
        // Once contacted, Contact is locked until Participated goes blank.
        QVERIFY(!combo(dlg, 1122)->isEnabled());

        choose(dlg, 1124, FeedbackChoices::ParticipatedYes);
        for (const char* name :
             {"combo1128", "combo1131", "combo1129", "edit1126", "edit1127", "edit1134", "combo1130"})
            QVERIFY2(dlg.findChild<QWidget*>(name)->isEnabled(), name);
        edit(dlg, 1126)->setText("2/2/2024");
        combo(dlg, 1128)->setCurrentIndex(2);
        Comments(dlg)->setPlainText("kept by Yes");

        choose(dlg, 1124, FeedbackChoices::ParticipatedNo);
        QVERIFY(edit(dlg, 1126)->text().isEmpty());
        QCOMPARE(combo(dlg, 1128)->currentIndex(), -1);
        QVERIFY(Comments(dlg)->toPlainText().isEmpty());
        QCOMPARE(combo(dlg, 1122)->currentIndex(), 0);
        QCOMPARE(combo(dlg, 1124)->currentIndex(), 1);
        QVERIFY(edit(dlg, 1125)->isEnabled());
        QVERIFY(!edit(dlg, 1126)->isEnabled());

        choose(dlg, 1124, FeedbackChoices::ParticipatedBlank);
        QVERIFY(combo(dlg, 1122)->isEnabled());
        QVERIFY(!edit(dlg, 1125)->isEnabled());
        QVERIFY(!combo(dlg, 1128)->isEnabled());
    }

    void writeUpdateDeleteInRegistry() {
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int subject = freshSubject(s, dataset);
        QVERIFY(subject > 0);

        // New: written with every value as entered.
        {
            CFeedbackDlg dlg(&s.doc);
            dlg.setup("Doe, Sam", subject, dataset, -1);
            QVERIFY(!dlg.existing());
            fill(dlg, tookPart());
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        QList<QStringList> rows = stored(s, subject, dataset);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first(),
                 (QStringList{"0", "0", "", "", "0", "1", "0", "1", "Cochlear Implant Research Lab", "0", "3",
                              "Came with both parents.", "03/14/2024"}));

        // Opened again: the stored values come back and OK updates them.
        {
            CFeedbackDlg dlg(&s.doc);
            dlg.setup("Doe, Sam", subject, dataset, -1);
            QVERIFY(dlg.existing());
            QCOMPARE(combo(dlg, 1122)->currentIndex(), 0);
            QCOMPARE(combo(dlg, 1128)->currentIndex(), 1);
            QCOMPARE(edit(dlg, 1126)->text(), QString("03/14/2024"));
            QCOMPARE(edit(dlg, 1134)->text(), QString("3"));
            QCOMPARE(combo(dlg, 1132)->currentIndex(), 4);
            QCOMPARE(Comments(dlg)->toPlainText(), QString("Came with both parents."));
            combo(dlg, 1128)->setCurrentIndex(3);
            edit(dlg, 1134)->setText("");
            done(dlg)->setChecked(true);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        rows = stored(s, subject, dataset);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(5), QString("3"));   // Appts "None"
        QCOMPARE(rows.first().at(9), QString("1"));   // done
        QCOMPARE(rows.first().at(10), QString("-1")); // sessions not entered
        QVERIFY(s.fe.messages.isEmpty());

        // The blank contact entry removes the feedback.
        {
            CFeedbackDlg dlg(&s.doc);
            dlg.setup("Doe, Sam", subject, dataset, -1);
            choose(dlg, 1122, FeedbackChoices::ContactBlank);
            dlg.accept();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.labPosition(), -1);
        }
        QVERIFY(stored(s, subject, dataset).isEmpty());
    }

    // Texts longer than their column are refused whole, never cut by the
    // database; a text of exactly the column's size is kept whole, also when
    // its last character is an emoji (two UTF-16 units, one character).
    void storedTextsFitTheirColumns_data() {
        QTest::addColumn<QString>("column"); // of the record
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("label");
        QTest::newRow("comments") << "comments" << 1000 << "The comments";
        QTest::newRow("contact explanation") << "exContact" << 255 << "The explanation of the contact";
        QTest::newRow("participation explanation")
            << "exParticipated" << 255 << "The explanation of the participation";
        QTest::newRow("lab") << "lab" << 100 << "The lab name";
    }
    void storedTextsFitTheirColumns() {
        QFETCH(QString, column);
        QFETCH(int, limit);
        QFETCH(QString, label);
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int subject = freshSubject(s, dataset);
        QVERIFY(subject > 0);
        const QString emoji = QString::fromUtf8("\U0001F600");
        auto record = [&](const QString& text) {
            FeedbackRecord r;
            r.subjectId = subject;
            r.irb = s.doc.m_strIrb;
            r.dataset = dataset;
            r.contact = FeedbackChoices::CouldNotContact;
            r.lab = "Psychoacoustics Lab";
            QString* field = column == "comments"         ? &r.comments
                             : column == "exContact"      ? &r.exContact
                             : column == "exParticipated" ? &r.exParticipated
                                                          : &r.lab;
            *field = text;
            return r;
        };
        FeedbackStore store(s.doc.m_adoCore);

        const FeedbackRecord tooLong = record(QString(limit, 'x') + emoji);
        const V::Verdict verdict = V::checkSizes(tooLong);
        QCOMPARE(verdict.action, V::Verdict::Stay);
        QCOMPARE(verdict.message, QString("%1 can hold at most %2 characters; this one has %3.")
                                      .arg(label)
                                      .arg(limit)
                                      .arg(limit + 1));
        QVERIFY(!store.write(tooLong, false));
        QVERIFY(stored(s, subject, dataset).isEmpty());

        const QString longest = QString(limit - 1, 'x') + emoji;
        QVERIFY(store.write(record(longest), false));
        const QList<QStringList> rows = stored(s, subject, dataset);
        QCOMPARE(rows.size(), 1);
        const int at = column == "comments"         ? 11
                       : column == "exContact"      ? 2
                       : column == "exParticipated" ? 3
                                                    : 8;
        QCOMPARE(rows.first().at(at), longest);
    }

    void dialogRefusesTextBeyondTheColumn() {
        FollowUpSession s;
        QVERIFY(s.ok);
        CFeedbackDlg dlg(&s.doc);
        dlg.setup("Doe, Sam", freshSubject(s, s.largestDataset()), s.largestDataset(), -1);
        choose(dlg, 1122, FeedbackChoices::CouldNotContact);
        // Typed or pasted beyond the limit: refused as a whole, with a note.
        QLineEdit* explanation = edit(dlg, 1123);
        explanation->insert("Left a message.");
        explanation->insert(QString(250, 'x'));
        QCOMPARE(explanation->text(), QString("Left a message."));
        QCOMPARE(
            InputLimit::lastNote(),
            QString("The explanation of the contact can hold at most 255 characters; this one has 265."));
        Comments(dlg)->setPlainText("Call after six.");
        Comments(dlg)->insertPlainText(QString(990, 'y'));
        QCOMPARE(Comments(dlg)->toPlainText(), QString("Call after six."));
        QCOMPARE(InputLimit::lastNote(),
                 QString("The comments can hold at most 1000 characters; this one has 1005."));

        // A value set past the edit's own check is refused on OK, with the focus there.
        explanation->setText(QString(256, 'z'));
        choose(dlg, 1132, 2);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!dlg.validate());
        QCOMPARE(
            s.fe.texts(),
            QStringList{"The explanation of the contact can hold at most 255 characters; this one has 256."});
        QCOMPARE(dlg.focusWidget(), explanation);
    }

    void otherDatasetsFeedbackIsNotShown() {
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int subject = freshSubject(s, dataset);
        QVERIFY(subject > 0);
        FeedbackRecord other;
        other.subjectId = subject;
        other.irb = s.doc.m_strIrb;
        other.dataset = "Some other dataset";
        other.contact = FeedbackChoices::DidNotContact;
        other.lab = "Physical Acoustics";
        QVERIFY(FeedbackStore(s.doc.m_adoCore).write(other, false));

        CFeedbackDlg dlg(&s.doc);
        dlg.setup("Doe, Sam", subject, dataset, 7);
        QVERIFY(!dlg.existing());
        QCOMPARE(combo(dlg, 1122)->currentIndex(), -1);
        QCOMPARE(combo(dlg, 1132)->currentIndex(), 7); // the lab used last
        choose(dlg, 1122, FeedbackChoices::DidNotContact);
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const QList<QStringList> rows = stored(s, subject, dataset);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(1), QString("-1")); // participated: none
        QCOMPARE(rows.first().at(8), FeedbackChoices::labs().at(7));
        QCOMPARE(stored(s, subject, "Some other dataset").size(), 1);
    }

    void twoNewWritesLeaveOneRecord() {
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int subject = freshSubject(s, dataset);
        QVERIFY(subject > 0);
        // Both investigators open the dialog before either saves: both write new.
        CFeedbackDlg first(&s.doc);
        CFeedbackDlg second(&s.doc);
        first.setup("Doe, Sam", subject, dataset, -1);
        second.setup("Doe, Sam", subject, dataset, -1);
        QVERIFY(!first.existing() && !second.existing());
        fill(first, tookPart());
        Entry later;
        later.contact = FeedbackChoices::CouldNotContact;
        later.exContact = "Line busy all week";
        later.lab = 0;
        fill(second, later);
        first.accept();
        second.accept();
        const QList<QStringList> rows = stored(s, subject, dataset);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0), QString("1"));
        QCOMPARE(rows.first().at(2), QString("Line busy all week"));
        QCOMPARE(rows.first().at(8), FeedbackChoices::labs().at(0));
    }

    void feedbackCommandOnReleasedList() {
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int fresh = freshSubject(s, dataset, 0);
        QVERIFY(freshSubject(s, dataset, 1) > 0);
        CListRelease list(&s.doc);
        list.dataset().m_strDatasetName = dataset;
        list.LoadDataset();
        QVERIFY(list.listModel().rows() > 3);
        s.fe.messages.clear();

        // The row with no feedback: the dialog opens on it, captioned with its name.
        int row = -1;
        for (int r = 0; r < list.listModel().rows() && row < 0; ++r)
            if (list.rowSubject(r)->m_nSubjectId == fresh)
                row = r;
        QVERIFY(row >= 0);
        QCOMPARE(list.listModel().status(row), 0);
        const CSubject* subject = list.rowSubject(row);
        const int subjectId = subject->m_nSubjectId;
        list.setCurrentIndex(list.model()->index(row, 0));
        QString caption;
        list.setModalRunner([&](QDialog& d) {
            auto& dlg = dynamic_cast<CFeedbackDlg&>(d);
            caption = dlg.windowTitle();
            fill(dlg, tookPart());
            dlg.accept();
            return dlg.result();
        });
        QVERIFY(list.OnCmdMsg(cmd::Feedback));
        QCOMPARE(caption, list.cellText(row, 0));
        QCOMPARE(list.m_nLastLab, 4);
        QCOMPARE(list.listModel().status(row), 1); // red check now
        QVERIFY(list.listModel().feedbackMark(row));
        QCOMPARE(list.rowSubject(row)->m_nSubjectId, subjectId);

        // The next row's dialog starts with that lab; "I'M DONE." takes the row off.
        const int next = row + 1 < list.listModel().rows() ? row + 1 : row - 1;
        const int nextId = list.rowSubject(next)->m_nSubjectId;
        const int rowsBefore = list.listModel().rows();
        list.setCurrentIndex(list.model()->index(next, 0));
        int labShown = -2;
        list.setModalRunner([&](QDialog& d) {
            auto& dlg = dynamic_cast<CFeedbackDlg&>(d);
            labShown = combo(dlg, 1132)->currentIndex();
            choose(dlg, 1122, FeedbackChoices::DidNotContact);
            done(dlg)->setChecked(true);
            dlg.accept();
            return dlg.result();
        });
        QVERIFY(list.OnCmdMsg(cmd::Feedback));
        QCOMPARE(labShown, 4);
        QCOMPARE(list.listModel().rows(), rowsBefore - 1);
        for (int r = 0; r < list.listModel().rows(); ++r)
            QVERIFY(list.rowSubject(r)->m_nSubjectId != nextId);
        QCOMPARE(stored(s, nextId, list.datasetName()).first().at(9), QString("1"));
        // The dataset keeps the subject: the next load lists it again.
        list.LoadDataset();
        QCOMPARE(list.listModel().rows(), rowsBefore);

        // Cancel changes nothing.
        list.setCurrentIndex(list.model()->index(0, 0));
        const int lastLab = list.m_nLastLab;
        list.setModalRunner([](QDialog& d) {
            combo(d, 1132)->setCurrentIndex(1);
            d.reject();
            return d.result();
        });
        QVERIFY(list.OnCmdMsg(cmd::Feedback));
        QCOMPARE(list.m_nLastLab, lastLab);
        QVERIFY(s.fe.messages.isEmpty());
    }

    void historyAndDetail() {
        FollowUpSession s;
        QVERIFY(s.ok);
        const QString dataset = s.largestDataset();
        const int subject = freshSubject(s, dataset);
        QVERIFY(subject > 0);
        // Only the two records written below, whatever other IRBs stored.
        QVERIFY(s.exec("delete from feedback where SubjectId = ?", {QString::number(subject)}));
        FeedbackStore store(s.doc.m_adoCore);
        FeedbackRecord took;
        took.subjectId = subject;
        took.irb = s.doc.m_strIrb;
        took.dataset = dataset;
        took.contact = 0;
        took.participated = 0;
        took.date1 = "5/6/2024";
        took.date2 = "5/20/2024";
        took.appts = 1;
        took.show = 1;
        took.completed = 0;
        took.callAgain = 1;
        took.sessions = 4;
        took.lab = "Speech Physiology";
        QVERIFY(store.write(took, false));
        FeedbackRecord missed;
        missed.subjectId = subject;
        missed.irb = s.doc.m_strIrb;
        missed.dataset = "Winter cohort";
        missed.contact = 1;
        missed.exContact = "Disconnected";
        missed.lab = "Balance Disorders";
        QVERIFY(store.write(missed, false));

        s.doc.m_subject.m_nSubjectId = subject;
        FormFeedback form(&s.doc);
        form.OnUpdate(nullptr, HINT_PLAIN);
        auto* list = form.findChild<QTreeWidget*>("list1001");
        QCOMPARE(list->columnCount(), 11);
        QCOMPARE(list->headerItem()->text(9), QString("Lab"));
        QCOMPARE(list->topLevelItemCount(), 2);
        QMap<QString, QStringList> byDataset;
        for (int i = 0; i < 2; ++i) {
            QStringList cells;
            for (int c = 0; c < 11; ++c)
                cells << list->topLevelItem(i)->text(c);
            byDataset[cells.last()] = cells;
        }
        QCOMPARE(byDataset.value(dataset),
                 (QStringList{s.doc.m_strIrb, "Yes", "Yes", "05/06/2024", "05/20/2024", "Most", "Late", "Yes",
                              "No", "Speech Physiology", dataset}));
        QCOMPARE(byDataset.value("Winter cohort"), (QStringList{s.doc.m_strIrb, "CNC", "", "", "", "", "", "",
                                                                "", "Balance Disorders", "Winter cohort"}));

        // Without a marked row the double click only asks for one.
        form.OnDblclkList();
        QCOMPARE(s.fe.texts(), QStringList{"Please make a selection!"});
        QCOMPARE(s.fe.messages.first().icon, Frontend::Error);

        for (int i = 0; i < 2; ++i)
            if (list->topLevelItem(i)->text(10) == dataset)
                list->setCurrentItem(list->topLevelItem(i));
        form.OnDblclkList();
        auto text = [&](int id) { return edit(form, id)->text(); };
        QVERIFY(!text(1135).isEmpty()); // the protocol's title
        QCOMPARE(text(1136), QString("Contacted"));
        QCOMPARE(text(1124), QString("Yes"));
        QCOMPARE(text(1128), QString("Most"));
        QCOMPARE(text(1130), QString("Late"));
        QCOMPARE(text(1129), QString("Yes"));
        QCOMPARE(text(1131), QString("No"));
        QCOMPARE(text(1142), QString("05/06/2024"));
        QCOMPARE(text(1143), QString("05/20/2024"));
        QCOMPARE(text(1146), QString("4"));
        QCOMPARE(text(1132), QString("Speech Physiology"));
        QVERIFY(text(1141).isEmpty());
        form.resize(760, 420);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.grab().save(QDir::temp().filePath("feedback-form.png")));

        // A double click on a row shows it; one on the empty space below the
        // rows marks none and asks for a selection.
        s.fe.messages.clear();
        edit(form, 1136)->clear();
        const QRect firstRow = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, firstRow.center());
        QVERIFY(s.fe.texts().isEmpty());
        QVERIFY(!text(1136).isEmpty());
        const QPoint below(firstRow.center().x(), list->viewport()->height() - 4);
        QVERIFY(!list->itemAt(below));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(s.fe.texts(), QStringList{"Please make a selection!"});

        // Any update reloads the list and clears the detail.
        QVERIFY(store.Delete(subject, s.doc.m_strIrb, "Winter cohort"));
        form.OnActivateView(true, &form, nullptr);
        QCOMPARE(list->topLevelItemCount(), 1);
        QVERIFY(text(1136).isEmpty());
    }

    void rowCommandsAnswerTheirIdsOnly() {
        FakeFrontend fe;
        CDoc doc(&fe);
        CListRelease list(&doc);
        QVERIFY(!OnFollowUpCommand(cmd::NewDataset, list));
        // An unmarked list: Feedback asks for a row, and nothing opens.
        bool opened = false;
        list.setModalRunner([&](QDialog&) {
            opened = true;
            return int(QDialog::Rejected);
        });
        QVERIFY(OnFollowUpCommand(cmd::Feedback, list));
        QVERIFY(OnFollowUpCommand(cmd::CallLog, list));
        QVERIFY(!opened);
        QCOMPARE(fe.texts(), (QStringList{"Please make a selection!", "Please make a selection!"}));
    }

    // What a screenshot of the filled dialog shows: every control laid out
    // without overlap and inside the dialog, no label cut, the entries in their
    // fields. The picture is left in the temporary folder for a look.
    void filledDialogIsLaidOutCleanly() {
        FakeFrontend fe;
        CDoc doc(&fe);
        CFeedbackDlg dlg(&doc);
        dlg.setWindowTitle("Doe, Sam");
        fill(dlg, tookPart());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(layoutcheck::faults(dlg), QStringList());
        QCOMPARE(combo(dlg, 1122)->currentText(), QString("Contacted"));
        QCOMPARE(edit(dlg, 1126)->text(), QString("3/14/2024"));
        QCOMPARE(Comments(dlg)->toPlainText(), QString("Came with both parents."));
        QVERIFY(dlg.grab().save(QDir::temp().filePath("feedback-dialog.png")));
    }
};

QTEST_MAIN(TestFeedback)
#include "tst_Feedback.moc"
