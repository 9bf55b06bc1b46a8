/*
 * Dumps the methodology tables to text files and restores them from such files. Writing goes
 * through WriteSections, which runs one SELECT per section into a pending file and replaces the
 * target at the end. Restoring goes through Restore: MethodologyParser first reads and checks the
 * whole file in memory, then ApplySections writes the parsed sections in one transaction, so a
 * malformed file is refused before the database changes. Both directions number the sections by
 * their place in kSectionInfo, and FileKind sets which sections and columns a file may bring.
 */
#include "methodologyfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <vector>

#include "adoquery.h"
#include "adotransaction.h"
#include "hourglassguard.h"
#include "kclassfile.h"
#include "kclassfileimport.h"
#include "kdbmidas_functions.h"
#include "kexacttexts.h"
#include "pendingtarget.h"
#include "repositoryschema.h"
#include "zodov_functions_escape.h"

namespace {

// --- Writing ------------------------------------------------------------------

struct DumpSection {
  const char *marker;  // nullptr: no marker line
  QString select;
  const char *table;
};

// Shared by the system file and the object-type file, so both carry the same columns in the same
// order.
QString ObjectTypeSelect()
{
  return QStringLiteral("SELECT ") + MethodologyObjectTypeColumns().join(QStringLiteral(", ")) +
         QStringLiteral(" FROM dbObjectType ORDER BY ObjectType ASC");
}


// The texts of the dumped rows that the dump loses, keyed by section
// (its kind, 1 to 7), the row's first value as written and the column.
bool NoteExactTexts(kAdoQuery &query, int section, const kDumpRoles &roles, kExactTexts &exact)
{
  // Needs the section's dataset still open: it goes over the rows a second time from the first
  // one, after WriteDataSet has written them.
  const int n = query.FieldCount();
  for (bool more = query.First(); more && !query.Eof(); more = query.Next()) {
    QString key;
    for (int i = 0; i < n; ++i) {
      // A field beyond the end of roles counts as Auto, and an Auto field is a text only when the
      // driver returned a string.
      const kDumpRole role = i < int(roles.size()) ? roles[size_t(i)] : kDumpRole::Auto;
      const QVariant value = query.Field(i);
      if (value.isNull() ||
          !(role == kDumpRole::Text || (role == kDumpRole::Auto && value.metaType().id() == QMetaType::QString)))
        continue;
      const QString text = value.metaType().id() == QMetaType::QByteArray ? AdoTextFromUtf8(value.toByteArray())
                                                                          : value.toString();
      if (!kExactTexts::DumpLoses(text))
        continue;
      // The key is worked out once per row, and only when the row has a text to note. The last
      // character of the dump text is cut off so that the key equals the first value
      // ApplyExactTexts looks up, quotes included.
      if (key.isEmpty()) {
        if (!kClassFile::FieldToDumpText(query, 0, roles.empty() ? kDumpRole::Auto : roles[0], key))
          return false;
        key.chop(1);
      }
      exact.Note(section, key, query.FieldName(i), text);
    }
  }
  return true;
}

// Everything is written to the pending path; an early return on a failed query or write never
// reaches ReplaceTarget. With endLines the file gets end lines and exact texts, without it
// neither.
bool WriteSections(kAdoQuery &query, const QString &path, const std::vector<DumpSection> &sections, bool endLines)
{
  kHourglassGuard hourglass;
  kPendingTarget pending(path);
  if (pending.Path().isEmpty())
    return false;
  {
    // The block ends the file object's life before the target is replaced.
    kClassFile file;
    if (!file.CreateForWriting(pending.Path(), 1))
      return false;
    // Only files with end lines carry exact texts: a reader takes every
    // line of the object-type file as a row.
    kExactTexts exact;
    // Counts from 1 in the order of the list. The restore looks exact texts up by section kind, so
    // the lists passed in must follow the order of kSectionInfo.
    int section = 0;
    for (const DumpSection &s : sections) {
      ++section;
      if (!SqlOpenQuery(query, s.select))
        return false;
      if (s.marker && !file.WriteLine(QLatin1String(s.marker)))
        return false;
      const kDumpRoles roles = SqlDumpRolesOf(query, QLatin1String(s.table));
      // A negative result is a failure; a table without rows still leaves a valid, empty section.
      if (file.WriteDataSet(query, nullptr, 0, roles) < 0)
        return false;
      if (endLines && !NoteExactTexts(query, section, roles, exact))
        return false;
    }
    query.Close();
    // The parser stops at the first end line, and ReadAfterEnd skips the second one before it
    // meets the exact texts.
    if (endLines && (!file.WriteLine(QLatin1String(zmf::kEndOfFile)) ||
                     !file.WriteLine(QLatin1String(zmf::kEndOfFile)) || !exact.Write(file)))
      return false;
    // A close that fails counts as a failed write, so the target is not replaced.
    if (!file.Close())
      return false;
  }
  return pending.ReplaceTarget();
}

// --- Reading ------------------------------------------------------------------

struct SectionInfo {
  const char *marker;
  const char *table;
  const char *key;  // the type code column; nullptr for the rule tables
};
// Index + 1 is the section kind.
const SectionInfo kSectionInfo[] = {
    {zmf::kDimension, "dbDimensionType", "DimensionType"},
    {zmf::kModel, "dbModelType", "ModelType"},
    {zmf::kObject, "dbObjectType", "ObjectType"},
    {zmf::kConnector, "dbConnectorType", "ConnectorType"},
    {zmf::kAlternative, "dbObjectTypeAlternative", nullptr},
    {zmf::kModelObject, "dbModelObject", nullptr},
    {zmf::kModelConnector, "dbModelConnector", nullptr},
};

// System takes the seven kinds of section, ObjectTypes a single section without a marker that is
// handled as kind 3, and Names kinds 1 to 4 with just the type code and the description.
enum class FileKind { System, ObjectTypes, Names };

// fileIndex is the place in the file's row, which differs from the place in FileSection::columns
// once a column is dropped. With ObjectType, an unknown column and Description in the file,
// Description has fileIndex 2 but stands at 1. The name is the schema's spelling, fit for building
// SQL.
struct Column {
  int fileIndex;
  QString name;
  kColumnRole role;
  int size;
};

struct FileSection {
  int kind = 0;
  std::vector<Column> columns;
  // Stays -1 for the rule tables; ApplySections reads that as "empty the table and refill it".
  int keyAt = -1;  // index into columns
  // A row here has one value per entry of columns, while its raw counterpart has one per column of
  // the file. Both lists are indexed by the same row number and must grow together.
  QList<QVariantList> rows;
  // Each row's values as its line holds them, for the exact texts.
  QList<QStringList> raw;
};

bool IsQuotedText(const QString &v) { return v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\''); }

