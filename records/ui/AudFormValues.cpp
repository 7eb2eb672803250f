#include "records/ui/AudFormValues.h"

#include "records/Subject.h"
#include "records/TestDates.h"
#include "records/ui/FieldText.h"

#include <QCheckBox>
#include <QWidget>

void AudFormValues::copyFrom(const CSubject& subject, const CAudiogram& audiogram) {
    if (subject.m_nSubjectId > 0)
        subjectId = subject.m_nSubjectId;
    ageAtTest = ::ageAtTest(subject.m_strBirth, audiogram.m_testInfo.TestDate);
    info = audiogram.m_testInfo;
    immittance = audiogram.m_immittance;
    impression = audiogram.m_impression;
    speech = audiogram.m_speech;
}

namespace {

using V = AudFormValues;
using F = AudFormField;

QList<AudFormField> buildFields() {
    QList<AudFormField> f{
        // Test Information
        {1008, F::Int, {}, [](const V& v) { return v.subjectId; }},
        {1001, F::Text, {}, [](const V& v) { return v.info.TestDate; }},
        {1053, F::Int, {}, [](const V& v) { return v.ageAtTest; }},
        {1002, F::Text, {}, [](const V& v) { return v.info.TestedBy; }},
        {1003, F::Code, CodeTable::Reliability, [](const V& v) { return v.info.Reliability; }},
        {1016, F::Code, CodeTable::Method, [](const V& v) { return v.info.Method; }},
        // Type of Loss
        {1045, F::Code, CodeTable::TypeOfLoss, [](const V& v) { return v.impression.ImpressL; }},
        {1048, F::Code, CodeTable::TypeOfLoss, [](const V& v) { return v.impression.ImpressR; }},
        {1061, F::Code, CodeTable::SoundField, [](const V& v) { return v.impression.ImpressSF; }},
        // Immitance, left then right
        {1049, F::Code, CodeTable::Tympanogram, [](const V& v) { return v.immittance.TympL; }},
        {1050, F::Code, CodeTable::Tympanogram, [](const V& v) { return v.immittance.TympR; }},
        {1012, F::Float, {}, [](const V& v) { return v.immittance.PeakYL; }},
        {1006, F::Float, {}, [](const V& v) { return v.immittance.PeakYR; }},
        {1013, F::Float, {}, [](const V& v) { return v.immittance.PeakPressL; }},
        {1011, F::Float, {}, [](const V& v) { return v.immittance.PeakPressR; }},
        {1051, F::Float, {}, [](const V& v) { return v.immittance.ETFVolL; }},
        {1052, F::Float, {}, [](const V& v) { return v.immittance.ETFVolR; }},
        {1054, F::Code, CodeTable::Reflexes, [](const V& v) { return v.immittance.ReflexL; }},
        {1055, F::Code, CodeTable::Reflexes, [](const V& v) { return v.immittance.ReflexR; }},
        {1015, F::Float, {}, [](const V& v) { return v.immittance.ETFRelL; }},
        {1010, F::Float, {}, [](const V& v) { return v.immittance.ETFRelR; }},
        // Screening
        {1000, F::Code, CodeTable::Screening, [](const V& v) { return v.impression.OAEL; }},
        {1005, F::Code, CodeTable::Screening, [](const V& v) { return v.impression.OAER; }},
        {1004, F::Code, CodeTable::Screening, [](const V& v) { return v.impression.ABRL; }},
        {1007, F::Code, CodeTable::Screening, [](const V& v) { return v.impression.ABRR; }},
        // Speech thresholds and materials
        {1017, F::Int, {}, [](const V& v) { return v.speech.SRTR; }},
        {1018, F::Int, {}, [](const V& v) { return v.speech.SATR; }},
        {1014, F::Text, {}, [](const V& v) { return v.speech.MatR; }},
        {1019, F::Int, {}, [](const V& v) { return v.speech.SRTL; }},
        {1020, F::Int, {}, [](const V& v) { return v.speech.SATL; }},
        {1060, F::Text, {}, [](const V& v) { return v.speech.MatL; }},
        {1043, F::Int, {}, [](const V& v) { return v.speech.SRTSF; }},
        {1044, F::Int, {}, [](const V& v) { return v.speech.SATSF; }},
        // Special
        {1026, F::Check, {}, [](const V& v) { return v.impression.TinnitusL; }},
        {1031, F::Check, {}, [](const V& v) { return v.impression.TinnitusR; }},
        {1027, F::Check, {}, [](const V& v) { return v.impression.FullnessL; }},
        {1032, F::Check, {}, [](const V& v) { return v.impression.FullnessR; }},
        {1035, F::Check, {}, [](const V& v) { return v.impression.HearingAidsL; }},
        {1033, F::Check, {}, [](const V& v) { return v.impression.HearingAidsR; }},
        {1062, F::Check, {}, [](const V& v) { return v.impression.CochImpL; }},
        {1063, F::Check, {}, [](const V& v) { return v.impression.CochImpR; }},
        {1029, F::Check, {}, [](const V& v) { return v.impression.Dizziness; }},
        {1036, F::Check, {}, [](const V& v) { return v.impression.OM; }},
        {1037, F::Check, {}, [](const V& v) { return v.impression.NoiseExp; }},
        {1039, F::Check, {}, [](const V& v) { return v.impression.HxHearingLoss; }},
        {1038, F::Check, {}, [](const V& v) { return v.impression.Sped; }},
        {1042, F::Check, {}, [](const V& v) { return v.impression.SpchLang; }},
    };
    // The five word-recognition rows of each ear: level, then percent correct.
    constexpr int kRight[5][2] = {{1046, 1056}, {1021, 1057}, {1022, 1024}, {1025, 1028}, {1067, 1068}};
    constexpr int kLeft[5][2] = {{1047, 1058}, {1023, 1059}, {1030, 1034}, {1040, 1041}, {1069, 1070}};
    for (int i = 0; i < 5; ++i) {
        f.append({kRight[i][0], F::Int, {}, [i](const V& v) { return v.speech.*CAudSpeech::kLevR[i]; }});
        f.append({kRight[i][1], F::Int, {}, [i](const V& v) { return v.speech.*CAudSpeech::kPcr[i]; }});
        f.append({kLeft[i][0], F::Int, {}, [i](const V& v) { return v.speech.*CAudSpeech::kLevL[i]; }});
        f.append({kLeft[i][1], F::Int, {}, [i](const V& v) { return v.speech.*CAudSpeech::kPcl[i]; }});
    }
    return f;
}

} // namespace

const QList<AudFormField>& audFormFields() {
    static const QList<AudFormField> fields = buildFields();
    return fields;
}

void showAudFormValues(QWidget* form, const AudFormValues& values) {
    for (const AudFormField& field : audFormFields()) {
        const QVariant value = field.value(values);
        switch (field.rule) {
        case AudFormField::Text:
            setEditText(form, field.id, value.toString());
            break;
        case AudFormField::Int:
            setEditText(form, field.id, intFieldText(value.toInt()));
            break;
        case AudFormField::Float:
            setEditText(form, field.id, floatFieldText(value.toFloat()));
            break;
        case AudFormField::Code:
            setEditText(form, field.id, codeText(field.table, value.toInt()));
            break;
        case AudFormField::Check:
            if (auto* box = form->findChild<QCheckBox*>(QStringLiteral("check%1").arg(field.id)))
                box->setChecked(value.toInt() != 0);
            break;
        }
    }
}
