/*
 * Keeps the work table for the report: creates it from the column definitions, drops it, and
 * writes the rows of the last build into it. Creation and insertion both walk columns_, so a table
 * made under other definitions no longer fits the insert. Project name, time stamp and owner
 * together identify one export, and the line number identifies a row within it.
 */
#include <QDateTime>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclassrisk.h"
#include "kdbmidas_functions.h"
#include "messageseam.h"

namespace {

const QString kTable = QString::fromLatin1(kReportRiskTable);
// Gives 19 characters, which fits the 20 declared for kReportDateTime.
const QString kStampFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

}  // namespace

// Composes the column list for CREATE TABLE: four key columns, one nullable text column per report
// column, then the primary key. The output is assigned at the end, so on failure the caller's
// string is unchanged.
bool kClassRisk::BuildTableFields(QString &fields) const
{
  if (!query_)
    return false;
  // Text(n) and Integer are Access words: each database gets its own.
  const std::optional<kDialectWords> words = DialectWordsFor(SqlDialectOf(*query_));
  if (!words)
    return false;
  const QString text = words->WordVarchar.trimmed();
  QStringList defs{QStringLiteral("kReportProject %1(90) NOT NULL").arg(text),
                   QStringLiteral("kReportDateTime %1(20) NOT NULL").arg(text),
                   QStringLiteral("kReportOwner %1(250) NOT NULL").arg(text),
                   QStringLiteral("kReportLine %1 NOT NULL").arg(words->WordInteger.trimmed())};
  for (const sColFormat &c : columns_) {
    // Names go into the statement as text and cannot be bound, so one that is not a plain
    // identifier ends the work.
    if (!SqlIsPlainIdentifier(c.columnName))
      return false;
    defs.append(QStringLiteral("%1 %2(%3) NULL").arg(c.columnName, text).arg(c.textSize));
  }
  defs.append(QStringLiteral("PRIMARY KEY (kReportProject, kReportDateTime, kReportOwner, kReportLine)"));
  fields = defs.join(QStringLiteral(", "));
  return true;
}

// A table that already exists is reported but counts as success, and its columns are not compared
// with the current ones.
bool kClassRisk::CreateReportTable()
{
  if (!query_)
    return false;
  if (SqlTableExists(*query_, kTable)) {
    ShowPlainMessage(QStringLiteral("Cannot create table dbReportRisk\nReason: Table already exists"));
    return true;
  }
  QString fields;
  if (!BuildTableFields(fields)) {
    ShowPlainMessage(QStringLiteral("Cannot prepare fields to create the table"));
    return false;
  }
  // The key is declared with the table: one statement, on every database.
  SqlExecute(*query_, QStringLiteral("CREATE TABLE %1 (%2)").arg(kTable, fields));
  // Success is judged by looking for the table again, not by the result of the statement.
  if (!SqlTableExists(*query_, kTable)) {
    ShowPlainMessage(QStringLiteral("Error on try to create table dbReportRisk"));
    return false;
  }
  ShowPlainMessage(QStringLiteral("Table dbReportRisk created with success"));
  return true;
}

// Mirrors the creation: a table that is already absent counts as success, and a second look
// decides whether the drop worked.
bool kClassRisk::DropReportTable()
{
  if (!query_)
    return false;
  if (!SqlTableExists(*query_, kTable)) {
    ShowPlainMessage(QStringLiteral("Cannot drop a table that not exists"));
    return true;
  }
  SqlExecute(*query_, QStringLiteral("DROP TABLE %1").arg(kTable));
  if (SqlTableExists(*query_, kTable)) {
    ShowPlainMessage(QStringLiteral("Error on try to drop table dbReportRisk"));
    return false;
  }
  ShowPlainMessage(QStringLiteral("Table dbReportRisk dropped"));
  return true;
}

bool kClassRisk::InsertReportRows()
{
  lastError_.clear();
  if (!query_) {
    lastError_ = QStringLiteral("No database connection");
    return false;
  }
  // The four key names come first and the report columns follow in order; the values of each row
  // below are appended in the same sequence.
  QStringList names{QStringLiteral("kReportProject"), QStringLiteral("kReportDateTime"),
                    QStringLiteral("kReportOwner"), QStringLiteral("kReportLine")};
  for (const sColFormat &c : columns_) {
    if (!SqlIsPlainIdentifier(c.columnName)) {
      lastError_ = QStringLiteral("Invalid column name %1").arg(c.columnName);
      return false;
    }
    names.append(c.columnName);
  }
  // One placeholder per name, which makes 54 with the 50 report columns.
  const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(kTable, names.join(QStringLiteral(", ")),
                                  QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
  const bool ok = SqlInTransaction(*query_, [&] {
    // Two exports in one second by one owner would share their key: the
    // later one takes the next second that is free.
    QDateTime when = QDateTime::currentDateTime();
    // If 10:00:00 is taken, 10:00:01 is tried next, and so on. The stamp that ends the loop stays
    // in lastStamp_ and marks every row of this export.
    for (;;) {
      lastStamp_ = when.toString(kStampFormat);
      if (!SqlOpenQuery(*query_,
                        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE kReportProject = ? AND kReportDateTime = ?"
                                       " AND kReportOwner = ?")
                            .arg(kTable),
                        {projectName_, lastStamp_, owner_})) {
        lastError_ = query_->LastError();
        return false;
      }
      const bool taken = query_->Field(0).toInt() > 0;
      // Closed before the same query object runs the next probe or the inserts.
      query_->Close();
      if (!taken)
        break;
      when = when.addSecs(1);
    }
    for (int r = 0; r < rows_.size(); ++r) {
      QVariantList values{projectName_, lastStamp_, owner_, r + 1};
      for (int c = 0; c < columns_.size(); ++c) {
        const QString cell = CellText(c, r);
        // A dash is stored as a NULL of string type, so absent values in the table differ from
        // real text.
        values.append(cell == QLatin1String("-") ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cell));
      }
      // Anything but exactly one row written ends the export. Lines count from 1, so the message
      // names the same number as kReportLine.
      if (SqlExecute(*query_, insert, values) != 1) {
        lastError_ = query_->LastError();
        if (lastError_.isEmpty())
          lastError_ = QStringLiteral("Row %1 was not written").arg(r + 1);
        return false;
      }
    }
    return true;
  });
  // Reached without a reason when the transaction itself failed and not a step inside it; the
  // query's own message is then preferred to the general one.
  if (!ok && lastError_.isEmpty())
    lastError_ = query_->LastError().isEmpty() ? QStringLiteral("The export could not start") : query_->LastError();
  return ok;
}
