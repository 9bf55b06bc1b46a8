/*
 * Answers questions about the machine and its user, each from the installed MachineFacts function
 * or, where that is empty, from the system. The GUID and the temporary mark both start from
 * MachineIdBytes and go through AppSpecific under different names, so neither reveals the id or
 * matches the other. Only the mark is cached, under a mutex, and SetMachineFacts makes it stale.
 */
#include "machineidentity.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QSysInfo>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace {

MachineFacts &Installed()
{
  static MachineFacts facts;
  return facts;
}

QByteArray ReadSmallFile(const char *path)
{
  QFile f(QString::fromLatin1(path));
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.read(1 << 20);
}

QByteArray SystemMachineId()
{
  QByteArray id = ReadSmallFile("/etc/machine-id");
  if (id.trimmed().isEmpty())
    id = ReadSmallFile("/var/lib/dbus/machine-id");
  return id;
}

QString SystemUserName()
{
  // sysconf gives -1 when it knows no limit, hence the fallback size. The name found points into
  // buf and must be copied before returning.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  QByteArray buf(size > 0 ? size : 16384, '\0');
  passwd pw{};
  passwd *found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_name)
    return {};
  return QString::fromLocal8Bit(found->pw_name);
}

bool IsMachineId(const QByteArray &id)
{
  // Needed before fromHex, which skips characters that are not hex digits instead of failing.
  if (id.size() != 32)
    return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
      return false;
  return true;
}

// The machine id's 16 bytes; empty when the machine has no usable id.
QByteArray MachineIdBytes()
{
  const MachineFacts &f = Installed();
  // Trimming comes first: the file's final newline would make the length 33.
  const QByteArray id = (f.machineId ? f.machineId() : SystemMachineId()).trimmed().toLower();
  return IsMachineId(id) ? QByteArray::fromHex(id) : QByteArray();
}

// Keyed by the machine id, over a name of our own, as systemd recommends
// for application-specific machine ids.
QByteArray AppSpecific(const QByteArray &key, const QByteArray &name)
{
  // The message comes before the key. Both are QByteArray, so swapping them would compile and
  // silently change every derived value.
  return QMessageAuthenticationCode::hash(name, key, QCryptographicHash::Sha256);
}

struct TemporaryMark {
  QMutex lock;
  bool worked = false;
  QString mark;
};

TemporaryMark &KnownTemporaryMark()
{
  static TemporaryMark mark;
  return mark;
}

}  // namespace

void SetMachineFacts(MachineFacts facts)
{
  Installed() = std::move(facts);
  TemporaryMark &known = KnownTemporaryMark();
  const QMutexLocker locked(&known.lock);
  known.worked = false;
}

bool MachineProfileGuid(QString *guid)
{
  const QByteArray id = MachineIdBytes();
  if (id.isEmpty())
    return false;
  const QByteArray mac = AppSpecific(id, QByteArrayLiteral("ZORV BPMN++ hardware profile"));
  // The hash has 32 bytes and a GUID takes the first 16. Changing the name hashed above would
  // change every machine's GUID.
  const QUuid uuid = QUuid::fromRfc4122(mac.left(16));
  if (guid)
    *guid = uuid.toString(QUuid::WithBraces).toUpper();
  return true;
}

bool MachineTemporaryMark(QString *mark)
{
  // Asked at every temporary made: worked out once per set of facts.
  TemporaryMark &known = KnownTemporaryMark();
  // Held while the installed functions run; the mutex is not recursive, so they must not call this
  // function or SetMachineFacts.
  const QMutexLocker locked(&known.lock);
  if (!known.worked) {
    QByteArray key = MachineIdBytes();
    if (key.isEmpty()) {
      // A system without a machine id (some containers) still has a host name.
      QString host;
      if (MachineHostName(&host))
        key = QByteArrayLiteral("host:") + host.toUtf8();
    }
    known.mark = key.isEmpty() ? QString()
                               : QString::fromLatin1(AppSpecific(key, QByteArrayLiteral("ZORV temporary files")).left(4).toHex());
    // Set even when no mark was found, so a failure is also remembered until the facts change.
    known.worked = true;
  }
  if (mark)
    *mark = known.mark;
  return !known.mark.isEmpty();
}

bool MachineHostName(QString *name)
{
  const MachineFacts &f = Installed();
  const QString n = f.hostName ? f.hostName() : QSysInfo::machineHostName();
  if (n.isEmpty())
    return false;
  if (name)
    *name = n;
  return true;
}

bool MachineUserName(QString *name)
{
  const MachineFacts &f = Installed();
  const QString n = f.userName ? f.userName() : SystemUserName();
  if (n.isEmpty())
    return false;
  if (name)
    *name = n;
  return true;
}

qint64 MachineAvailableCommitKb()
{
  const MachineFacts &f = Installed();
  const QByteArray info = f.memInfo ? f.memInfo() : ReadSmallFile("/proc/meminfo");
  qint64 available = -1, swapFree = -1;
  for (const QByteArray &line : info.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
      continue;
    const QByteArray key = line.left(colon);
    QByteArray rest = line.mid(colon + 1).trimmed();
    // "SwapFree:  2048 kB" becomes the key "SwapFree" and the value 2048; lines without a plain
    // number are passed over.
    if (rest.endsWith(" kB"))
      rest.chop(3);
    bool ok = false;
    const qint64 v = rest.trimmed().toLongLong(&ok);
    if (!ok || v < 0)
      continue;
    if (key == "MemAvailable")
      available = v;
    else if (key == "SwapFree")
      swapFree = v;
  }
  // Without MemAvailable the answer is unknown, whatever the swap; a missing SwapFree merely adds
  // nothing.
  if (available < 0)
    return -1;
  return available + (swapFree > 0 ? swapFree : 0);
}
