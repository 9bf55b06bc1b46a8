#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// What the system tells about the machine and the user who runs the
// program. Tests replace the sources; an empty function uses the system.
struct MachineFacts {
  std::function<QByteArray()> machineId;  // contents of /etc/machine-id
  std::function<QString()> hostName;
  std::function<QString()> userName;
  std::function<QByteArray()> memInfo;    // contents of /proc/meminfo
};
void SetMachineFacts(MachineFacts facts);

// A GUID text derived from the machine id by a hash of this application's
// own, so that the raw id never leaves the machine. False when the machine
// has no usable id.
bool MachineProfileGuid(QString *guid);
// This machine's part of the names of temporary files, for folders that
// several machines may share: 8 hex digits derived from the machine id (the
// host name where the system has none) by a hash of this application's own,
// as the profile GUID is. False when the system gives neither.
bool MachineTemporaryMark(QString *mark);
// False when the system gives no name.
bool MachineHostName(QString *name);
bool MachineUserName(QString *name);
// Memory still available to commit (free memory plus free swap) in KiB; -1
// when unknown.
qint64 MachineAvailableCommitKb();
