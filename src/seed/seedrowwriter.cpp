#include "seedrowwriter.h"

#include <QHash>
#include <cmath>
#include <exception>
#include <optional>

#include "kclasszorvdatabase.h"
#include "seedprogress.h"
#include "seedrunner.h"

QVariant SeedTextValue(const char *utf8)
{
  // Seed texts reach the table exactly as written (the typed-name rules
  // would trim them and fold blank runs).
  const QString text = utf8 ? QString::fromUtf8(utf8) : QString();
  if (text.isEmpty())
    return QVariant(QMetaType::fromType<QString>());
  return text;
}

void SeedPumpWhenDue(kSeedRunner &runner, int &counter)
{
  if (counter++ > 50) {
    runner.ProcessMessages();
    counter = 0;
  }
}

namespace {

using Key = QList<qint64>;

// A stored key value as the number "column = n" would match; nothing for
// NULL and for what equals no whole number.
std::optional<qint64> KeyPart(const QVariant &v)
{
  if (v.isNull())
    return std::nullopt;
  const int type = v.typeId();
  if (type == QMetaType::Double || type == QMetaType::Float) {
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15)
      return std::nullopt;
    return qint64(d);
  }
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  if (!ok)
    return std::nullopt;
  return n;
}

std::optional<Key> KeyOf(const QVariantList &values, int count)
{
  Key key;
  key.reserve(count);
  for (int i = 0; i < count && i < values.size(); ++i) {
    const std::optional<qint64> part = KeyPart(values.at(i));
    if (!part)
      return std::nullopt;
    key << *part;
  }
  if (key.size() != count)
    return std::nullopt;
  return key;
}

QString KeyTerms(const kSeedRowTable &t)
{
  QStringList terms;
  for (int i = 0; i < t.KeyCount; ++i)
    terms << t.Columns.at(i) + QStringLiteral(" = ?");
  return terms.join(QStringLiteral(" AND "));
}

QString ReadText(const kSeedRowTable &t)
{
  return QStringLiteral("SELECT ") + t.Columns.mid(0, t.KeyCount).join(QStringLiteral(", ")) +
         QStringLiteral(" FROM ") + t.Table;
}

QString UpdateText(const kSeedRowTable &t)
{
  QStringList sets;
  for (int i = t.KeyCount; i < t.Columns.size(); ++i)
    sets << t.Columns.at(i) + QStringLiteral(" = ?");
  return QStringLiteral("UPDATE ") + t.Table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
         QStringLiteral(" WHERE ") + KeyTerms(t);
}

QString InsertText(const kSeedRowTable &t)
{
  return QStringLiteral("INSERT INTO ") + t.Table + QStringLiteral(" (") + t.Columns.join(QStringLiteral(", ")) +
         QStringLiteral(") VALUES (") + QStringList(t.Columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
         QLatin1Char(')');
}

bool WriteRows(kClassZorvDatabase &db, kSeedRunner &runner, const kSeedRowTable &t)
{
  // A table that keeps rows the user added would end with them beside the
  // defaults; an emptying that fails is a failed writer, not a quiet one.
  if (t.EmptiesFirst && !runner.Execute(QStringLiteral("DELETE FROM ") + t.Table, {}))
    return false;

  db.SeedRowCount = int(t.Rows.size());
  // How many rows hold each key: read once, then kept up to date by the
  // writer's own INSERTs (its UPDATEs never change a key).
  const std::optional<QList<QVariantList>> stored = runner.Read(ReadText(t));
  if (!stored)
    return false;
  QHash<Key, int> held;
  held.reserve(stored->size() + qsizetype(t.Rows.size()));
  for (const QVariantList &row : *stored)
    if (const std::optional<Key> key = KeyOf(row, t.KeyCount))
      ++held[*key];

  const QString insert = InsertText(t);
  const QString update = UpdateText(t);
  int pump = 0;
  QVariantList values;
  for (const QVariantList &row : t.Rows) {
    const std::optional<Key> key = KeyOf(row, t.KeyCount);
    // A key held by several rows (a table without a primary key) has all of
    // them set back, rather than gaining one more copy on every restore.
    if (key && held.value(*key) >= 1) {
      values = row.mid(t.KeyCount);
      values << row.mid(0, t.KeyCount);
      if (runner.Execute(update, values)) {
        if (!t.AfterUpdate.isEmpty())
          runner.Execute(t.AfterUpdate, row.mid(0, t.KeyCount));
        ++db.SeedUpdated;
      } else {
        ++db.SeedUpdateFailed;
      }
    } else if (runner.Execute(insert, row)) {
      if (key)
        ++held[*key];
      ++db.SeedInserted;
    } else {
      ++db.SeedInsertFailed;
    }
    if (t.PumpsMessages)
      SeedPumpWhenDue(runner, pump);
    StepSeedProgress(db, 1);
  }
  return true;
}

}  // namespace

bool SeedWriteRows(kClassZorvDatabase &db, kSeedRunner &runner, const kSeedRowTable &table)
{
  db.SeedRowCount = 0;
  db.SeedInserted = 0;
  db.SeedInsertFailed = 0;
  db.SeedUpdated = 0;
  db.SeedUpdateFailed = 0;
  if (!runner.BeginTransaction())
    return false;
  try {
    if (WriteRows(db, runner, table) && runner.Commit())
      return true;
  } catch (const std::exception &) {
  }
  runner.Rollback();
  return false;
}
