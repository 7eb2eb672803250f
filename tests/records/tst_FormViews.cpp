// The subject forms: the audiometric data forms of the result and released
// subjects, the cochlear-implant form and the speech/language/learning form,
// their code tables, display rules, update and activation rules.
#include "app/Doc.h"
#include "records/AudiogramChart.h"
#include "records/ui/CodeTables.h"
#include "records/ui/FormCi.h"
#include "records/ui/FormData.h"
#include "records/ui/FormSLL.h"
#include "records/ui/FormViewAud1.h"
#include "records/ui/MonthsText.h"
#include "records/ui/ReleasePrint.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Looks the control up by its object name, "edit" plus the id, first as a single-line edit and
// then as a multi-line one. A missing control gives "<no edit1012>" instead of an empty string, so
// a check for an empty field fails when the field does not exist.
QString editText(QWidget* form, int id) {
    const QString name = QStringLiteral("edit%1").arg(id);
    if (auto* line = form->findChild<QLineEdit*>(name))
        return line->text();
    if (auto* multi = form->findChild<QPlainTextEdit*>(name))
        return multi->toPlainText();
    return QStringLiteral("<no %1>").arg(name);
}

// A box that is not found reads as not checked, so a true result proves both that the box exists
// and that it is ticked.
bool checked(QWidget* form, int id) {
    auto* box = form->findChild<QCheckBox*>(QStringLiteral("check%1").arg(id));
    return box && box->isChecked();
}

// Collects the texts of one top-level item in logical column order, hidden columns included. The
// row must exist, because the item pointer is used without a null check.
QStringList row(QTreeWidget* list, int row) {
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->topLevelItem(row)->text(c);
    return texts;
}

// An audiogram with a value in every field the form shows.
void fillAudiogram(CAudiogram& a) {
    a.m_bFound = 1;
    // The two numbers are codes: 3 is the reliability, shown as "Fair - Poor", and 5 is the
    // method, shown as "OAE". The two long texts are the notes that the released form shows in
    // edits 1141 and 1142.
    a.m_testInfo = {"03/05/2001", "J. Tester", "Retest in six months.", "Hearing aids.", 3, 5, false};
    CAudImmittance& im = a.m_immittance;
    // Left and right get different values throughout this block, so a form that swaps the ears
    // fails the comparison with filledTexts().
    im.PeakYL = 0.5f;
    im.PeakYR = 1.25f;
    im.PeakPressL = -20.0f;
    im.PeakPressR = 15.0f;
    im.ETFVolL = 0.75f;
    im.ETFVolR = 1.0f;
    im.ReflexL = 0;
    im.ReflexR = 1;
    im.ETFRelL = -100.0f;
    // Three decimals test the rounding to two places: the nearest float to 12.345 lies slightly
    // above it, so the expected text is "12.35".
    im.ETFRelR = 12.345f;
    im.TympL = 2;
    im.TympR = 4;
    CAudImpression& ip = a.m_impression;
    ip.ImpressL = 2;
    ip.ImpressR = 3;
    // The sound field has its own code table. Code 1 means "Undetermined" there, while in the
    // type-of-loss table that text belongs to code 4.
    ip.ImpressSF = 1;
    // OAE is pass/fail and ABR is fail/pass for left/right. The crossed pattern shows up a mix-up
    // of the ears as well as one of the two tests.
    ip.OAEL = 0;
    ip.OAER = 1;
    ip.ABRL = 1;
    ip.ABRR = 0;
    // The five flags set from here on are the ones behind kChecksOn. The other boxes must stay
    // clear, which also catches a flag wired to the opposite ear's box.
    ip.TinnitusR = 1;
    ip.HearingAidsL = 1;
    ip.CochImpR = 1;
    ip.OM = 1;
    ip.Sped = 1;
    CAudSpeech& sp = a.m_speech;
    sp.SRTR = 15;
    sp.SATR = 10;
    sp.SRTL = 20;
    sp.SATL = 5;
    sp.SRTSF = 25;
    sp.SATSF = 0;
    sp.MatR = "PBK";
    sp.MatL = "NU-6";
    for (int i = 0; i < 5; ++i) {
        // The tables hold pointers to members, so one loop fills the five numbered level and score
        // fields. The right levels run 40 to 44, the right scores 90 to 86 and the left levels 50
        // to 54.
        sp.*CAudSpeech::kLevR[i] = 40 + i;
        sp.*CAudSpeech::kPcr[i] = 90 - i;
        sp.*CAudSpeech::kLevL[i] = 50 + i;
    }
    // The other left scores are left untouched and are expected as empty text (edits 1059 and
    // 1070). This keeps a score of zero distinct from a missing one.
    sp.PC1L = 0; // a real score of zero shows as 0
}

