#include "backupwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "adoquery.h"
#include "hourglassguard.h"
#include "adotransaction.h"
#include "kclassfile.h"
#include "kdbmidas_functions.h"
#include "kexacttexts.h"
#include "pendingtarget.h"
#include "repaintpump.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"

namespace {

int g_failAfterRows = -1;
bool g_failReplace = false;
QString g_failTarget;

// One section: its marker and the parts of its SELECT.
struct Section {
  const char *marker = nullptr;
  QString columns;  // what SELECT takes: "*" or "table.*"
  QString from;
  QString where;
  QString orderBy;
  QVariantList values;
  QString table;    // where the column roles come from
  bool bare = false;  // the marker alone (an empty id list)
  // Read in parts instead (a long id list, each part's ids after the
  // previous part's in the order asked): conditions and their values.
  QList<QPair<QString, QVariantList>> parts;
};

// The bar ends at its maximum on every path.
class BarEndGuard {
 public:
  explicit BarEndGuard(QProgressBar *bar) : bar_(bar) {}
  ~BarEndGuard()
  {
    if (bar_)
      bar_->setValue(bar_->maximum());
  }
  BarEndGuard(const BarEndGuard &) = delete;
  BarEndGuard &operator=(const BarEndGuard &) = delete;

 private:
  QProgressBar *bar_;
};

// The backup's pending file; tests can make the replacement fail.
class TemporaryTarget : public kPendingTarget {
 public:
  using kPendingTarget::kPendingTarget;
  bool ReplaceTarget()
  {
    if (g_failReplace || (!g_failTarget.isEmpty() && Target().contains(g_failTarget)))
      return false;
    return kPendingTarget::ReplaceTarget();
  }
};

void Step(QProgressBar *bar, double fraction)
{
  if (!bar)
    return;
  const double span = double(bar->maximum()) - double(bar->minimum());
  bar->setValue(bar->minimum() + int(span * fraction));
}

// Numbers go out with "." whatever the locale, so that a file reads back
// the same anywhere; everything else as the table dump writes it.
bool AppendValue(const QVariant &value, kDumpRole role, QString &out)
{
  const int type = value.metaType().id();
  if ((role == kDumpRole::Number || role == kDumpRole::Auto) && !value.isNull() &&
      (type == QMetaType::Double || type == QMetaType::Float)) {
    out += QLocale::c().toString(value.toDouble(), 'g', 15);
    out += kClassFile::DumpSeparator;
    return true;
  }
  // MariaDB hands texts of a binary collation over as bytes.
  if (role == kDumpRole::Text && type == QMetaType::QByteArray)
    return kClassFile::ValueToDumpText(AdoTextFromUtf8(value.toByteArray()), role, out);
  return kClassFile::ValueToDumpText(value, role, out);
}

// The text of a text column's value, as the dump writes it.
QString TextOf(const QVariant &value)
{
  return value.metaType().id() == QMetaType::QByteArray ? AdoTextFromUtf8(value.toByteArray())
                                                        : VariantToText(value);
}

class SectionWriter {
 public:
  SectionWriter(kClassFile &file, const QSqlDatabase &db, unsigned char dialect, kBackupTexts *texts = nullptr)
      : file_(file), db_(db), dialect_(dialect), texts_(texts)
  {
  }

  bool Line(const QString &text) { return file_.Write(text); }
  // After the end line: the exact values of the texts the rows lost.
  bool ExactTexts() { return exact_.Write(file_); }