// A file value in its column's role; the reason in *why when it cannot be.
bool ConvertColumnValue(const QString &raw, const Column &c, QVariant &out, QString *why)
{
  // An empty value and a quoted empty text both become NULL; an empty text comes back only through
  // the exact texts.
  if (raw.isEmpty() || raw == u"''") {
    out = QVariant();
    return true;
  }
  const QString v = IsQuotedText(raw) ? raw.mid(1, raw.size() - 2) : raw;
  switch (c.role) {
    case kColumnRole::Varchar:
    case kColumnRole::LongText: {
      const QString text = StrDecodeLineMarkers(v);
      // A column without a size of its own falls back to the general limit. The length is taken
      // after decoding, so a line-break marker does not count as its six characters.
      const int limit = c.role == kColumnRole::Varchar && c.size > 0 ? c.size : zmf::kMaxValueChars;
      if (SqlCharacterCount(text) > limit) {
        *why = QStringLiteral("valor com mais de %1 caracteres").arg(limit);
        return false;
      }
      out = text;
      return true;
    }
    case kColumnRole::SmallInt:
    case kColumnRole::Integer:
    case kColumnRole::Money:
    case kColumnRole::Float: {
      // Boolean words are accepted in numeric columns and stored as 1 or 0.
      if (v.compare(u"True", Qt::CaseInsensitive) == 0 || v.compare(u"False", Qt::CaseInsensitive) == 0) {
        out = v.compare(u"True", Qt::CaseInsensitive) == 0 ? 1 : 0;
        return true;
      }
      bool ok = false;
      if (c.role == kColumnRole::Money || c.role == kColumnRole::Float) {
        // The C locale makes the reading independent of the user's regional settings.
        out = QLocale::c().toDouble(v, &ok);
      } else {
        const qlonglong n = QLocale::c().toLongLong(v, &ok);
        // Whole numbers must fit 32 bits with sign: 2147483647 passes, 2147483648 does not.
        ok = ok && n >= -2147483648LL && n <= 2147483647LL;
        out = n;
      }
      if (!ok)
        *why = QStringLiteral("valor não numérico");
      return ok;
    }
    // An empty value in such a column was already accepted as NULL above; one with content is
    // refused.
    case kColumnRole::Date:
    case kColumnRole::Blob:
      break;
  }
  *why = QStringLiteral("coluna de tipo não restaurável");
  return false;
}

