#pragma once

#include <QString>

// The code tables that turn the legacy database's codes into the ones "Core"
// uses. Each table is data; the lookups fall back to the "other" entry.
namespace LegacyTables {

// Legacy method code -> Method (0 -> 3 Conventional, 1 -> 1 CPA - Traditional,
// 2 -> 0 VRA, 3 -> 2 CPA - Computer); anything else -1.
int Method(int legacy);

// Legacy tympanogram code -> TympL / TympR (1 Normal, 2 Abnormal, 3 DNT,
// 4 CNT, 5 Pat.Tube/Perf); anything else -1.
int tympanogram(int legacy);

// Speech-materials code 0..17 -> its text; anything else (NULL reads -1) "".
QString materials(int code);
inline constexpr int kMaterialsCount = 18;

// Legacy symbol code -> symbol code and point type; anything else is
// symbol 0 (not drawn) with type 3.
struct SymbolEntry {
    int legacy;
    int symbol;
    int type;
};
SymbolEntry symbol(int legacy);
// Every row of the symbol table, for listing and tests.
const SymbolEntry* symbolTable(int* count);

} // namespace LegacyTables