  // The marker line and, unless bare, the table block. Rows written, or -1.
  int Write(const Section &s, QLabel *label, int labelOffset)
  {
    if (!file_.WriteLine(QLatin1String(s.marker)))
      return -1;
    if (s.bare)
      return 0;
    const QList<QPair<QString, QVariantList>> parts =
        s.parts.isEmpty() ? QList<QPair<QString, QVariantList>>{{s.where, s.values}} : s.parts;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    QSqlRecord record;
    QStringList names;
    kDumpRoles roles;
    int written = 0;
    QElapsedTimer sincePaint;
    sincePaint.start();
    QString line;
    int section = 0;
    for (size_t k = 0; k < zrv::kSectionMarkers.size(); ++k)
      if (QLatin1String(zrv::kSectionMarkers[k]) == QLatin1String(s.marker))
        section = int(k) + 1;
    kBackupTexts::Section *kept =
        texts_ && section >= 1 && section < int(texts_->sections.size()) ? &texts_->sections[size_t(section)] : nullptr;
    std::vector<int> keptAt(0);  // place among the kept columns, by column; -1 when not kept
    qsizetype selectValues = -1;  // values of the text in select
    QString select, prepared;     // that text, and the one q holds prepared
    for (qsizetype part = 0; part < parts.size(); ++part) {
    // Parts of as many ids have the same text: prepared once (a statement
    // of hundreds of values costs more to prepare than to run).
    if (parts[part].second.size() != selectValues) {
      Section one = s;
      one.where = parts[part].first;
      select = SelectText(one);
      selectValues = parts[part].second.size();
    }
    if (!AdoPrepareExact(q, select, parts[part].second, &prepared) || !q.exec())
      return -1;
    if (part == 0) {
      record = q.record();
      QString header;
      for (int i = 0; i < record.count(); ++i) {
        names << record.fieldName(i);
        header += record.fieldName(i) + kClassFile::DumpSeparator;
      }
      if (!file_.WriteLine(header))
        return -1;
      roles = SqlDumpRolesOf(names, s.table, dialect_);
      if (kept) {
        kept->keyColumn = names.value(0);
        kept->columns.clear();
        kept->rows.clear();
        keptAt.assign(size_t(record.count()), -1);
        for (int i = 1; i < record.count(); ++i)
          if (i < int(roles.size()) && roles[size_t(i)] == kDumpRole::Text) {
            keptAt[size_t(i)] = int(kept->columns.size());
            kept->columns << names[i];
          }
      }
    }
    while (q.next()) {
      line.clear();
      qsizetype keyEnd = -1;
      std::vector<std::pair<int, QString>> keptTexts;
      for (int i = 0; i < record.count(); ++i) {
        const QVariant value = q.value(i);
        const kDumpRole role = i < int(roles.size()) ? roles[size_t(i)] : kDumpRole::Auto;
        if (!AppendValue(value, role, line))
          return -1;
        if (i == 0)
          keyEnd = line.size() - 1;
        if (!value.isNull() &&
            (role == kDumpRole::Text || (role == kDumpRole::Auto && value.metaType().id() == QMetaType::QString))) {
          const QString text = TextOf(value);
          if (kExactTexts::DumpLoses(text))
            exact_.Note(section, line.left(keyEnd), names[i], text);
          if (kept && keptAt[size_t(i)] >= 0)
            keptTexts.emplace_back(keptAt[size_t(i)], text);
        }
      }
      if (kept)
        kept->rows.insert(TextOf(q.value(0)), std::move(keptTexts));
      if (g_failAfterRows >= 0 && rowsInRun_ >= g_failAfterRows)
        return -1;
      if (!file_.WriteLine(line))
        return -1;
      ++written;
      ++rowsInRun_;
      if (label) {
        label->setText(StrFormatThousands(qint64(labelOffset) + written));
        if (sincePaint.elapsed() >= 40) {
          label->repaint();
          sincePaint.restart();
        }
      }
      if (written % 52 == 0)
        PumpRepaints();
    }
    if (q.lastError().type() != QSqlError::NoError)
      return -1;
    }
    if (label && written > 0)
      label->repaint();
    if (!file_.WriteLine(QStringLiteral(" ")))
      return -1;
    PumpRepaints();
    return written;
  }

  // The rows the section's SELECT finds; -1 when it cannot be read.
  int Count(const Section &s)
  {
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!AdoPrepareExact(q, QStringLiteral("SELECT COUNT(*) FROM ") + s.from + QStringLiteral(" WHERE ") + s.where,
                         s.values) ||
        !q.exec() || !q.next())
      return -1;
    return q.value(0).toInt();
  }

 private:
  static QString SelectText(const Section &s)
  {
    QString sql = QStringLiteral("SELECT ") + s.columns + QStringLiteral(" FROM ") + s.from +
                  QStringLiteral(" WHERE ") + s.where;
    if (!s.orderBy.isEmpty())
      sql += QStringLiteral(" ORDER BY ") + s.orderBy;
    return sql;
  }

  kClassFile &file_;
  QSqlDatabase db_;
  unsigned char dialect_;
  kBackupTexts *texts_ = nullptr;
  int rowsInRun_ = 0;
  kExactTexts exact_;
};

const QString kLfLine = QStringLiteral("\n\r\n");
QString EndLine()
{
  const QString m = QLatin1String(zrv::kEndOfFile);
  return m + u'\n' + m + u'\n' + m + u'\n' + QStringLiteral("\r\n");
}