// What the form shows for fillAudiogram: control id and text.
const QList<QPair<int, QString>>& filledTexts() {
    // The table needs fillSubject() as well as fillAudiogram(): edit 1008 is the subject id, and
    // edit 1053 is the age at test, 11 for a birth on 01/15/1990 and a test on 03/05/2001. It
    // serves both audiometric forms. The notes are left out because they follow a different update
    // rule in the released form.
    static const QList<QPair<int, QString>> texts{
        {1008, "1042"},
        {1001, "03/05/2001"},
        {1053, "11"},
        {1002, "J. Tester"},
        {1003, "Fair - Poor"},
        {1016, "OAE"},
        {1045, "Sensorineural"},
        {1048, "Mixed"},
        {1061, "Undetermined"},
        {1049, "Pat. Tube/ Perf"},
        {1050, "CNT"},
        {1012, "0.50"},
        {1006, "1.25"},
        {1013, "-20.00"},
        {1011, "15.00"},
        {1051, "0.75"},
        {1052, "1.00"},
        {1054, "Present"},
        {1055, "Absent"},
        {1015, "-100.00"},
        {1010, "12.35"},
        {1000, "Pass"},
        {1005, "Fail"},
        {1004, "Fail"},
        {1007, "Pass"},
        {1017, "15"},
        {1018, "10"},
        {1046, "40"},
        {1056, "90"},
        {1021, "41"},
        {1057, "89"},
        {1022, "42"},
        {1024, "88"},
        {1025, "43"},
        {1028, "87"},
        {1067, "44"},
        {1068, "86"},
        {1014, "PBK"},
        {1019, "20"},
        {1020, "5"},
        {1047, "50"},
        {1058, "0"},
        {1023, "51"},
        {1059, ""},
        {1030, "52"},
        {1069, "54"},
        {1070, ""},
        {1060, "NU-6"},
        {1043, "25"},
        {1044, "0"},
    };
    return texts;
}

// These ids must agree with the flags set in fillAudiogram(). A flag added there has to move its
// box from kChecksOff to this list.
const QList<int> kChecksOn{1031, 1035, 1063, 1036, 1038};
const QList<int> kChecksOff{1026, 1027, 1032, 1033, 1062, 1029, 1037, 1039, 1042};
// Fields that show a float with two decimals. The empty-audiogram test goes through them to make
// sure that a missing value is blank and not a number.
const QList<int> kFloatEdits{1012, 1006, 1013, 1011, 1051, 1052, 1015, 1010};
// Fields whose text comes from a code table. With no code they must be blank rather than show the
// entry for code 0, such as "Pass" or "Normal".
const QList<int> kCodedEdits{1003, 1016, 1045, 1048, 1061, 1049, 1050, 1054, 1055, 1000, 1005, 1004, 1007};

// The birth date feeds the age at test, the name feeds the header of the released chart, and the
// two speech texts feed the speech/language/learning form.
void fillSubject(CSubject& s) {
    s.m_nSubjectId = 1042;
    s.m_strBirth = "01/15/1990";
    s.m_strFirstname = "Ada";
    s.m_strLastname = "Example";
    s.m_strPastSpeech = "Two years of therapy";
    s.m_strCurrentSpeech = "Weekly";
}

