#include "pindle/SqliteGroupMin.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace pindle {
namespace {

const char* const kName = "group_min_counts";
constexpr int kMaxKeys = 3;

// The keys of one row (those the call does not use stay 0), then its value.
using Entry = std::array<sqlite3_int64, kMaxKeys + 1>;

// What one use of the aggregate has seen so far.
struct GroupMinState {
    int keys = 0;
    bool open = false;
    sqlite3_int64 group = 0;
    // The smallest value per key of the open group: a handful of keys, so a
    // list looked through beats any index.
    std::vector<Entry> smallest;
    std::unordered_set<sqlite3_int64> closed;
    std::map<Entry, sqlite3_int64> groups; // (keys, smallest value) -> groups

    void closeGroup() {
        if (!open)
            return;
        for (const Entry& e : smallest)
            ++groups[e];
        smallest.clear();
        closed.insert(group);
        open = false;
    }
};

// The aggregate keeps its state behind one pointer in SQLite's context memory;
// SQLite zeroes that memory and always finalizes the aggregate, so the state is
// freed even when the statement stops early.
GroupMinState** stateSlot(sqlite3_context* ctx, bool create) {
    return static_cast<GroupMinState**>(sqlite3_aggregate_context(ctx, create ? sizeof(GroupMinState*) : 0));
}

void step(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        if (type == SQLITE_NULL)
            return; // a row without a group, value or key counts for nothing
        if (type != SQLITE_INTEGER) {
            sqlite3_result_error(ctx, "group_min_counts(): integers only", -1);
            return;
        }
    }
    GroupMinState** slot = stateSlot(ctx, true);
    if (!slot) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!*slot) {
        *slot = new GroupMinState;
        (*slot)->keys = argc - 2;
    }
    GroupMinState& state = **slot;
    const sqlite3_int64 group = sqlite3_value_int64(argv[0]);
    if (!state.open || group != state.group) {
        state.closeGroup();
        if (state.closed.count(group)) {
            sqlite3_result_error(ctx, "group_min_counts(): the rows of a group must arrive together", -1);
            return;
        }
        state.open = true;
        state.group = group;
    }
    Entry row{};
    for (int k = 0; k < state.keys; ++k)
        row[static_cast<size_t>(k)] = sqlite3_value_int64(argv[k + 2]);
    const sqlite3_int64 value = sqlite3_value_int64(argv[1]);
    for (Entry& e : state.smallest) {
        if (std::equal(e.begin(), e.begin() + state.keys, row.begin())) {
            e[kMaxKeys] = std::min(e[kMaxKeys], value);
            return;
        }
    }
    row[kMaxKeys] = value;
    state.smallest.push_back(row);
}

void finish(sqlite3_context* ctx) {
    GroupMinState** slot = stateSlot(ctx, false);
    GroupMinState* state = slot ? *slot : nullptr;
    std::string json = "[";
    if (state) {
        state->closeGroup();
        for (const auto& [entry, count] : state->groups) {
            json += json.size() > 1 ? ",[" : "[";
            for (int k = 0; k < state->keys; ++k)
                json += std::to_string(entry[static_cast<size_t>(k)]) + ',';
            json += std::to_string(entry[kMaxKeys]) + ',' + std::to_string(count) + ']';
        }
        delete state;
        *slot = nullptr;
    }
    json += ']';
    sqlite3_result_text(ctx, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
}

} // namespace

bool installGroupMinCounts(sqlite3* db) {
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    bool ok = true;
    for (int keys = 1; keys <= kMaxKeys; ++keys)
        ok &= sqlite3_create_function_v2(db, kName, keys + 2, flags, nullptr, nullptr, step, finish,
                                         nullptr) == SQLITE_OK;
    return ok;
}

} // namespace pindle