// Reads a whole file into Sections without touching the database. Sections and OldColors are meant
// for use after Parse returned true; otherwise the result's Error holds the first reason found.
// The reader and the result are held by reference and must outlive the parser.
class MethodologyParser {
 public:
  MethodologyParser(kClassFileImport &reader, FileKind kind, unsigned char dialect,
                    kMethodologyRestoreResult &result)
      : reader_(reader), kind_(kind), dialect_(dialect), result_(result)
  {
  }

  bool Parse(const QString &path)
  {
    const QFileInfo info(path);
    if (!info.isFile())
      return Fail(QStringLiteral("O arquivo não pôde ser aberto."));
    if (info.size() > zmf::kMaxFileBytes)
      return Fail(QStringLiteral("O arquivo é grande demais para um arquivo de metodologia."));
    kClassFile &file = reader_.File();
    // A line may take up to 1048576 bytes. The flag is cleared because the reader belongs to the
    // caller and may have met a long line in an earlier file.
    file.MaxLineBytes = 1 << 20;
    file.LineTooLong = false;
    if (!file.OpenForReading(path))
      return Fail(QStringLiteral("O arquivo não pôde ser aberto."));
    // The result is kept aside so that the file is closed after a failed parse too.
    const bool ok = kind_ == FileKind::ObjectTypes ? ParseObjectTypes() : ParseSections();
    file.Close();
    return ok;
  }

  std::vector<FileSection> Sections;
  bool OldColors = false;

 private:
  // The first message wins, so a precise one is not replaced by a more general one set later. It
  // returns false so that callers can return it directly.
  bool Fail(const QString &text)
  {
    if (result_.Error.isEmpty())
      result_.Error = text;
    return false;
  }
  bool Invalid() { return Fail(QStringLiteral("Arquivo de metodologia inválido.")); }
  bool Cut() { return Fail(QStringLiteral("O arquivo de metodologia está incompleto.")); }

  // The reader answers false both at the end of the file and at an overlong line. tooLong_ tells
  // them apart, so whoever leaves a read loop has to look at it before taking the file as
  // finished.
  bool ReadLine(QString &line)
  {
    if (reader_.ReadLine(line))
      return true;
    tooLong_ = reader_.File().LineTooLong;
    return false;
  }

  // Expects a marker line, a line of column names and then rows, repeated until the end line. The
  // first section must be the dimensions.
  bool ParseSections()
  {
    QString line;
    bool ended = false;
    while (ReadLine(line)) {
      if (kClassFileImport::IsShortLine(line))
        continue;
      if (kClassFileImport::LineStartsWith(line, zmf::kEndOfFile)) {
        ended = true;
        break;
      }
      // The search runs through all seven markers without stopping, so the later kind wins if a
      // line starts with two of them.
      int kind = 0;
      for (int k = 1; k <= 7; ++k)
        if (kClassFileImport::LineStartsWith(line, kSectionInfo[k - 1].marker))
          kind = k;
      if (kind > 0) {
        // The later kinds are the rule tables, which ApplySections empties before filling; a names
        // file must not reach them.
        if (kind_ == FileKind::Names && kind > 4)
          return Fail(QStringLiteral("Um arquivo de nomes traz apenas os nomes dos tipos."));
        if (!ReadLine(line))
          return tooLong_ ? LineTooLong() : Cut();
        // The separator is detected on the column names of the dimension section and then serves
        // the sections that follow, hence the demand that this section come first.
        if (kind == 1 && !reader_.DetectSeparator(line, QStringLiteral("DIMENSIONTYPE")))
          return Invalid();
        if (Sections.empty() && kind != 1)
          return Invalid();
        if (!BeginSection(kind, line))
          return false;
        continue;
      }
      // An unknown marker is refused here instead of being read as a row, and so is a row before
      // the first section.
      if (line.startsWith(QLatin1String("<<")) || Sections.empty())
        return Invalid();
      if (!AddRow(line))
        return false;
    }
    // Tested before the missing end line, since an overlong line also stops the loop and would be
    // reported as a cut file.
    if (tooLong_)
      return LineTooLong();
    if (!ended || Sections.empty())
      return Cut();
    // After the end: the exact texts, or nothing.
    kExactTexts exact;
    QString why;
    if (!exact.ReadAfterEnd([this](QString &l) { return ReadLine(l); }, why))
      return Fail(why);
    // ReadAfterEnd takes an overlong line outside its section for the end of the file and
    // succeeds, so the flag is looked at again.
    if (tooLong_)
      return LineTooLong();
    return ApplyExactTexts(exact);
  }