// Works for either audiometric form, since both use the same control ids. A failing QVERIFY2
// returns from this helper alone: the failure is recorded, but the calling test carries on with
// its next statement.
void verifyFilled(QWidget* form) {
    for (const auto& [id, text] : filledTexts())
        QVERIFY2(editText(form, id) == text,
                 qPrintable(QStringLiteral("edit%1: '%2' != '%3'").arg(id).arg(editText(form, id), text)));
    for (int id : kChecksOn)
        QVERIFY2(checked(form, id), qPrintable(QString::number(id)));
    for (int id : kChecksOff)
        QVERIFY2(!checked(form, id), qPrintable(QString::number(id)));
}

std::unique_ptr<CDoc> loggedInDoc(FakeFrontend& fake) {
    // The answer to the login dialog is queued before OnNewDocument() runs, so that no real dialog
    // is needed. Returning true stands for accepting the dialog with the values filled in.
    fake.dialogs["login"].enqueue([](QVariantMap& v) {
        v["server"] = TestRegistry::shared().dir();
        v["user"] = TestRegistry::user();
        v["password"] = TestRegistry::password();
        return true;
    });
    auto doc = std::make_unique<CDoc>(&fake);
    // A null result means that the document could not be opened, so callers check it before use.
    // The document keeps working with the frontend passed in, which is why the tests declare the
    // frontend first and so destroy it last.
    return doc->OnNewDocument() ? std::move(doc) : nullptr;
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data supplies
// the rows for the slot with the same name without that ending, and the columns are fetched there
// by name.
class TestFormViews : public QObject {
    Q_OBJECT
private slots:
    void codeTables_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // The table goes into the row as an int and is cast back in codeTables(). Inside this
        // function the lambda hides the file-level row() helper.
        const auto row = [](const char* name, CodeTable t, int code, const char* text) {
            QTest::newRow(name) << int(t) << code << QString(text);
        };
        row("P 0", CodeTable::Screening, 0, "Pass");
        row("P 1", CodeTable::Screening, 1, "Fail");
        // The first code past the end of a table must give an empty text. Screening has only the
        // codes 0 and 1, so 2 is the nearest one outside.
        row("P 2 outside", CodeTable::Screening, 2, "");
        row("I 0", CodeTable::TypeOfLoss, 0, "Normal");
        row("I 4", CodeTable::TypeOfLoss, 4, "Undetermined");
        row("I 5 outside", CodeTable::TypeOfLoss, 5, "");
        row("SF 1", CodeTable::SoundField, 1, "Undetermined");
        row("M 1", CodeTable::Method, 1, "CPA - Traditional");
        row("M 5", CodeTable::Method, 5, "OAE");
        row("R 3", CodeTable::Reliability, 3, "Fair - Poor");
        row("R 4", CodeTable::Reliability, 4, "Poor");
        row("X 1", CodeTable::Reflexes, 1, "Absent");
        row("T 2", CodeTable::Tympanogram, 2, "Pat. Tube/ Perf");
        row("T 3", CodeTable::Tympanogram, 3, "DNT");
        // -1 is the marker for a missing value. The next row uses another negative number, so that
        // the lookup is not tied to -1 alone.
        row("missing", CodeTable::Tympanogram, -1, "");
        row("negative", CodeTable::Method, -7, "");
    }
    void codeTables() {
        QFETCH(int, table);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(codeText(CodeTable(table), code), text);
    }

    void monthsTexts_data() {
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("comma");
        QTest::addColumn<QString>("yrsMos");
        QTest::addColumn<QString>("yrsMo");
        // All three formats split the months into whole years and a remainder: 27 / 12 = 2 and 27
        // % 12 = 3.
        QTest::newRow("27") << 27 << "2,3"
                            << "2yrs 3mos"
                            << "2yrs3mo";
        // The comma separates years from months and is not a decimal sign: 30 months give "2,6",
        // not "2,5".
        QTest::newRow("30") << 30 << "2,6"
                            << "2yrs 6mos"
                            << "2yrs6mo";
        // Zero months is a real value and is written out, unlike the missing value -1 in the last
        // row, which gives an empty text in all formats.
        QTest::newRow("0") << 0 << "0,0"
                           << "0yrs 0mos"
                           << "0yrs0mo";
        QTest::newRow("11") << 11 << "0,11"
                            << "0yrs 11mos"
                            << "0yrs11mo";
        QTest::newRow("missing") << -1 << ""
                                 << ""
                                 << "";
    }
    void monthsTexts() {
        QFETCH(int, months);
        QFETCH(QString, comma);
        QFETCH(QString, yrsMos);
        QFETCH(QString, yrsMo);
        QCOMPARE(monthsCommaText(months), comma);
        QCOMPARE(monthsYrsMosText(months), yrsMos);
        QCOMPARE(monthsYrsMoText(months), yrsMo);
    }

    void resultFormShowsTheResultAudiogram() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CFormData form(&doc);
        fillSubject(doc.m_subject);
        fillAudiogram(doc.m_audResult);
        // The result form copies the audiogram only while a result subject is marked as loaded, so
        // the flag has to be set before the update.
        doc.m_bResultSubjectLoaded = 1;
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        verifyFilled(&form);
        // Every edit is read-only, and the numbers are right-aligned.
        for (QLineEdit* edit : form.findChildren<QLineEdit*>())
            QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
        QVERIFY(form.findChild<QLineEdit*>("edit1012")->alignment() & Qt::AlignRight);
        // Check boxes cannot be toggled by the user.
        auto* box = form.findChild<QCheckBox*>("check1026");
        // The form is shown first so that the click goes to a visible box. Box 1026 starts out
        // unchecked, as listed in kChecksOff, so a toggle would be noticed.
        form.show();
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
    }

    void resultFormKeepsItsCopyWhileTheReleasedAudiogramIsActive() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CFormData form(&doc);
        fillSubject(doc.m_subject);
        fillAudiogram(doc.m_audResult);
        doc.m_bResultSubjectLoaded = 1;
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        // From here on the document holds other data than the form: an empty audiogram and the id
        // 2000. The update must leave all of the old texts in place, including the id 1042.
        doc.m_bReleaseAudActive = 1;
        doc.m_audResult.ResetAudiogram(true);
        doc.m_subject.m_nSubjectId = 2000;
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        verifyFilled(&form);
        // The second condition on its own: the released side is no longer active, but no result
        // subject is loaded either, so the form still must not copy.
        doc.m_bReleaseAudActive = 0;
        doc.m_bResultSubjectLoaded = 0;
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        verifyFilled(&form);
    }

    void emptyAudiogramShowsEmptyFields() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CFormData form(&doc);
        // The form is filled first, so that the later checks prove that old texts are removed and
        // not merely that a new form starts out empty.
        fillAudiogram(doc.m_audResult);
        doc.m_bResultSubjectLoaded = 1;
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        doc.m_audResult.ResetAudiogram(true);
        doc.m_subject.m_nSubjectId = -1; // not found: the id shown stays
        doc.m_subject.m_strBirth.clear();
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        // The two lists are joined into one. A missing control also fails here, because editText()
        // then returns a text that is not empty.
        for (int id : kFloatEdits + kCodedEdits)
            QVERIFY2(editText(&form, id).isEmpty(), qPrintable(QString::number(id)));
        QCOMPARE(editText(&form, 1017), QString());
        QCOMPARE(editText(&form, 1053), QString()); // no dates, no age
        QCOMPARE(editText(&form, 1001), QString());
        QVERIFY(!checked(&form, 1031));
    }

    void ageAtTestIsTheSameInTheFormAndTheChart_data() {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("testDate");
        QTest::addColumn<QString>("age");
        // The test falls one day before the tenth birthday, so the age is 9. Subtracting the years
        // alone would give 10.
        QTest::newRow("both dates") << "01/15/1990"
                                    << "01/14/2000"
                                    << "9";
        QTest::newRow("born on the test day") << "01/15/2000"
                                              << "01/15/2000"
                                              << "0";
        QTest::newRow("no birth date") << ""
                                       << "01/15/2000"
                                       << "";
        // A date made up of spaces counts as no date, just like an empty string.
        QTest::newRow("blank birth date") << "   "
                                          << "01/15/2000"
                                          << "";
        QTest::newRow("no test date") << "01/15/1990"
                                      << ""
                                      << "";
    }

    void ageAtTestIsTheSameInTheFormAndTheChart() {
        QFETCH(QString, birth);
        QFETCH(QString, testDate);
        QFETCH(QString, age);
        FakeFrontend fake;
        CDoc doc(&fake);
        CFormData result(&doc);
        CFormViewAud1 released(&doc);
        fillSubject(doc.m_subject);
        doc.m_subject.m_strBirth = birth;
        // Both audiograms get the same data, so the four places that show the age must agree: the
        // two forms and the two chart headers.
        for (CAudiogram* aud : {&doc.m_audResult, &doc.m_audRelease}) {
            fillAudiogram(*aud);
            aud->m_testInfo.TestDate = testDate;
        }
        doc.m_bResultSubjectLoaded = 1;
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        // The plain update serves the result form. The released form is not active here and needs
        // its own hint before it copies the date and the age.
        doc.UpdateAllViews(nullptr, HINT_RELEASE_SUBJECT);
        QCOMPARE(editText(&result, 1053), age);
        QCOMPARE(editText(&released, 1053), age);
        // With no age the header keeps its label and ends right after it. The result header names
        // the subject by id, the released header by first and last name.
        QCOMPARE(CAudiogramChart::resultHeader(doc.m_subject, doc.m_audResult), "1042   Age at Test: " + age);
        QCOMPARE(CAudiogramChart::releaseHeader(doc.m_subject, doc.m_audRelease),
                 "Ada Example   Age at Test: " + age);
    }

    void releasedFormCopiesOnItsHintOrWhileActive() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CFormViewAud1 form(&doc);
        fillSubject(doc.m_subject);
        fillAudiogram(doc.m_audRelease);
        // A plain update while the result audiogram is active: only the notes.
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        // The release date is already in the document, so an empty edit shows that the form held
        // back the audiogram while the notes below came through.
        QCOMPARE(editText(&form, 1001), QString());
        QCOMPARE(editText(&form, 1141), QStringLiteral("Retest in six months."));
        QCOMPARE(editText(&form, 1142), QStringLiteral("Hearing aids."));
        doc.UpdateAllViews(nullptr, HINT_RELEASE_SUBJECT);
        verifyFilled(&form);
        // While active, history moves (plain updates) are followed.
        doc.m_bReleaseAudActive = 1;
        // The new date tells a fresh copy from the one made by the hint above.
        doc.m_audRelease.m_testInfo.TestDate = "07/08/2002";
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        QCOMPARE(editText(&form, 1001), QStringLiteral("07/08/2002"));
        auto* notes = form.findChild<QPlainTextEdit*>("edit1141");
        QVERIFY(notes && notes->isReadOnly());
        QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void releasedFormLoadsTheReleasedSubjectOnActivation() {
        FakeFrontend fake;
        std::unique_ptr<CDoc> doc = loggedInDoc(fake);
        QVERIFY(doc);
        CFormViewAud1 form(doc.get());
        // No released subject chosen: the list is brought forward.
        form.OnActivateView(true, &form, nullptr);
        QCOMPARE(fake.tabsShown, QStringList{"Released Data/List"});
        QCOMPARE(doc->m_bReleaseAudActive, 1);
        // Active already: nothing more.
        form.OnActivateView(false, nullptr, &form);
        QCOMPARE(fake.tabsShown.size(), 1);
        // A released subject was picked (which clears the active flag).
        doc->m_nReleaseSubjectId = 1002;
        doc->m_bReleaseAudActive = 0;
        form.OnActivateView(true, &form, nullptr);
        QCOMPARE(doc->m_subject.m_nSubjectId, 1002);
        QCOMPARE(editText(&form, 1008), QStringLiteral("1002"));
        QCOMPARE(editText(&form, 1001), doc->m_audRelease.m_testInfo.TestDate);
        // The comparison above would also hold if both texts were empty, so this line makes sure
        // that a date was really loaded.
        QVERIFY(!editText(&form, 1001).isEmpty());
    }

    void releasedFormPrints() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CFormViewAud1 form(&doc);
        CmdUI ui;
        // The command is already enabled here, before a released subject id is set.
        QVERIFY(form.OnUpdateCmdUI(cmd::FilePrint, ui) && ui.enabled);
        int dialogs = 0;
        // The runner replaces the real print dialog, counts its calls and returns false as if the
        // user had cancelled, so the test needs no printer.
        form.releasePrint().setDialogRunner([&](QPrinter*, QWidget*) { return ++dialogs, false; });
        doc.m_nReleaseSubjectId = 1002;
        // The command counts as handled although the dialog was cancelled. The result form, in
        // contrast, returns false for the same command further down, so it leaves printing to
        // others.
        QVERIFY(form.OnCmdMsg(cmd::FilePrint));
        QCOMPARE(dialogs, 1);
        CFormData resultForm(&doc);
        QVERIFY(!resultForm.OnCmdMsg(cmd::FilePrint));
    }

    void ciFormShowsDataDevicesAndSpeech() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CFormCi form(&doc);
        CCiData& ci = doc.m_ciData;
        ci.m_bFound = 1;
        // Each duration is shown in two edits, years and months: 27 gives "2" and "3", 12 gives
        // "1" and "0", 5 gives "0" and "5", and 130 gives "10" and "10". A duration of 0 shows two
        // zeros, while the missing value -1 leaves both edits empty.
        ci.m_nDurationPriorL = 27;
        ci.m_nDurationPriorR = 0;
        ci.m_nHaTimeL = 12;
        ci.m_nHaTimeR = -1; // missing
        ci.m_nDurationUnaidedL = 5;
        ci.m_nDurationUnaidedR = 130;
        ci.m_strDegreePriorL = "Profound";
        ci.m_strNatureR = "Sudden";
        ci.m_strEtiologyL = "Meningitis";
        ci.m_strProcessor1 = "Freedom";
        ci.m_strProcessor2 = "Harmony";
        // Three devices with different names make the order of the list visible. They are appended
        // as A, B, C and are expected on screen as C, B, A.
        for (const char* device : {"A", "B", "C"}) {
            CCiDevice& d = ci.m_devices.append();
            d.m_strDevice = device;
            d.m_strEar = "L";
            d.m_nAgeAtImplant = 27;
            d.m_strSurgDate = "02/03/2004";
        }
        CCiSpeech& s = doc.m_ciSpeech.append();
        s.m_strDataType = "Post";
        s.m_strTestType = "Open set";
        s.m_strTestName = "HINT";
        s.m_strCondition = "Quiet";
        s.m_fScore = 87.5f;
        s.m_nTimeIS = 27;
        doc.UpdateAllViews(nullptr, HINT_PLAIN);

        const QList<QPair<int, QString>> edits{
            {1161, "2"},          {1135, "3"},       {1140, "0"},        {1141, "0"}, {1136, "1"},
            {1137, "0"},          {1142, ""},        {1143, ""},         {1138, "0"}, {1139, "5"},
            {1144, "10"},         {1145, "10"},      {1149, "Profound"}, {1152, ""},  {1153, "Sudden"},
            {1150, "Meningitis"}, {1159, "Freedom"}, {1163, "Harmony"},
        };
        for (const auto& [id, text] : edits)
            QVERIFY2(editText(&form, id) == text,
                     qPrintable(QStringLiteral("edit%1: %2").arg(id).arg(editText(&form, id))));

        auto* devices = form.findChild<QTreeWidget*>("list1164");
        QVERIFY(devices);
        QCOMPARE(devices->headerItem()->text(5), QStringLiteral("Age @ Implant"));
        QCOMPARE(devices->topLevelItemCount(), 3);
        // The device appended last comes first in the list.
        QCOMPARE(devices->topLevelItem(0)->text(1), QStringLiteral("C"));
        QCOMPARE(devices->topLevelItem(2)->text(1), QStringLiteral("A"));
        // The same 27 months appear as "2,3" in the device list and as "2yrs 3mos" in the speech
        // list, so the two lists use different month formats. Device fields that were not set give
        // empty cells.
        QCOMPARE(row(devices, 0), (QStringList{"L", "C", "", "02/03/2004", "", "2,3", "", "", "", ""}));

        auto* speech = form.findChild<QTreeWidget*>("list1160");
        QVERIFY(speech);
        QCOMPARE(row(speech, 0), (QStringList{"Post", "Open set", "HINT", "Quiet", "87.50", "2yrs 3mos"}));

        // Every update rebuilds the lists: no duplicates.
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        QCOMPARE(devices->topLevelItemCount(), 3);
        QCOMPARE(speech->topLevelItemCount(), 1);
        // The devices belong to the implant data and go with its reset. The speech records are a
        // separate list and are cleared on their own.
        doc.m_ciData.reset();
        doc.m_ciSpeech.clear();
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        QCOMPARE(devices->topLevelItemCount(), 0);
        // After a reset the duration shows "0" and not an empty text, so the reset value is zero
        // months rather than the missing marker -1. Text fields such as the processor become
        // empty.
        QCOMPARE(editText(&form, 1161), QStringLiteral("0"));
        QCOMPARE(editText(&form, 1159), QString());
    }

    void ciFormActivationFollowsOnlyTheReleasedSide() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CFormCi results(&doc);
        // Both forms are of the same class and share one document. The object name is all that
        // tells the result side from the released side, so it must be set before the first
        // activation.
        results.setObjectName("Results/Cochlear Implant");
        CFormCi released(&doc);
        released.setObjectName("Released Data/Cochlear Implant");
        results.OnActivateView(true, &results, nullptr);
        QVERIFY(fake.tabsShown.isEmpty());
        QCOMPARE(doc.m_bReleaseAudActive, 0);
        released.OnActivateView(true, &released, nullptr);
        // With no released subject chosen, the released side behaves like the released audiometric
        // form: it brings the list forward and sets the active flag.
        QCOMPARE(fake.tabsShown, QStringList{"Released Data/List"});
        QCOMPARE(doc.m_bReleaseAudActive, 1);
    }

    void sllFormShowsTherapyAndTests() {
        FakeFrontend fake;
        CDoc doc(&fake);
        CFormSLL form(&doc);
        fillSubject(doc.m_subject);
        // The age arrives as free text. "30" becomes "2yrs6mo" and "7 months" is read by its
        // leading number as "0yrs7mo". An empty text, "abc" and also "0" give an empty cell,
        // although monthsYrsMoText(0) itself returns "0yrs0mo".
        for (const char* age : {"30", "0", "", "abc", "7 months"}) {
            CSpeechTest& t = doc.m_speech.append();
            // The record is already appended when the size is read, so the ids run from 501 to
            // 505. The check of the first row below relies on this.
            t.m_nTestId = 500 + doc.m_speech.size();
            t.m_strTestName = "PPVT";
            t.m_strTDate = "04/05/2006";
            t.m_strAgeEquivalent = age;
            t.m_strRawScore = "88";
            t.m_strComments = "not shown";
        }
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        QCOMPARE(editText(&form, 1167), QStringLiteral("Two years of therapy"));
        QCOMPARE(editText(&form, 1166), QStringLiteral("Weekly"));
        auto* list = form.findChild<QTreeWidget*>("list1168");
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 5);
        const QStringList ages{"2yrs6mo", "", "", "", "0yrs7mo"};
        // The tests stay in the order in which they were appended, unlike the devices of the
        // implant form.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(list->topLevelItem(i)->text(8), ages[i]);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("PPVT"));
        QCOMPARE(list->topLevelItem(0)->text(6), QStringLiteral("88"));
        QCOMPARE(list->topLevelItem(0)->text(CFormSLL::kTestIdColumn), QStringLiteral("501"));
        // The test id column: second in display order, hidden, without a title.
        QCOMPARE(list->header()->visualIndex(CFormSLL::kTestIdColumn), 1);
        QVERIFY(list->header()->isSectionHidden(CFormSLL::kTestIdColumn));
        QCOMPARE(list->headerItem()->text(CFormSLL::kTestIdColumn).trimmed(), QString());
        QCOMPARE(list->headerItem()->text(8), QStringLiteral("Age-Equivalent"));
        for (int c = 0; c < list->columnCount(); ++c)
            QVERIFY(!row(list, 0).at(c).contains("not shown"));
        doc.UpdateAllViews(nullptr, HINT_PLAIN);
        QCOMPARE(list->topLevelItemCount(), 5);
    }

    void formsShowASubjectLoadedFromTheRegistry() {
        FakeFrontend fake;
        std::unique_ptr<CDoc> doc = loggedInDoc(fake);
        QVERIFY(doc);
        CFormData data(doc.get());
        CFormCi ci(doc.get());
        CFormSLL sll(doc.get());
        const int subject = 1190; // has CI devices
        // No update is sent by hand here: choosing the subject has to load the data and refresh
        // all three forms by itself.
        doc->SelectResultSubject(QString::number(subject));
        QCOMPARE(editText(&data, 1008), QString::number(subject));
        QCOMPARE(editText(&data, 1001), doc->m_audResult.m_testInfo.TestDate);
        QCOMPARE(editText(&data, 1003),
                 codeText(CodeTable::Reliability, doc->m_audResult.m_testInfo.Reliability));
        QCOMPARE(editText(&data, 1016), codeText(CodeTable::Method, doc->m_audResult.m_testInfo.Method));
        auto* devices = ci.findChild<QTreeWidget*>("list1164");
        // With a single device the first and the last would be the same, and the check of the
        // reversed order two lines down would prove nothing.
        QVERIFY(doc->m_ciData.m_devices.size() > 1);
        QCOMPARE(devices->topLevelItemCount(), doc->m_ciData.m_devices.size());
        QCOMPARE(devices->topLevelItem(0)->text(1), doc->m_ciData.m_devices.last().m_strDevice);
        QCOMPARE(ci.findChild<QTreeWidget*>("list1160")->topLevelItemCount(), doc->m_ciSpeech.size());
        QCOMPARE(sll.findChild<QTreeWidget*>("list1168")->topLevelItemCount(), doc->m_speech.size());
        QCOMPARE(editText(&sll, 1167), doc->m_subject.m_strPastSpeech);
        // Loading must finish without a message to the user.
        QVERIFY(fake.messages.isEmpty());
    }
};

// Supplies main() with the application object that the widgets need and runs the slots. The class
// is declared in this source file, so its generated moc code has to be included below.
QTEST_MAIN(TestFormViews)
#include "tst_FormViews.moc"
