#pragma once

#include <QString>

#include <optional>

namespace pindle {

// The login check of an embedded registry: master.sqlite's logins table holds
// each login's Argon2id hash. Returns the login's name as stored (the letter
// case of the registry), or nullopt for an unknown login, a wrong password or a
// master file that cannot be read.
std::optional<QString> checkRegistryLogin(const QString& masterPath, const QString& user,
                                          const QString& password);

} // namespace pindle
