#include "records/LegacyTables.h"

#include <array>
#include <utility>

namespace {

using CodePair = std::pair<int, int>;

constexpr std::array<CodePair, 4> kMethod{{{0, 3}, {1, 1}, {2, 0}, {3, 2}}};
constexpr std::array<CodePair, 5> kTympanogram{{{1, 0}, {2, 1}, {3, 3}, {4, 4}, {5, 2}}};

constexpr const char* kMaterials[LegacyTables::kMaterialsCount] = {
    "",     "NU-CHIPS", "WIPI",  "NU-6", "PBK-50", "CCT",     "MTS",       "HAVE", "w-22",
    "SERT", "GASP",     "OTHER", "DNT",  "CNT",    "NU-6(S)", "NU-6(1/2)", "SIN",  "A/B Words"};

// Ears swap between the legacy and the current codes of air and bone
// conduction; the legacy no-response arrows and sound field move to the
// current codes 8..11.
constexpr LegacyTables::SymbolEntry kSymbols[] = {
    {1, 1, 1},     {2, 3, 0},     {3, 2, 1},     {4, 4, 0},     {5, 5, 4},     {6, 7, 2},     {7, 6, 5},
    {8, 11, 3},    {9, 10, 3},    {10, 8, 3},    {11, 9, 3},    {12, 12, 3},   {129, 129, 1}, {130, 131, 0},
    {131, 130, 1}, {132, 132, 0}, {133, 133, 4}, {134, 135, 2}, {135, 134, 5}, {136, 11, 3},  {137, 138, 3},
};

template <size_t N> int lookup(const std::array<CodePair, N>& table, int code, int other) {
    for (const CodePair& entry : table) {
        if (entry.first == code)
            return entry.second;
    }
    return other;
}

} // namespace

int LegacyTables::Method(int legacy) {
    return lookup(kMethod, legacy, -1);
}

int LegacyTables::tympanogram(int legacy) {
    return lookup(kTympanogram, legacy, -1);
}

QString LegacyTables::materials(int code) {
    if (code < 0 || code >= kMaterialsCount)
        return QString();
    return QString::fromLatin1(kMaterials[code]);
}

LegacyTables::SymbolEntry LegacyTables::symbol(int legacy) {
    for (const SymbolEntry& entry : kSymbols) {
        if (entry.legacy == legacy)
            return entry;
    }
    return {legacy, 0, 3};
}

const LegacyTables::SymbolEntry* LegacyTables::symbolTable(int* count) {
    *count = static_cast<int>(std::size(kSymbols));
    return kSymbols;
}
