/*
 * Finds out why a file cannot serve as the local repository and words the answer for the user. The
 * checks run from cheap to costly: file attributes, then the 100-byte SQLite header read as plain
 * bytes, then the table catalogue through a temporary connection, and write permission last. The
 * first one that fails decides the text, so a later check can rely on what the earlier ones
 * established.
 */
#include "localrepositoryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "repositoryschema.h"

namespace {

// The bytes 10 00 (hex) read with size 2 give 4096. The caller makes sure that at + size lies
// within the array.
quint32 BigEndian(const QByteArray &bytes, int at, int size)
{
  quint32 v = 0;
  for (int i = 0; i < size; ++i)
    v = (v << 8) | quint8(bytes.at(at + i));
  return v;
}

// The header tells the page size and, when its copy of the change counter
// agrees, the page count: a file shorter than that lost its end.
bool HeaderAgreesWithSize(const QByteArray &header, qint64 size)
{
  quint32 page = BigEndian(header, 16, 2);
  // 65536 does not fit into the two-byte field, so the SQLite format writes it as 1.
  if (page == 1)
    page = 65536;
  // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
  // 992 and is refused.
  if (page < 512 || page > 65536 || (page & (page - 1)) != 0)
    return false;
  if (size % page != 0)
    return false;
  const quint32 pages = BigEndian(header, 28, 4);
  const bool countValid = BigEndian(header, 24, 4) == BigEndian(header, 92, 4) && pages > 0;
  // With pages of 4096 bytes and a count of 10, a file of 36864 bytes passes the multiple test (9
  // pages) but fails here, as 40960 are needed. A longer file is accepted. The product is taken in
  // 64 bits so that large files do not overflow it.
  return !countValid || size >= qint64(page) * pages;
}

enum class Opened { Repository, Foreign, Damaged };

Opened ReadTables(const QString &path)
{
  // A unique name keeps the probe from replacing a connection that is already registered.
  const QString name = QStringLiteral("zorv-local-probe-") + QUuid::createUuid().toString(QUuid::Id128);
  // Stays as it is when the file cannot be opened or the catalogue query fails.
  Opened result = Opened::Damaged;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        // One known table name is enough to call it a repository; a database with no tables stays
        // foreign.
        result = Opened::Foreign;
        const QStringList ours = SchemaTableNames();
        while (q.next())
          if (ours.contains(q.value(0).toString(), Qt::CaseInsensitive))
            result = Opened::Repository;
        // A page that cannot be read shows up when the catalogue is read to its end.
        if (q.lastError().isValid())
          result = Opened::Damaged;
      }
      q.finish();
      db.close();
    }
  }
  // The inner block has ended by now, so the database and query objects are gone; Qt warns of a
  // connection still in use if they outlive this call.
  QSqlDatabase::removeDatabase(name);
  return result;
}

}  // namespace

QString LocalRepositoryFileProblem(const QString &path)
{
  const QFileInfo info(path);
  if (!info.exists())
    return QString::fromUtf8("O arquivo não foi encontrado.");
  if (!info.isFile())
    return QString::fromUtf8("O caminho não é um arquivo.");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QString::fromUtf8("O arquivo não pode ser lido: sem permissão de leitura.");
  const qint64 size = file.size();
  // Answered separately, since the header test below would call an empty file's content something
  // other than a database.
  if (size == 0)
    return QString::fromUtf8("O arquivo está vazio (0 bytes): não é um repositório ZORV.");
  const QByteArray header = file.read(100);
  file.close();
  // The literal includes the closing zero byte, so 16 bytes are compared.
  if (!header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
    return QString::fromUtf8("O arquivo não é um repositório ZORV: seu conteúdo não é um banco de dados.");
  // The length is tested first because the header check reads as far as byte 95.
  if (header.size() < 100 || !HeaderAgreesWithSize(header, size))
    return QString::fromUtf8("O arquivo do repositório está danificado (incompleto ou alterado).");
  switch (ReadTables(path)) {
    case Opened::Damaged:
      return QString::fromUtf8("O arquivo do repositório está danificado e não pode ser lido.");
    case Opened::Foreign:
      return QString::fromUtf8("O arquivo é um banco de dados de outro programa, não um repositório ZORV.");
    case Opened::Repository:
      break;
  }
  // Writing needs the file and, for the journal, its folder.
  if (!info.isWritable())
    return QString::fromUtf8("O arquivo é somente leitura: o ZORV precisa gravar no repositório.");
  if (!QFileInfo(info.absolutePath()).isWritable())
    return QString::fromUtf8("A pasta do arquivo não permite gravação: o ZORV precisa gravar no repositório.");
  return QString();
}

QString LocalRepositoryFileMessage(const QString &path, const QString &problem)
{
  return QString::fromUtf8("REPOSITÓRIO LOCAL NÃO PODE SER USADO\r\n\r\nArquivo: ") + QDir::toNativeSeparators(path) +
         QStringLiteral("\r\n\r\n") + problem +
         QString::fromUtf8("\r\n\r\nO arquivo não foi alterado. Escolha o repositório na janela de conexão a seguir.");
}