  // Each exact text replaces the value its row read, unless the row no
  // longer holds what the dump makes of it (edited by hand).
  bool ApplyExactTexts(const kExactTexts &exact)
  {
    if (exact.IsEmpty())
      return true;
    const QString damaged = QStringLiteral("O arquivo de metodologia está danificado: a seção de textos exatos ");
    for (FileSection &s : Sections) {
      for (qsizetype r = 0; r < s.rows.size(); ++r) {
        // Rows of a rule table may share their first value. Find then returns the same entries for
        // each of them, and RowHolds decides row by row.
        const QList<kExactTexts::Entry> *entries = exact.Find(s.kind, s.raw[r].value(0));
        if (!entries)
          continue;
        for (const kExactTexts::Entry &e : *entries) {
          size_t c = 0;
          while (c < s.columns.size() && s.columns[c].name.compare(e.column, Qt::CaseInsensitive) != 0)
            ++c;
          const bool names = kind_ == FileKind::Names;
          if (c == s.columns.size()) {
            // A names file restores names only: its other texts stay.
            if (names)
              continue;
            return Fail(damaged +
                        QStringLiteral("cita a coluna %1, que a seção não tem.").arg(SqlLeftCharacters(e.column, 60)));
          }
          const Column &column = s.columns[c];
          if (column.role != kColumnRole::Varchar && column.role != kColumnRole::LongText)
            return Fail(damaged + QStringLiteral("cita a coluna %1, que não é de texto.").arg(column.name));
          // The raw line is indexed by fileIndex, the converted row by c. For an empty text the
          // row holds two quotes and was read as NULL; the entry matches and turns it into an
          // empty text.
          if (!kExactTexts::RowHolds(s.raw[r].value(column.fileIndex), e.text))
            continue;
          // The exact text did not pass through ConvertColumnValue, so the column's limit is
          // applied again.
          const int limit = column.role == kColumnRole::Varchar && column.size > 0 ? column.size : zmf::kMaxValueChars;
          if (SqlCharacterCount(e.text) > limit)
            return Fail(QStringLiteral("Linha %1, coluna %2: valor com mais de %3 caracteres.")
                            .arg(r + 1)
                            .arg(column.name)
                            .arg(limit));
          s.rows[r][qsizetype(c)] = e.text;
        }
      }
    }
    // A row whose text was edited by hand still counts as found, because Find marks it before
    // RowHolds rejects the entry. A row whose first value was changed does not, and the restore
    // stops.
    if (exact.UnusedRows() > 0)
      return Fail(damaged + QStringLiteral("cita linhas que o arquivo não tem."));
    return true;
  }

  // This format has no markers: the first line that is not short gives the column names, and the
  // lines after it are rows until the closing line.
  bool ParseObjectTypes()
  {
    QString line;
    bool closed = false;
    while (ReadLine(line)) {
      if (kClassFileImport::IsShortLine(line)) {
        // The dump's closing line of one blank ends the file.
        closed = !Sections.empty() && line.trimmed().isEmpty() && line.startsWith(u' ');
        continue;
      }
      // Nothing but short lines may follow the closing line.
      if (closed)
        return Invalid();
      if (Sections.empty()) {
        if (!reader_.DetectSeparator(line, QStringLiteral("ObjectType")))
          return Invalid();
        if (!BeginSection(3, line))
          return false;
        continue;
      }
      if (line.startsWith(QLatin1String("<<")))
        return Fail(QStringLiteral("Um arquivo de objetos não tem marcas de seção."));
      if (!AddRow(line))
        return false;
    }
    if (tooLong_)
      return LineTooLong();
    // Without the closing line the file may have lost rows at its end, so it is taken as
    // incomplete.
    if (Sections.empty() || !closed)
      return Cut();
    return true;
  }

