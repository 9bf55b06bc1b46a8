#pragma once
#include <QString>

// Stored passwords are Argon2id hashes in the PHC text form
// ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"), made and checked by libsodium.
// Nothing here keeps, logs or returns a password.

// Cost of new hashes. The default is libsodium's interactive level; tests
// lower it so that a hash takes microseconds.
struct kPasswordHashCost {
  unsigned long long opsLimit;
  size_t memLimit;
};
kPasswordHashCost PasswordHashDefaultCost();
void SetPasswordHashCost(const kPasswordHashCost &cost);
kPasswordHashCost PasswordHashCurrentCost();

// The hash of the password; empty when it cannot be made (out of memory).
QString PasswordHashCreate(const QString &password);
// True when the text is an Argon2id hash of ours.
bool PasswordIsHash(const QString &stored);
// True when the password matches the hash; false for anything that is not
// a hash, and for an empty password.
bool PasswordHashVerify(const QString &stored, const QString &password);
// True when the hash was made with other costs than the current ones.
bool PasswordHashNeedsRehash(const QString &stored);

// The hash an unknown user's password is checked against, so that an
// unknown user ID takes as long as a wrong password. Read from the settings
// the first time it is asked for in a process; made at the current cost
// (from random bytes) and stored there when none is stored or the cost
// changed. The login dialog prepares it when it is built, before the first
// attempt.
const QString &PasswordDecoyHash();
bool PasswordDecoyReady();
// Drops the decoy this process holds, as a new process starts (for tests).
void PasswordDecoyForget();
// Where the settings file keeps it.
inline constexpr const char *kPasswordDecoySection = "Security";
inline constexpr const char *kPasswordDecoyKey = "LoginDecoy";
