#include "seedrowwriter.h"
#include "zodov_functions_convert.h"

#include <exception>

#include "kclasszorvdatabase.h"
#include "seedprogress.h"
#include "seedrunner.h"

QString SeedTextLiteral(const char *utf8)
{
  // Seed texts reach the table exactly as written (the typed-name literal
  // would trim them and fold blank runs).
  const QString text = utf8 ? QString::fromUtf8(utf8) : QString();
  if (text.isEmpty())
    return QStringLiteral("NULL");
  return SqlQuoteTextExact(text);
}

void SeedPumpWhenDue(kSeedRunner &runner, int &counter)
{
  if (counter++ > 50) {
    runner.ProcessMessages();
    counter = 0;
  }
}

namespace {

QString KeyTerms(const kSeedRowTable &t, const QStringList &row)
{
  QStringList terms;
  for (int i = 0; i < t.KeyCount; ++i)
    terms << t.Columns.at(i) + QStringLiteral(" = ") + row.at(i);
  return terms.join(QStringLiteral(" AND "));
}

QString LookupText(const kSeedRowTable &t, const QStringList &row)
{
  return QStringLiteral("SELECT ") + t.Columns.at(0) + QStringLiteral(" FROM ") + t.Table +
         QStringLiteral(" WHERE ") + KeyTerms(t, row);
}

QString UpdateText(const kSeedRowTable &t, const QStringList &row)
{
  QStringList sets;
  for (int i = t.KeyCount; i < t.Columns.size(); ++i)
    sets << t.Columns.at(i) + QStringLiteral(" = ") + row.at(i);
  return QStringLiteral("UPDATE ") + t.Table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
         QStringLiteral(" WHERE ") + KeyTerms(t, row);
}

QString InsertText(const kSeedRowTable &t, const QStringList &row)
{
  return QStringLiteral("INSERT INTO ") + t.Table + QStringLiteral(" (") + t.Columns.join(QStringLiteral(", ")) +
         QStringLiteral(") VALUES (") + row.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool WriteRows(kClassZorvDatabase &db, kSeedRunner &runner, const kSeedRowTable &t)
{
  // A table that keeps rows the user added would end with them beside the
  // defaults; an emptying that fails is a failed writer, not a quiet one.
  if (t.EmptiesFirst && !runner.Execute(QStringLiteral("DELETE FROM ") + t.Table))
    return false;

  db.SeedRowCount = int(t.Rows.size());
  int pump = 0;
  for (const QStringList &row : t.Rows) {
    const std::optional<int> found = runner.Lookup(LookupText(t, row));
    if (!found)
      return false;
    // A key held by several rows (a table without a primary key) has all of
    // them set back, rather than gaining one more copy on every restore.
    if (*found >= 1) {
      if (runner.Execute(UpdateText(t, row))) {
        if (t.AfterUpdate)
          runner.Execute(t.AfterUpdate(row));
        ++db.SeedUpdated;
      } else {
        ++db.SeedUpdateFailed;
      }
    } else if (runner.Execute(InsertText(t, row))) {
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