const QString kOfProject =
    QStringLiteral(" IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");

// The sections of a whole-project file.
std::array<Section, 8> ProjectSections(const QString &databaseId)
{
  const QVariantList id{databaseId};
  std::array<Section, 8> s;
  s[0] = {zrv::kDatabase, "*", "dbDatabase", "DatabaseID = ?", "", id, "dbDatabase"};
  s[1] = {zrv::kGroup, "*", "dbGroup", "DatabaseID = ?", "GroupID ASC", id, "dbGroup"};
  s[2] = {zrv::kModel, "*", "dbModel", "GroupID" + kOfProject, "ModelLevel ASC, ModelID ASC", id,
          "dbModel"};
  s[3] = {zrv::kObject, "*", "dbObject", "GroupID" + kOfProject, "ObjectID ASC", id, "dbObject"};
  s[4] = {zrv::kObjectOcc, "dbObjectOcc.*", "dbObjectOcc, dbObject",
          "dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.GroupID" + kOfProject,
          "ObjectOccID ASC", id, "dbObjectOcc"};
  s[5] = {zrv::kConnector, "*", "dbConnector", "GroupID" + kOfProject, "ConnectorID ASC", id,
          "dbConnector"};
  s[6] = {zrv::kConnectorOcc, "dbConnectorOcc.*", "dbConnectorOcc, dbConnector",
          "dbConnectorOcc.ConnectorID = dbConnector.ConnectorID AND dbConnector.GroupID" + kOfProject,
          "ConnectorOccID ASC", id, "dbConnectorOcc"};
  s[7] = {zrv::kProject, "*", "dbProject", "DatabaseID = ?", "ProjectID ASC", id, "dbProject"};
  return s;
}

// Fraction of the bar before each section; section 5 has none of its own
// (the step before the LF line stands for it).
constexpr std::array<double, 8> kFractions{0.05, 0.10, 0.20, 0.30, -1, 0.65, 0.85, 0.95};

constexpr qsizetype kIdsPerRead = 500;

Section ListSection(const char *marker, const char *table, const char *key, const char *order,
                    const QStringList &ids)
{
  Section s{marker, "*", table, "", order, {}, table};
  if (ids.isEmpty()) {
    s.bare = true;
    return s;
  }
  // Parts only where the section is ordered by the key alone.
  if (ids.size() <= kIdsPerRead || QLatin1String(order) != QLatin1String(key) + QStringLiteral(" ASC")) {
    const SqlCondition in = SqlBuildInList(QLatin1String(key), ids);
    s.where = in.Text;
    s.values = in.Values;
    s.bare = in.Text.isEmpty();
    return s;
  }
  // A statement of tens of thousands of values costs the database time
  // that grows faster than their number: parts of a few hundred ids, taken
  // in the order the section asks (text keys order by their UTF-8 bytes on
  // both databases), so that the rows come as one statement gives them.
  std::vector<std::pair<QByteArray, QString>> sorted;
  sorted.reserve(size_t(ids.size()));
  for (const QString &id : ids)
    sorted.emplace_back(id.toUtf8(), id);
  std::sort(sorted.begin(), sorted.end());
  for (size_t from = 0; from < sorted.size(); from += size_t(kIdsPerRead)) {
    QStringList part;
    for (size_t i = from; i < std::min(sorted.size(), from + size_t(kIdsPerRead)); ++i)
      part << sorted[i].second;
    const SqlCondition in = SqlBuildInList(QLatin1String(key), part);
    if (in.Text.isEmpty()) {
      s.bare = true;
      return s;
    }
    s.parts.append({in.Text, in.Values});
  }
  s.where = s.parts.first().first;
  return s;
}

}  // namespace

void SetBackupWriteFaultsForTests(int failAfterRows, bool failReplace, const QString &failTarget)
{
  g_failAfterRows = failAfterRows;
  g_failReplace = failReplace;
  g_failTarget = failTarget;
}