  bool LineTooLong() { return Fail(QStringLiteral("Linha longa demais no arquivo de metodologia.")); }

  // Maps the file's column names to the schema of the connected dialect and opens a new section
  // that AddRow then fills. Names match without regard to case.
  bool BeginSection(int kind, const QString &line)
  {
    // A marker in this place means that the section before it has no column names.
    if (line.startsWith(QLatin1String("<<")))
      return Invalid();
    reader_.MethodSectionKind = static_cast<unsigned char>(kind);
    reader_.ParseColumnNames(line);
    const SectionInfo &info = kSectionInfo[kind - 1];
    const QString table = QLatin1String(info.table);
    FileSection s;
    s.kind = kind;
    const QStringList &names = reader_.ColumnNames();
    QSet<QString> seen;
    for (int i = 0; i < names.size(); ++i) {
      const auto column = SchemaFindColumn(table, names[i], dialect_, Qt::CaseInsensitive);
      const QString upper = names[i].toUpper();
      // A names file changes names only.
      const bool wanted = kind_ != FileKind::Names || (info.key && upper == QString::fromLatin1(info.key).toUpper()) ||
                          upper == u"DESCRIPTION";
      // A dropped column is reported once in the result. Its values still take their place in the
      // rows, which is why the kept columns remember fileIndex.
      if (!column || !wanted) {
        if (!result_.DroppedColumns.contains(table + u'.' + names[i]))
          result_.DroppedColumns << table + u'.' + names[i];
        continue;
      }
      // Reached by kept columns only, so a repeated column that is dropped does not stop the
      // restore. Color and COLOR count as the same name.
      if (seen.contains(upper))
        return Fail(QStringLiteral("Coluna repetida no arquivo: %1.%2").arg(table, names[i]));
      seen.insert(upper);
      // The size before push_back is the index this column is about to get.
      if (info.key && upper == QString::fromLatin1(info.key).toUpper())
        s.keyAt = int(s.columns.size());
      s.columns.push_back({i, QString::fromLatin1(column->name), column->role, column->size});
    }
    // Catches both a missing type code (-1) and one that stands after another kept column.
    if (info.key && s.keyAt != 0)
      return Fail(QStringLiteral("A primeira coluna da seção de %1 não é o código do tipo.").arg(table));
    if (s.columns.empty())
      return Invalid();
    // ColorR without Color marks a file from before the combined colour; ApplySections then
    // computes Color for it.
    if (kind == 3 && kind_ != FileKind::Names && !names.contains(QStringLiteral("Color")) &&
        names.contains(QStringLiteral("ColorR")))
      OldColors = true;
    Sections.push_back(std::move(s));
    return true;
  }

  bool AddRow(const QString &line)
  {
    FileSection &s = Sections.back();
    reader_.ParseRowValues(line);
    const QString table = QLatin1String(kSectionInfo[s.kind - 1].table);
    // Messages count rows within their section, starting at 1, not lines of the file.
    const int lineNo = int(s.rows.size()) + 1;
    // Too few and too many values are both refused, since either would shift values into the wrong
    // columns.
    if (!reader_.RowComplete() || reader_.RowHadExtraValues())
      return Fail(QStringLiteral("Linha %1 de %2 não tem o número de valores das colunas.").arg(lineNo).arg(table));
    QVariantList row;
    for (const Column &c : s.columns) {
      QVariant v;
      QString why;
      if (!ConvertColumnValue(reader_.Value(c.fileIndex), c, v, &why))
        return Fail(QStringLiteral("Linha %1 de %2, coluna %3: %4.").arg(lineNo).arg(table, c.name, why));
      row << v;
    }
    // The unconverted values are kept because ApplyExactTexts compares them with the dump form of
    // a text.
    s.raw << reader_.Values();
    if (s.keyAt >= 0) {
      bool ok = false;
      // A type code must lie between 0 and 255: 255 passes, 256 or NULL ends the restore.
      const qlonglong code = row[s.keyAt].toLongLong(&ok);
      if (row[s.keyAt].isNull() || !ok || code < 0 || code > 255)
        return Fail(QStringLiteral("Linha %1 de %2: código de tipo inválido.").arg(lineNo).arg(table));
    }
    s.rows << row;
    return true;
  }

