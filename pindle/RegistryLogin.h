#pragma once

#include "pindle/PindleExport.h"

#include <QString>

#include <functional>

namespace pindle {

// The outcome of an embedded registry's login check.
struct RegistryLogin {
    enum Outcome {
        Accepted,   // name holds the login as stored (the letter case of the registry)
        Refused,    // unknown login or wrong password: nothing tells which
        Unavailable // the logins cannot be read; cause says why
    };
    Outcome outcome = Unavailable;
    QString name;
    QString cause;
};

// Checks a password against an Argon2id hash (verifyPassword by default).
using PasswordVerifier = std::function<bool(const QString& hash, const QString& password)>;

// The login check of an embedded registry: master.sqlite's logins table holds
// each login's Argon2id hash. An unknown login costs the same password check as
// a known one (against a stand-in hash), so that the time taken does not tell
// whether a login exists.
PINDLE_EXPORT RegistryLogin checkRegistryLogin(const QString& masterPath, const QString& user,
                                               const QString& password,
                                               const PasswordVerifier& verify = PasswordVerifier());

// A well-formed Argon2id hash with the registry's cost parameters that no
// password matches: what an unknown login's password is checked against.
PINDLE_EXPORT QString standInPasswordHash();

} // namespace pindle
