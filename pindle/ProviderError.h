#pragma once

#include <QString>

namespace pindle {

// One error as the database (the "provider") reported it.
struct ProviderError {
    long number = 0;
    QString text;
};

} // namespace pindle
