#pragma once

#include "records/CiDevice.h"

#include <QString>

// Cochlear-implant data of one subject (the row of uspLoadCiData) with its
// devices (the rows of uspLoadCiDevices).
class CCiData {
public:
    int m_bFound = 0;            // 1 when the last load found a row
    int m_nDurationPriorL = 0;   // "DurationPriorL"
    int m_nDurationPriorR = 0;   // "DurationPriorR"
    QString m_strDegreePriorL;   // "DegreePriorL"
    QString m_strDegreePriorR;   // "DegreePriorR"
    QString m_strNatureL;        // "NatureL"
    QString m_strNatureR;        // "NatureR"
    QString m_strEtiologyL;      // "EtiologyL"
    QString m_strEtiologyR;      // "EtiologyR"
    int m_nHAL = 0;              // "HAL", hearing aid left
    int m_nHAR = 0;              // "HAR", hearing aid right
    int m_nHaTimeL = 0;          // "HaTimeL"
    int m_nHaTimeR = 0;          // "HaTimeR"
    int m_nDurationUnaidedL = 0; // "DurationUnaidedL"
    int m_nDurationUnaidedR = 0; // "DurationUnaidedR"
    QString m_strProcessor1;     // "Processor1"
    QString m_strProcessor2;     // "Processor2"
    CCiDeviceList m_devices;     // owned

    // Every field back to its initial value; the devices are deleted.
    void reset() { *this = CCiData(); }
};
