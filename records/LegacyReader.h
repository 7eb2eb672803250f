#pragma once

#include "records/Audiogram.h"

#include <QList>
#include <QString>

class MyADO;

// Reading one audiogram of the legacy database "Aud" (identified by its
// PatientIndex) into a CAudiogram, converting its codes to those of "Core".
// Read only. Each part runs one text statement formatted from the integer
// index and reads its first row (the points: every row); a statement that
// fails or returns no row leaves its part of the target at the empty values.
namespace LegacyReader {

// Read the current result set of a part's statement into the target; ran is
// the statement's run result (0: failed, nothing read). Each returns ran.
int readLegacyTestInfo(MyADO& aud, int ran, CAudiogram& target);
int readLegacyImmittance(MyADO& aud, int ran, CAudiogram& target);
int readLegacyImpression(MyADO& aud, int ran, CAudiogram& target);
int readLegacySpeech(MyADO& aud, int ran, CAudiogram& target);
int readLegacyPoints(MyADO& aud, int ran, CAudiogram& target);

// The five readings in order; then Imported is true and m_bFound 1 whatever
// they returned (a legacy audiogram is listed even when its rows are missing).
void loadLegacyAudiogram(MyADO& aud, int patientIndex, CAudiogram& target);
// The same for every index into the target of the same position, the five
// statements of every audiogram sent together in one batch (one round trip
// on a server); the same statements, results and failure reports, in the same
// order, as loadLegacyAudiogram one index after the other.
void loadLegacyAudiograms(MyADO& aud, const QList<int>& patientIndices, const QList<CAudiogram*>& targets);

// xy = 100 x + y; symbol and type from the legacy symbol table.
void ConvertLegacyPoint(CAudPoint& point);

// The statements, formatted with the index.
QString testInfoStatement(int patientIndex);
QString immittanceStatement(int patientIndex);
QString impressionStatement(int patientIndex);
QString speechStatement(int patientIndex);
QString pointsStatement(int patientIndex);

} // namespace LegacyReader
