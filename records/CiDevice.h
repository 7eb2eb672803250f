#pragma once

#include "records/RecordList.h"

#include <QString>

// One cochlear-implant device of a subject (a row of uspLoadCiDevices).
class CCiDevice {
public:
    QString m_strEar;         // "Ear"
    QString m_strDevice;      // "Device"
    QString m_strPositioner;  // "Positioner"
    QString m_strSurgDate;    // "surgdate"
    int m_nAgeAtImplant = -1; // "AgeAtImplant"
    QString m_strStimDate;    // "StimDate"
    QString m_strStatus;      // "Status"
    QString m_strSurgeon;     // "Surgeon"
    QString m_strHospital;    // "Hospital"
    QString m_strXDate;       // "XDate", explant date
};

// The devices of one subject, owned.
class CCiDeviceList : public RecordList<CCiDevice> {};
