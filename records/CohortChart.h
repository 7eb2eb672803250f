#pragma once

#include "records/AudiogramChart.h"

#include <QImage>
#include <QList>
#include <QRect>

struct CohortSummary;
class QPainter;

// The cohort picture: on the audiogram grid, per ear, the 10th-90th percentile
// band and the median of the air-conduction thresholds of each subject's latest
// audiogram, in the ear colours, with how many subjects contributed (and how
// many gave no response) at each frequency under the grid; at the right the age
// histogram, the split by gender and the WHO grades of the better ear with
// the PTA4 of each ear in the same bands. Scaled from the size painted into.
class CCohortChart {
public:
    CCohortChart(int width, int height);

    // The audiogram grid part (at the painter's origin) and the panels.
    const CAudiogramChart& grid() const { return m_grid; }
    QRect ageArea() const { return m_ageArea; }
    QRect genderArea() const { return m_genderArea; }
    QRect gradeArea() const { return m_gradeArea; }
    // Pixel row of a percentile's level index; no response lies on the
    // grid's bottom line (the top level), as the audiogram draws it.
    int levelY(int levelIndex) const;

    // Paints the whole picture on a white background. summary null: no query
    // was run yet. When texts is given, every text written is appended to it.
    void paint(QPainter& painter, const CohortSummary* summary, QList<ChartText>* texts = nullptr) const;
    QImage renderImage(const CohortSummary* summary) const;

    static constexpr int kCountRows = 4; // n and NR per ear under the grid
    static QColor bandColour(int ear);

private:
    class Writer;

    void paintThresholds(QPainter& painter, const CohortSummary& summary) const;
    void paintCounts(Writer& writer, const CohortSummary& summary) const;
    void paintLegend(QPainter& painter, Writer& writer, const CohortSummary& summary) const;
    void paintAges(QPainter& painter, Writer& writer, const CohortSummary& summary) const;
    void paintGenders(QPainter& painter, Writer& writer, const CohortSummary& summary) const;
    void paintGrades(Writer& writer, const CohortSummary& summary) const;

    int m_width;
    int m_height;
    int m_rowHeight;
    CAudiogramChart m_grid;
    QRect m_ageArea;
    QRect m_genderArea;
    QRect m_gradeArea;
};
