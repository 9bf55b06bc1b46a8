#include "passwordhash.h"

#include <sodium.h>

#include <QByteArray>

#include "zodov_functions_settings.h"

namespace {

bool SodiumReady()
{
  static const bool ready = sodium_init() >= 0;
  return ready;
}

kPasswordHashCost &Cost()
{
  static kPasswordHashCost cost = PasswordHashDefaultCost();
  return cost;
}

// The typed text as libsodium sees it; wiped by the caller's scope.
struct Utf8Secret {
  QByteArray bytes;
  explicit Utf8Secret(const QString &text) : bytes(text.toUtf8()) {}
  ~Utf8Secret()
  {
    if (!bytes.isEmpty())
      sodium_memzero(bytes.data(), size_t(bytes.size()));
  }
};

}  // namespace

kPasswordHashCost PasswordHashDefaultCost()
{
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

void SetPasswordHashCost(const kPasswordHashCost &cost)
{
  kPasswordHashCost c = cost;
  if (c.opsLimit < crypto_pwhash_OPSLIMIT_MIN)
    c.opsLimit = crypto_pwhash_OPSLIMIT_MIN;
  if (c.memLimit < crypto_pwhash_MEMLIMIT_MIN)
    c.memLimit = crypto_pwhash_MEMLIMIT_MIN;
  Cost() = c;
}

kPasswordHashCost PasswordHashCurrentCost() { return Cost(); }

QString PasswordHashCreate(const QString &password)
{
  if (!SodiumReady())
    return {};
  Utf8Secret secret(password);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, secret.bytes.constData(), size_t(secret.bytes.size()), Cost().opsLimit,
                            Cost().memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  return QString::fromLatin1(out);
}

bool PasswordIsHash(const QString &stored)
{
  return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) &&
         stored.size() < crypto_pwhash_STRBYTES;
}

bool PasswordHashVerify(const QString &stored, const QString &password)
{
  if (password.isEmpty() || !PasswordIsHash(stored) || !SodiumReady())
    return false;
  const QByteArray hash = stored.toLatin1();
  Utf8Secret secret(password);
  return crypto_pwhash_str_verify(hash.constData(), secret.bytes.constData(), size_t(secret.bytes.size())) == 0;
}

bool PasswordHashNeedsRehash(const QString &stored)
{
  if (!PasswordIsHash(stored) || !SodiumReady())
    return true;
  const QByteArray hash = stored.toLatin1();
  return crypto_pwhash_str_needs_rehash(hash.constData(), Cost().opsLimit, Cost().memLimit) != 0;
}

namespace {
struct Decoy {
  kPasswordHashCost cost{0, 0};
  QString hash;
};
Decoy &DecoyHolder()
{
  static Decoy decoy;
  return decoy;
}
}  // namespace

bool PasswordDecoyReady()
{
  const Decoy &d = DecoyHolder();
  return !d.hash.isEmpty() && d.cost.opsLimit == Cost().opsLimit && d.cost.memLimit == Cost().memLimit;
}

const QString &PasswordDecoyHash()
{
  if (PasswordDecoyReady())
    return DecoyHolder().hash;
  Decoy &d = DecoyHolder();
  // Made once and kept in the settings: a later start reads it, so a start
  // costs no hash, and checking an unknown ID against it costs one check,
  // as a known ID's does. It is the hash of random bytes thrown away at
  // once: nothing in it is a password anyone knows.
  const QString section = QString::fromLatin1(kPasswordDecoySection);
  const QString key = QString::fromLatin1(kPasswordDecoyKey);
  QString stored = IniReadString(section, key);
  if (!PasswordIsHash(stored) || PasswordHashNeedsRehash(stored)) {
    stored.clear();
    if (SodiumReady()) {
      QByteArray random(32, '\0');
      randombytes_buf(random.data(), size_t(random.size()));
      stored = PasswordHashCreate(QString::fromLatin1(random.toBase64()));
      sodium_memzero(random.data(), size_t(random.size()));
    }
    if (!stored.isEmpty())
      IniWriteString(section, key, stored);  // not kept: the next start makes another
  }
  d.hash = stored;
  d.cost = Cost();
  return d.hash;
}

void PasswordDecoyForget() { DecoyHolder() = Decoy(); }
