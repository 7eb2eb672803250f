#include "records/LevelCode.h"

#include <QString>

int LevelCode::levelIndex(int xy) {
    // Read back from the decimal text, as the stored points have always been
    // decoded; for the non-negative codes this equals xy % 100.
    return QString::number(xy).right(2).toInt();
}
