#pragma once

#include "records/RecordList.h"

#include <QString>

// One measured point of an audiogram. xy is the stored level code
// (100 x frequency index + level index, see LevelCode.h); x and y are derived
// from it when read from "Core", read directly from legacy rows.
class CAudPoint {
public:
    int xy = -1;     // level code as stored
    int x = -1;      // frequency index 0..10
    int y = -1;      // level index: hearing level = 5 * y - 5 dB HL
    int symbol = -1; // symbol code 1..12, +128 for no response (AudSymbol)
    int mask = -1;   // stored column "mask", carried only
    int type = -1;   // stored column "type", carried only (the legacy conversion sets it)
    int recent = 0;  // nonzero: measured in this test (ear colour); 0: drawn grey

    friend bool operator==(const CAudPoint&, const CAudPoint&) = default;
};

// The points of one audiogram, owned by it.
class CAudPointList : public RecordList<CAudPoint> {};

// Header of an audiogram.
class CAudTestInfo {
public:
    QString TestDate; // "MM/DD/YYYY"
    QString TestedBy;
    QString Comments;
    QString Recommend;
    int Reliability = -1;  // 0 Good, 1 Good - Fair, 2 Fair, 3 Fair - Poor, 4 Poor
    int Method = -1;       // 0 VRA, 1 CPA - Traditional, 2 CPA - Computer, 3 Conventional, 4 ABR, 5 OAE
    bool Imported = false; // imported from elsewhere; always true for legacy audiograms

    friend bool operator==(const CAudTestInfo&, const CAudTestInfo&) = default;
};

// Immittance results. -999 marks "no value" in the float fields.
class CAudImmittance {
public:
    float PeakPressL = -999.0f; // daPa
    float PeakYL = -999.0f;     // mmhos
    float PeakPressR = -999.0f;
    float PeakYR = -999.0f;
    int ReflexL = -1; // 0 Present, 1 Absent
    int ReflexR = -1;
    float ETFRelL = -999.0f; // Eustachian-tube-function release, daPa
    float ETFRelR = -999.0f;
    int TympL = -1; // 0 Normal, 1 Abnormal, 2 Pat.Tube/Perf, 3 DNT, 4 CNT
    int TympR = -1;
    float ETFVolL = -999.0f; // ear-canal volume, cc
    float ETFVolR = -999.0f;

    friend bool operator==(const CAudImmittance&, const CAudImmittance&) = default;
};

// The audiologist's impression and the special-test flags (nonzero = yes).
class CAudImpression {
public:
    int ImpressL = -1; // 0 normal/none, 1 conductive, 2 sensorineural, 3 mixed, 4 undetermined
    int ImpressR = -1;
    int ImpressSF = -1; // 0 normal/none, 1 undetermined
    int TinnitusL = 0;
    int TinnitusR = 0;
    int FullnessL = 0;
    int FullnessR = 0;
    int HearingAidsL = 0;
    int HearingAidsR = 0;
    int CochImpL = 0; // kept by ResetAudiogram and CopyAudiogram
    int CochImpR = 0;
    int Dizziness = 0;
    int NoiseExp = 0;
    int HxHearingLoss = 0;
    int Sped = 0;
    int SpchLang = 0;
    int OM = 0;
    int OAEL = -1; // 0 Pass, 1 Fail
    int OAER = -1;
    int ABRL = -1;
    int ABRR = -1;

    friend bool operator==(const CAudImpression&, const CAudImpression&) = default;
};

// Speech audiometry: thresholds and up to five word-recognition tests per ear.
class CAudSpeech {
public:
    int SRTR = -1;
    int SATR = -1;
    int Lev1R = -1, Lev2R = -1, Lev3R = -1, Lev4R = -1, Lev5R = -1;
    int PC1R = -1, PC2R = -1, PC3R = -1, PC4R = -1, PC5R = -1;
    QString MatR;
    int SRTL = -1;
    int SATL = -1;
    int Lev1L = -1, Lev2L = -1, Lev3L = -1, Lev4L = -1, Lev5L = -1;
    int PC1L = -1, PC2L = -1, PC3L = -1, PC4L = -1, PC5L = -1;
    QString MatL;
    int SRTSF = -1;
    int SATSF = -1;

    // The five tests of each ear as arrays, for loops over Lev1..Lev5 / PC1..PC5.
    static constexpr int CAudSpeech::*kLevR[5] = {&CAudSpeech::Lev1R, &CAudSpeech::Lev2R, &CAudSpeech::Lev3R,
                                                  &CAudSpeech::Lev4R, &CAudSpeech::Lev5R};
    static constexpr int CAudSpeech::*kPcr[5] = {&CAudSpeech::PC1R, &CAudSpeech::PC2R, &CAudSpeech::PC3R,
                                                 &CAudSpeech::PC4R, &CAudSpeech::PC5R};
    static constexpr int CAudSpeech::*kLevL[5] = {&CAudSpeech::Lev1L, &CAudSpeech::Lev2L, &CAudSpeech::Lev3L,
                                                  &CAudSpeech::Lev4L, &CAudSpeech::Lev5L};
    static constexpr int CAudSpeech::*kPcl[5] = {&CAudSpeech::PC1L, &CAudSpeech::PC2L, &CAudSpeech::PC3L,
                                                 &CAudSpeech::PC4L, &CAudSpeech::PC5L};

    friend bool operator==(const CAudSpeech&, const CAudSpeech&) = default;
};

// One hearing test of a subject: header, immittance, impression, speech and
// the measured points.
class CAudiogram {
public:
    int m_bFound = 0; // 1 when the audiogram's row was found
    int TestId = -1;  // the test's id in "Core"; legacy audiograms keep -1
    CAudTestInfo m_testInfo;
    CAudImmittance m_immittance;
    CAudImpression m_impression;
    CAudSpeech m_speech;
    CAudPointList m_points;

    // Every field back to its empty value except CochImpL / CochImpR, which
    // belong to the subject's current state and survive history browsing.
    // With deletePoints the points are deleted and the list emptied.
    void ResetAudiogram(bool deletePoints);

    // ResetAudiogram(true), then every field of source except CochImpL /
    // CochImpR, and a copy of each of its points in order.
    void CopyAudiogram(const CAudiogram& source);
};

// A list of audiograms, owned (the document's history).
using CAudiogramList = RecordList<CAudiogram>;
