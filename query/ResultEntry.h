#pragma once

// Capacity of the result table: rows after this many are not read.
constexpr int kResultCapacity = 500;

// One row of the query result.
struct ResultEntry {
    int m_nSubjectId = 0;
    int m_nYears = 0;  // age in whole years
    int m_nMonths = 0; // remaining months
};
