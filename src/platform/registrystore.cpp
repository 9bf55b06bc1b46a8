/*
 * Keeps registry keys and values as sections and entries of one ini file. Each call normalises the
 * key path, loads the file afresh and works on that copy, so no state is held between calls;
 * changes reach the disk only through Save. A path that yields no storable name is refused before
 * the file is touched.
 */
#include "registrystore.h"

#include "inifile.h"
#include "settingslocation.h"

QString RegistryKeyName(const QString &keyPath)
{
  // Strips backslashes from both ends only: "\A\B\" becomes "A\B", and a path of backslashes alone
  // becomes empty.
  qsizetype b = 0, e = keyPath.size();
  while (b < e && keyPath[b] == u'\\')
    ++b;
  while (e > b && keyPath[e - 1] == u'\\')
    --e;
  const QString name = keyPath.mid(b, e - b);
  return IniFile::IsStorableSection(name) ? name : QString();
}

namespace {

bool KeyExistsIn(const IniFile &ini, const QString &name)
{
  // The added backslash keeps "ZORV" from being found through a section named "ZORVX".
  const QString below = name + u'\\';
  for (const QString &s : ini.SectionNames())
    if (s.compare(name, Qt::CaseInsensitive) == 0 || s.startsWith(below, Qt::CaseInsensitive))
      return true;
  return false;
}

}  // namespace

bool RegistryKeyExists(const QString &keyPath)
{
  const QString name = RegistryKeyName(keyPath);
  if (name.isEmpty())
    return false;
  IniFile ini(RegistryFilePath());
  return ini.Load() && KeyExistsIn(ini, name);
}

bool RegistryCreateKey(const QString &keyPath)
{
  const QString name = RegistryKeyName(keyPath);
  if (name.isEmpty())
    return false;
  IniFile ini(RegistryFilePath());
  if (!ini.Load())
    return false;
  // A key known only through a subkey's section already counts as existing, so nothing is added or
  // saved.
  if (KeyExistsIn(ini, name))
    return true;
  return ini.AddSection(name) && ini.Save();
}

RegistryRead RegistryReadValue(const QString &keyPath, const QString &valueName, QString *value)
{
  const QString name = RegistryKeyName(keyPath);
  if (name.isEmpty())
    return RegistryRead::NoKey;
  IniFile ini(RegistryFilePath());
  // A file that fails to load gives NoKey too; NoValue means the key was found but the value was
  // not read.
  if (!ini.Load() || !KeyExistsIn(ini, name))
    return RegistryRead::NoKey;
  return ini.Read(name, valueName, value) ? RegistryRead::Found : RegistryRead::NoValue;
}

bool RegistryWriteValue(const QString &keyPath, const QString &valueName, const QString &value)
{
  const QString name = RegistryKeyName(keyPath);
  if (name.isEmpty())
    return false;
  IniFile ini(RegistryFilePath());
  return ini.Load() && ini.Write(name, valueName, value) && ini.Save();
}