bool WriteProjectBackup(kClassFile &file, kAdoQuery &query, QProgressBar *progress,
                        const QString &targetPath, const QString &databaseId,
                        const kBackupCountLabels &labels, kBackupTexts *texts)
{
  file.Close();
  if (!query.Connection() || !query.Connection()->Connected())
    return false;
  BarEndGuard barEnd(progress);
  TemporaryTarget temp(targetPath);
  if (temp.Path().isEmpty() || !file.CreateForWriting(temp.Path(), 1))
    return false;
  kHourglassGuard hourglass;
  const QSqlDatabase db = query.Connection()->Database();
  bool ok = false;
  {
    // One read transaction: every section sees the same state.
    kAdoTransaction read(db);
    ok = read.Started();
    SectionWriter writer(file, db, SqlDialectOf(query), texts);
    ok = ok && writer.Line(QLatin1String(zrv::kVersionMarker) + VersionGetText(false) +
                           QStringLiteral(">>\r\n\r\n"));
    const auto sections = ProjectSections(databaseId);
    for (size_t i = 0; ok && i < sections.size(); ++i) {
      if (i == 4) {
        Step(progress, 0.45);
        ok = writer.Line(kLfLine);
      } else {
        Step(progress, kFractions[i]);
      }
      QLabel *label = i >= 1 ? labels[i - 1] : nullptr;
      const int rows = ok ? writer.Write(sections[i], label, i == 1 ? -1 : 0) : -1;
      ok = rows >= 0;
      // Integrity: the groups to the connector occurrences must all be there.
      if (ok && i >= 1 && i <= 6)
        ok = writer.Count(sections[i]) == rows;
    }
    ok = ok && writer.Line(kLfLine) && writer.Line(EndLine()) && writer.ExactTexts();
    read.Rollback();
  }
  ok = file.Close() && ok;
  return ok && temp.ReplaceTarget();
}

bool WriteGroupsBackup(kClassFile &file, kAdoQuery &query, QProgressBar *progress,
                       const QString &targetPath, const QString &databaseId,
                       const kBackupSelection &selection, kBackupTexts *texts)
{
  file.Close();
  if (!query.Connection() || !query.Connection()->Connected())
    return false;
  BarEndGuard barEnd(progress);
  QString repositoryGroup;
  if (!SqlGetRepositoryGroupId(query, databaseId, repositoryGroup))
    return false;
  TemporaryTarget temp(targetPath);
  if (temp.Path().isEmpty() || !file.CreateForWriting(temp.Path(), 1))
    return false;
  kHourglassGuard hourglass;
  const QSqlDatabase db = query.Connection()->Database();

  std::array<Section, 7> s;
  s[0] = {zrv::kDatabase, "*", "dbDatabase", "DatabaseID = ?", "", {databaseId}, "dbDatabase"};
  s[1] = {zrv::kGroup, "*", "dbGroup", "(GroupID = ?)", "GroupID ASC", {repositoryGroup}, "dbGroup"};
  if (!selection.GroupIds.isEmpty()) {
    const SqlCondition in = SqlBuildInList(QStringLiteral("GroupID"), selection.GroupIds);
    if (in.Text.isEmpty())
      return false;
    s[1].where += QStringLiteral(" OR (") + in.Text + QStringLiteral(")");
    s[1].values += in.Values;
  }
  s[2] = ListSection(zrv::kModel, "dbModel", "ModelID", "ModelLevel ASC, ModelID ASC", selection.ModelIds);
  s[3] = ListSection(zrv::kObject, "dbObject", "ObjectID", "ObjectID ASC", selection.ObjectIds);
  s[4] = ListSection(zrv::kObjectOcc, "dbObjectOcc", "ObjectOccID", "ObjectOccID ASC",
                     selection.ObjectOccIds);
  s[5] = ListSection(zrv::kConnector, "dbConnector", "ConnectorID", "ConnectorID ASC",
                     selection.ConnectorIds);
  s[6] = ListSection(zrv::kConnectorOcc, "dbConnectorOcc", "ConnectorOccID", "ConnectorOccID ASC",
                     selection.ConnectorOccIds);

  bool ok;
  {
    kAdoTransaction read(db);
    ok = read.Started();
    SectionWriter writer(file, db, SqlDialectOf(query), texts);
    for (size_t i = 0; ok && i < s.size(); ++i) {
      if (i == 4) {
        Step(progress, 0.45);
        ok = writer.Line(kLfLine);
      } else {
        Step(progress, kFractions[i]);
      }
      ok = ok && writer.Write(s[i], nullptr, 0) >= 0;
    }
    ok = ok && writer.Line(EndLine()) && writer.ExactTexts();
    read.Rollback();
  }
  ok = file.Close() && ok;
  return ok && temp.ReplaceTarget();
}
