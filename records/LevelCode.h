#pragma once

// The level code of a measured point: xy = 100 x frequency index + level index.
// Frequency index 0..10 stands for 125, 250, 500, 750, 1000, 1500, 2000,
// 3000, 4000, 6000, 8000 Hz; hearing level = 5 x level index - 5 dB HL.
// The query criteria and the generated SQL use the same code.
namespace LevelCode {

inline constexpr int kFrequencyCount = 11;
inline constexpr int kFrequencies[kFrequencyCount] = {125,  250,  500,  750,  1000, 1500,
                                                      2000, 3000, 4000, 6000, 8000};

inline constexpr int make(int frequencyIndex, int levelIndex) {
    return 100 * frequencyIndex + levelIndex;
}

// Frequency index: integer division by 100.
inline constexpr int frequencyIndex(int xy) {
    return xy / 100;
}

// Level index: the last two characters of xy written in decimal, read back as
// a number (so -1 stays -1, and 5 is 5).
int levelIndex(int xy);

// Frequency in Hz of an index, 0 outside 0..10.
inline constexpr int frequencyHz(int frequencyIndex) {
    return frequencyIndex >= 0 && frequencyIndex < kFrequencyCount ? kFrequencies[frequencyIndex] : 0;
}

// Hearing level in dB HL of a level index.
inline constexpr int hearingLevel(int levelIndex) {
    return 5 * levelIndex - 5;
}

// Level index of a hearing level in dB HL.
inline constexpr int levelIndexOfDb(int dbHL) {
    return (dbHL + 5) / 5;
}

} // namespace LevelCode

// Symbol codes: the kind of measurement. Adding noResponse (128) marks the
// same measurement without a response (129..140).
namespace AudSymbol {
enum Code {
    None = 0,           // not drawn
    AirRightTdh = 1,    // air conduction, TDH-49 earphone, right
    AirRightInsert = 2, // air conduction, ER-3A insert earphone, right
    AirLeftTdh = 3,     // air conduction, TDH-49 earphone, left
    AirLeftInsert = 4,  // air conduction, ER-3A insert earphone, left
    BoneRightMasked = 5,
    BoneUnmasked = 6, // counts for both ears
    BoneLeftMasked = 7,
    NoResponseRight = 8, // no-response arrow alone
    NoResponseLeft = 9,
    SoundField = 10, // warble tones
    SingleResponse = 11,
    Vibrotactile = 12,
};
inline constexpr int kNoResponse = 128;
inline constexpr int kCount = 12;

inline constexpr bool isNoResponse(int symbol) {
    return symbol > kNoResponse;
}
// The measurement without the no-response mark.
inline constexpr int base(int symbol) {
    return symbol > kNoResponse ? symbol - kNoResponse : symbol;
}
} // namespace AudSymbol
