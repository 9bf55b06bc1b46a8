/*
 * Turns errno values into Portuguese phrases and creates folder paths, using those phrases to
 * explain a failure. The folder routine finds the nearest existing ancestor, then makes the
 * missing levels from the top down, so that the message names the level that failed. The reason is
 * written only on failure, and levels made before a failure stay on the disk.
 */
#include "systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

QString SystemErrorText(int errnum)
{
  switch (errnum) {
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão de gravação");
    case EROFS: return QStringLiteral("o disco só permite leitura");
    case ENOSPC: return QStringLiteral("não há espaço livre no disco");
#ifdef EDQUOT
    // EDQUOT is not defined on every platform, hence the guard around this case.
    case EDQUOT: return QStringLiteral("a cota de disco do usuário se esgotou");
#endif
    case ENOENT: return QStringLiteral("a pasta não existe");
    case ENOTDIR: return QStringLiteral("um arquivo ocupa o lugar de uma pasta do caminho");
    case EISDIR: return QStringLiteral("uma pasta ocupa o lugar do arquivo");
    case EEXIST: return QStringLiteral("já existe um arquivo com esse nome");
    case ENAMETOOLONG: return QStringLiteral("o nome do arquivo é longo demais");
    case EMFILE:
    case ENFILE: return QStringLiteral("arquivos abertos demais");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("o arquivo está em uso");
    case EXDEV: return QStringLiteral("o arquivo não pode ser movido para outro disco");
    case EFBIG: return QStringLiteral("o arquivo é grande demais");
    case ELOOP: return QStringLiteral("o caminho dá voltas em si mesmo (links demais)");
    case ENOMEM: return QStringLiteral("falta memória");
    default: break;
  }
  return QStringLiteral("erro do sistema número %1").arg(errnum);
}

bool MakeFolderPath(const QString &folder, QString &why)
{
  if (folder.isEmpty()) {
    why = QStringLiteral("A pasta não foi indicada.");
    return false;
  }
  const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (QFileInfo(clean).isDir())
    return true;
  // One level at a time, so the reason belongs to the folder that failed.
  QStringList missing;
  QString at = clean;
  // Climbs to the nearest existing entry. With only "/a" present, "/a/b/c" leaves "/a/b" and
  // "/a/b/c" in missing, parent first, which is the order mkdir needs.
  while (!at.isEmpty() && !QFileInfo::exists(at)) {
    missing.prepend(at);
    const QString up = QFileInfo(at).path();
    // The root is its own parent; without this stop the climb would not end.
    if (up == at)
      break;
    at = up;
  }
  // What exists at this point may be a file, and no folder can be made below it.
  if (!QFileInfo(at).isDir()) {
    why = QStringLiteral("A pasta não pode ser criada: ") + QDir::toNativeSeparators(clean) + QStringLiteral(" (") +
          SystemErrorText(ENOTDIR) + QLatin1Char(')');
    return false;
  }
  for (const QString &f : missing) {
    // EEXIST is accepted because another process may have made the folder since the check above;
    // whether it really is a folder is settled after the loop.
    if (::mkdir(QFile::encodeName(f).constData(), 0777) != 0 && errno != EEXIST) {
      // errno is copied first, as the string work that follows may change it.
      const int e = errno;
      why = QStringLiteral("A pasta não pode ser criada: ") + QDir::toNativeSeparators(f) + QStringLiteral(" (") +
            SystemErrorText(e) + QLatin1Char(')');
      return false;
    }
  }
  if (!QFileInfo(clean).isDir()) {
    why = QStringLiteral("A pasta não pode ser criada: ") + QDir::toNativeSeparators(clean) + QStringLiteral(" (") +
          SystemErrorText(ENOTDIR) + QLatin1Char(')');
    return false;
  }
  return true;
}