  kClassFileImport &reader_;
  FileKind kind_;
  unsigned char dialect_;
  kMethodologyRestoreResult &result_;
  bool tooLong_ = false;
};

// One statement of a section, prepared once and run for every row (again
// only while a row's text needs another form of it: AdoPrepareExact).
class SectionStatement {
 public:
  SectionStatement(QSqlDatabase db, const QString &sql) : q_(db), sql_(sql) {}
  // Rows changed (or found); -1 when it failed.
  int Run(const QVariantList &values)
  {
    if (!AdoPrepareExact(q_, sql_, values, &prepared_) || !q_.exec())
      return -1;
    // A SELECT changes nothing, so it answers by whether a row came back. finish releases the
    // result so that the statement can run again for the next row.
    if (q_.isSelect()) {
      const bool found = q_.next();
      q_.finish();
      return found ? 1 : 0;
    }
    return q_.numRowsAffected();
  }
  QString Error() const { return q_.lastError().text(); }

 private:
  QSqlQuery q_;
  QString sql_;
  QString prepared_;  // the text q_ holds prepared
};

// Tables with a type code are updated row by row and gain the missing types; types the file does
// not mention stay. Rule tables are replaced as a whole. All of it happens in one transaction, and
// a failure returns before the commit.
bool ApplySections(kAdoQuery &query, const std::vector<FileSection> &sections, bool oldColors,
                   kMethodologyRestoreResult &result)
{
  const auto fail = [&](const QString &text, const QString &error) {
    result.Error = text + QStringLiteral("\r\n\r\n") + error;
    return false;
  };
  // The statements below and the calls made through query use this same connection, which puts
  // them under one transaction.
  QSqlDatabase db = query.Connection()->Database();
  kAdoTransaction tx(db);
  if (!tx.Started()) {
    result.Error = QStringLiteral("Não foi possível iniciar a transação: ") + tx.LastError();
    return false;
  }
  for (const FileSection &s : sections) {
    const QString table = QLatin1String(kSectionInfo[s.kind - 1].table);
    // Comes before the test for empty sections, so a rule table whose section has no rows ends up
    // empty.
    if (s.keyAt < 0 && SqlDeleteAllRows(query, table) < 0)
      return fail(QStringLiteral("Falha ao esvaziar ") + table, query.LastError());
    if (s.rows.isEmpty())
      continue;
    // The names are the schema's own, checked when the section began.
    QStringList names, rest;
    // names holds the columns in row order for the INSERT; rest leaves out the type code for the
    // SET list.
    for (size_t i = 0; i < s.columns.size(); ++i) {
      names << s.columns[i].name;
      if (int(i) != s.keyAt)
        rest << s.columns[i].name;
    }
    SectionStatement insert(db, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                    names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                    QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                    u')');
    std::unique_ptr<SectionStatement> update;
    // For ModelType and Description this gives "UPDATE dbModelType SET Description = ? WHERE
    // ModelType = ?". When the type code is the only column there is nothing to set, and a SELECT
    // just finds out whether the type exists.
    if (s.keyAt >= 0) {
      const QString where = QStringLiteral(" WHERE ") + names[s.keyAt] + QStringLiteral(" = ?");
      update = std::make_unique<SectionStatement>(
          db, rest.isEmpty() ? QString(QStringLiteral("SELECT 1 FROM ") + table + where)
                             : QString(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                       rest.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?") + where));
    }
    for (const QVariantList &row : s.rows) {
      if (update) {
        // The type code moves to the end, where the WHERE clause has its placeholder: (3, "A") is
        // bound as ("A", 3).
        QVariantList values = row;
        values.removeAt(s.keyAt);
        values << row[s.keyAt];
        const int changed = update->Run(values);
        if (changed < 0)
          return fail(QStringLiteral("Falha ao atualizar ") + table, update->Error());
        // No row changed means that the type is not there yet, and the INSERT below adds it.
        if (changed > 0)
          continue;
      }
      // Anything but exactly one inserted row is a failure, an unknown count included.
      if (insert.Run(row) != 1)
        return fail(QStringLiteral("Falha ao gravar ") + table, insert.Error());
    }
  }
  // Red 255, green 128 and blue 64 give 255 + 32768 + 4194304 = 4227327. There is no WHERE, so
  // types that were not in the file are converted as well.
  if (oldColors &&
      SqlExecute(query, QStringLiteral("UPDATE dbObjectType SET Color=ColorR+ColorG*256+ColorB*65536, "
                                       "BorderColor=4210752")) < 0)
    return fail(QStringLiteral("Falha ao converter as cores dos tipos de objeto"), query.LastError());
  if (!tx.Commit()) {
    result.Error = QStringLiteral("Falha ao confirmar a restauração: ") + tx.LastError();
    return false;
  }
  // Set after the commit, so true means that the converted colours are stored.
  result.OldColorsConverted = oldColors;
  return true;
}

bool Restore(kClassFileImport &reader, kAdoQuery &query, const QString &path, FileKind kind,
             kMethodologyRestoreResult &result)
{
  // Fail keeps the first error it finds, so a message left from an earlier restore would hide the
  // new one.
  result = kMethodologyRestoreResult();
  if (!query.Connection())
    return false;
  kHourglassGuard hourglass;
  MethodologyParser parser(reader, kind, SqlDialectOf(query), result);
  // Parsing ends before the first write, and the dialect passed above decides which columns the
  // sections contain.
  if (!parser.Parse(path))
    return false;
  return ApplySections(query, parser.Sections, parser.OldColors, result);
}

}  // namespace

// Built once, on the first call. ObjectType must stay first, because BeginSection demands the type
// code as the first column when the dump is read back.
const QStringList &MethodologyObjectTypeColumns()
{
  static const QStringList columns = [] {
    QStringList out{QStringLiteral("ObjectType"),     QStringLiteral("Description"),
                    QStringLiteral("SizeX"),          QStringLiteral("SizeY"),
                    QStringLiteral("ColorR"),         QStringLiteral("ColorG"),
                    QStringLiteral("ColorB"),         QStringLiteral("Color"),
                    QStringLiteral("ColorLaneHead"),  QStringLiteral("BorderColor"),
                    QStringLiteral("NameUniqueness"), QStringLiteral("NameAutobreak"),
                    QStringLiteral("DrawShadow"),     QStringLiteral("TabExecution"),
                    QStringLiteral("TabTimes"),       QStringLiteral("TabCosts"),
                    QStringLiteral("TabLinks"),       QStringLiteral("VisioStencilName"),
                    QStringLiteral("VisioStencilAlternative")};
    // Numbers 11 to 20 are left out. The 30 numbers give a Label and a Combo column for each of
    // the two kinds, 120 names after the 19 fixed ones.
    QList<int> numbers;
    for (int n = 1; n <= 10; ++n)
      numbers << n;
    for (int n = 21; n <= 40; ++n)
      numbers << n;
    for (const char *kind : {"FreeText", "FreeValue"})
      for (int n : numbers) {
        // Two digits with a leading zero: FreeText01Label, FreeText21Combo.
        const QString base = QLatin1String(kind) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        out << base + QStringLiteral("Label") << base + QStringLiteral("Combo");
      }
    return out;
  }();
  return columns;
}

// The order of the sections matters twice: it gives the numbers under which exact texts are noted,
// and the parser wants the dimensions first. The first four SELECTs must begin with their type
// code.
bool WriteMethodologySystemFile(kAdoQuery &query, const QString &path)
{
  return WriteSections(
      query, path,
      {{zmf::kDimension,
        QStringLiteral("SELECT DimensionType, Description, ListPosition FROM dbDimensionType ORDER BY DimensionType ASC"),
        "dbDimensionType"},
       {zmf::kModel,
        QStringLiteral("SELECT ModelType, Description, AvailableSinceLevelOne, AutoHeader,ListPosition FROM dbModelType "
                       "ORDER BY ModelType ASC"),
        "dbModelType"},
       {zmf::kObject, ObjectTypeSelect(), "dbObjectType"},
       {zmf::kConnector,
        QStringLiteral("SELECT ConnectorType, Description, LineStyle, ArrowOrigin, ArrowDestiny FROM dbConnectorType "
                       "ORDER BY ConnectorType ASC"),
        "dbConnectorType"},
       {zmf::kAlternative,
        QStringLiteral("SELECT ObjectType, ObjectTypeAlternative, ListPosition FROM dbObjectTypeAlternative ORDER BY "
                       "ObjectType ASC, ObjectTypeAlternative ASC"),
        "dbObjectTypeAlternative"},
       {zmf::kModelObject,
        QStringLiteral("SELECT ModelType, ListPosition, ObjectType, ObjOccType, SubLevelType1, SublevelWithOcc1, "
                       "SubLevelType2, SublevelWithOcc2, SubLevelType3, SublevelWithOcc3, SubLevelType4, "
                       "SublevelWithOcc4, SubLevelType5, SublevelWithOcc5, AvailableOnToolbar, CanCreateObjectDef "
                       "FROM dbModelObject ORDER BY ModelType ASC, ListPosition ASC, ObjectType ASC"),
        "dbModelObject"},
       {zmf::kModelConnector,
        QStringLiteral("SELECT ModelType, ObjectTypeOrigin,ObjectTypeDestiny, ConnectorType, ComboPosition FROM "
                       "dbModelConnector ORDER BY ModelType ASC, ObjectTypeOrigin ASC, ObjectTypeDestiny ASC, "
                       "ComboPosition ASC, ConnectorType ASC"),
        "dbModelConnector"}},
      true);
}

// One section without marker or end lines, the form ParseObjectTypes reads. Texts that the dump
// changes are not kept exactly here.
bool WriteMethodologyObjectTypesFile(kAdoQuery &query, const QString &path)
{
  return WriteSections(query, path, {{nullptr, ObjectTypeSelect(), "dbObjectType"}}, false);
}

// Has the first four sections of the system file, cut down to type code and description, so their
// numbers agree with kSectionInfo.
bool WriteMethodologyNamesFile(kAdoQuery &query, const QString &path)
{
  return WriteSections(
      query, path,
      {{zmf::kDimension,
        QStringLiteral("SELECT DimensionType, Description  FROM dbDimensionType ORDER BY DimensionType ASC"),
        "dbDimensionType"},
       {zmf::kModel, QStringLiteral("SELECT ModelType, Description  FROM dbModelType ORDER BY ModelType ASC"),
        "dbModelType"},
       {zmf::kObject, QStringLiteral("SELECT ObjectType, Description  FROM dbObjectType  ORDER BY ObjectType ASC"),
        "dbObjectType"},
       {zmf::kConnector,
        QStringLiteral("SELECT ConnectorType, Description  FROM dbConnectorType ORDER BY ConnectorType ASC"),
        "dbConnectorType"}},
      true);
}

QString SuggestMethodologyFileName(const QString &folder, const QString &baseName, const QString &extension,
                                   const QDate &today)
{
  const QDir dir(folder);
  const QString prefix = today.toString(QStringLiteral("yyyy-MMdd-")) + baseName;
  QString path;
  // Tries the plain name, then " (1)" up to " (98)". If all 99 exist, the last one is returned
  // although it is taken.
  for (int n = 0; n <= 98; ++n) {
    path = dir.filePath(prefix + (n > 0 ? QStringLiteral(" (%1)").arg(n) : QString()) + u'.' + extension);
    if (!QFileInfo::exists(path))
      break;
  }
  return path;
}

// Expects the sectioned file and replaces the rule tables that it contains.
bool RestoreMethodology(kClassFileImport &reader, kAdoQuery &query, const QString &path,
                        kMethodologyRestoreResult &result)
{
  return Restore(reader, query, path, FileKind::System, result);
}

// Touches dbObjectType alone, since the parser produces just that one section.
bool RestoreObjectTypes(kClassFileImport &reader, kAdoQuery &query, const QString &path,
                        kMethodologyRestoreResult &result)
{
  return Restore(reader, query, path, FileKind::ObjectTypes, result);
}

// Descriptions are updated and missing types added; other columns found in the file are listed as
// dropped.
bool RestoreMethodologyNames(kClassFileImport &reader, kAdoQuery &query, const QString &path,
                             kMethodologyRestoreResult &result)
{
  return Restore(reader, query, path, FileKind::Names, result);
}
