/*
 * Writes one HTML page per database object, with its properties, the models it occurs in and its
 * incoming and outgoing relationships. Begin wires an instance to the run and its link check;
 * WriteAll then walks the ids in blocks, loading each block with a few queries before WritePage
 * builds the pages from memory. Rows lie in flat vectors, and maps from object id to position lead
 * a page to its own rows. A failed block read is remembered per table and makes the pages that
 * need it fail through readFailed_. Column layout, model answers and fixed table texts outlast a
 * block, while object cells do not.
 */
#include "kclasswebsite_objectpages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

#include "adorowreader.h"
#include "dialectwords.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "kzorv_functions.h"
#include "webescape.h"
#include "websiteobjects.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_text.h"

const QString kClassWebsite::ObjectPages::TextPublishingProperties =
    QStringLiteral("Publicando propriedades do objeto");
const QString kClassWebsite::ObjectPages::TextObjectDetail = QStringLiteral("Detalhamento do objeto");
const QString kClassWebsite::ObjectPages::TextPropertiesCaption = QStringLiteral("Propriedades do objeto");
const QString kClassWebsite::ObjectPages::TextHintObject = QStringLiteral("Clique para detalhes do objeto");
const QString kClassWebsite::ObjectPages::TextHintModel = QStringLiteral("Clique para visualizar modelo");
const QString kClassWebsite::ObjectPages::TextHintLink = QStringLiteral("Clique para abrir o link");

namespace {

// True when the file (through its real path) is one of the site's own: in
// one of its folders or the run's stage, or one of its root pages.
bool IsSiteOwnFile(const QString &root, const QString &file)
{
  // canonicalFilePath resolves symbolic links, so a file reached through a link into the site is
  // still recognised.
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  QString path = QFileInfo(file).canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist; the cleaned absolute path stands
  // in, so a page not written yet can be recognised too.
  if (path.isEmpty())
    path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  // Both spellings of the root are tried, because an existing file has its links resolved while a
  // missing one keeps its written path. The slash added to the base keeps /out/site2/a.html from
  // passing as part of /out/site.
  for (const QString &base : {canonicalRoot, QDir::cleanPath(root)}) {
    if (base.isEmpty() || !path.startsWith(base + QLatin1Char('/')))
      continue;
    // Under root /out/site the file /out/site/a/b.txt gives the parts "a" and "b.txt", and only
    // the first decides. A file directly in the root gives one part, which is compared with the
    // page names below.
    const QStringList parts = path.mid(base.size() + 1).split(QLatin1Char('/'));
    const QString &first = parts.first();
    if (parts.size() > 1)
      return first == QLatin1String(websitefiles::kData) || first == QLatin1String(websitefiles::kStyles) ||
             first == QLatin1String(websitefiles::kImages) ||
             first.startsWith(QLatin1String(websitefiles::kStagePrefix));
    for (const char *page : {"Index.html", "Welcome.html", "Explorer.html", "Explorer_Html.html", "Explorer.js"})
      if (first == QLatin1String(page))
        return true;
  }
  return false;
}

// Pages whose dbObject rows, occurrences and relationships are each read in
// one query.
constexpr qsizetype kPropertyBatch = 256;

// Both hrefs climb one folder, so they hold only while the pages lie one level below the folder
// that contains ZORV_Styles.
const QString kStyleHref = QStringLiteral("../ZORV_Styles/Style_Object.css");
const QString kIconHref = QStringLiteral("../ZORV_Styles/Style_Icon.png");

// The order here is the order on the page, and AppendPropertiesSection also goes by position:
// index 3 keeps its line breaks, indexes 4 and 5 are looked up as models. A row inserted before
// those must be matched there. A null column stands for the release column, whose name depends on
// the database dialect.
const kClassWebsite::ObjectPages::PropertyRow kRows[] = {
    {"Name", "Nome do objeto"},
    {"ObjectType", "Tipo de objeto"},
    {"Identifier", "Identificador"},
    {"Description", "Descrição"},
    {"ModelIDChild", "Modelo de subnível"},
    {"ModelIDAlloc", "Modelo de visão detalhada"},
    {"Status", "Status do objeto"},
    {"FullName", "Nome completo"},
    {"Example", "Exemplo"},
    {"Author", "Autor da informação"},
    {"PersonResponsible", "Pessoa responsável"},
    {"Link1", "Especificação do Link #1"},
    {"Link1Title", "Título do Link #1"},
    {"Link1Parameter", "Parâmetros do Link #1"},
    {"Link2", "Especificação do Link #2"},
    {"Link2Title", "Título do Link #2"},
    {"Link2Parameter", "Parâmetros do Link #2"},
    {"Link3", "Especificação do Link #3"},
    {"Link3Title", "Título do Link #3"},
    {"Link3Parameter", "Parâmetros do Link #3"},
    {"ExternSystem", "Nome do sistema"},
    {"LNCTitle", "Título do sistema"},
    {nullptr, "Versão do sistema"},  // the release column
    {"Keyword", "Palavras-chave"},
    {"FrequencyMonthly", "Frequência de execução"},
    {"VolumeValue", "Volume de execução"},
    {"Bench1Value", "Valor do KPI #1"},
    {"Bench1Unit", "Unidade do KPI #1"},
    {"Bench1Desc", "Descrição do KPI #1"},
    {"Bench2Value", "Valor do KPI #2"},
    {"Bench2Unit", "Unidade do KPI #2"},
    {"Bench2Desc", "Descrição do KPI #2"},
    {"Bench3Value", "Valor do KPI #3"},
    {"Bench3Unit", "Unidade do KPI #3"},
    {"Bench3Desc", "Descrição do KPI #3"},
    {"Bench4Value", "Valor do KPI #4"},
    {"Bench4Unit", "Unidade do KPI #4"},
    {"Bench4Desc", "Descrição do KPI #4"},
    {"TimeWait", "Tempo de espera"},
    {"TimeOrientation", "Tempo de orientação"},
    {"TimeProcessing", "Tempo de processamento"},
    {"TimeThroughput", "Duração total"},
    {"CostMaterial", "Custo de material"},
    {"CostPersonnel", "Custo de pessoal"},
    {"CostOperating", "Custo operacional"},
    {"CostEnergy", "Custo de energia"},
    {"CostOverhead", "Custo indireto"},
    {"CostMaintenance", "Custo de depreciação"},
    {"CostFinancial", "Custo financeiro"},
    {"CostOthers", "Outros custos"},
    {"CostTotal", "Custo total"},
};

// The position is the status code, 0 to 18, so entries can only be appended; code 7, for example,
// is "Bandeira azul".
const char *const kStatusNames[] = {
    "Não especificado", "Círculo azul",      "Círculo verde",    "Círculo amarelo", "Círculo vermelho",
    "Círculo roxo",     "Círculo cinza",     "Bandeira azul",    "Bandeira verde",  "Bandeira amarela",
    "Bandeira vermelha", "Bandeira roxa",    "Bandeira cinza",   "Triângulo azul",  "Triângulo verde",
    "Triângulo amarelo", "Triângulo vermelho", "Triângulo roxo", "Triângulo cinza"};

QString TableEnd(const QString &sep)
{
  return QStringLiteral("  </tbody>") + sep + QStringLiteral("</table>") + sep + QStringLiteral("<br>") + sep +
         QStringLiteral("<br>") + sep;
}

// MariaDB's word that keeps the join in the written order; none elsewhere.
QString StraightJoin(const kAdoQuery &query)
{
  // The trailing blank lets callers place the result directly between SELECT and the first column,
  // where MySQL accepts it as a modifier.
  return SqlDialectOf(query) == DialectMySql ? QStringLiteral("STRAIGHT_JOIN ") : QString();
}

// A field of the reader's row as text, as the query's field would give it.
// The text of a number; false for a value that is no whole number.
bool WholeNumber(const QVariant &value, int &number)
{
  // toInt gives 0 on failure, so number is overwritten even when the result is false. " 12 " gives
  // 12, while "12.5" and an empty text fail.
  bool ok = false;
  number = value.toString().trimmed().toInt(&ok);
  return ok;
}

// A row of its label's cells, made once per run, and one text cell.
void AppendTextRow(QString &out, const kClassFormatHTML &f, const QString &rowStart, const QString &text)
{
  // rowStart already holds the opened row and its label cell, so only the value cell and the row's
  // end remain to be added.
  out += rowStart;
  f.AppendTableCell(out, text);
  f.AppendTableRowEnd(out);
}

// A column's text in consecutive rows: the previous row's own texts again
// when the value repeats (the rows repeat types, models and names).
struct RepeatedText {
  // Has to be set before the first call of Of, since a text already made is handed out again
  // unchanged.
  bool normalize = false;
  bool set = false;
  QString raw, shown;
  // The reference points at a member that the next different text overwrites, so the caller has to
  // copy it into its row before calling again. Those copies share one string buffer, which keeps
  // long runs of equal names cheap.
  const QString &Of(const QString &text)
  {
    // Without the flag, an empty first text would equal the initial raw and skip the normalizing
    // step.
    if (!set || raw != text) {
      set = true;
      raw = text;
      shown = normalize ? StrNormalizeBlanks(text) : text;
    }
    return shown;
  }
};

// Rows of one table read in order of their page's object id, and where
// each id's rows stand (the member of its entry); ids that came back apart
// (a collation that ties two ids) are brought together, each keeping its
// rows' order.
template <typename Row, typename Entry>
class RowsByObject {
 public:
  using Range = std::pair<qsizetype, qsizetype>;
  // The row vector has to be empty at the start, because groups_ is indexed by the same positions.
  // Each entry's range has to begin with a negative first, which is read as "id not met yet".
  RowsByObject(std::vector<Row> &rows, QHash<QString, Entry> &at, Range Entry::*member)
      : rows_(rows), at_(at), member_(member)
  {
  }
  // For ids arriving as A, A, B, A, the first run opens group 0 at row 0 and B opens group 1 at
  // row 2. The last row finds A's range already started, so it takes group 0 again and marks the
  // rows as apart.
  void Add(const QString &objectId, Row &&row)
  {
    if (!open_ || objectId != current_) {
      Close();
      current_ = objectId;
      open_ = true;
      // Only this table's member of the entry is touched, so several tables can fill the same map
      // one after another. The reference must not outlive this block, since a later insertion may
      // move the hash's entries.
      Range &range = at_[objectId].*member_;
      if (range.first < 0) {
        group_ = groupCount_++;
        // Start and end are equal until Close writes the true end, when another id begins or
        // Finish is called.
        range = {qsizetype(rows_.size()), qsizetype(rows_.size())};
      } else {
        apart_ = true;
        group_ = groups_[size_t(range.first)];
      }
    }
    rows_.push_back(std::move(row));
    groups_.push_back(group_);
  }
  // Has to run after the last Add: until then the last id's range is still empty, and rows that
  // came apart are not yet joined.
  void Finish()
  {
    Close();
    if (!apart_)
      return;
    // The rows' positions are sorted rather than the rows, so each row is moved just once, below.
    std::vector<qsizetype> order(rows_.size());
    for (qsizetype i = 0; i < qsizetype(order.size()); ++i)
      order[size_t(i)] = i;
    // Stability is what keeps the query's order within an id. Groups 0, 0, 1, 0 give the order 0,
    // 1, 3, 2, after which A has the range 0 to 3 and B the range 3 to 4, the end not included.
    std::stable_sort(order.begin(), order.end(),
                     [this](qsizetype a, qsizetype b) { return groups_[size_t(a)] < groups_[size_t(b)]; });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (const qsizetype i : order)
      sorted.push_back(std::move(rows_[size_t(i)]));
    rows_ = std::move(sorted);
    // First and end position of each group in the sorted rows, found in one pass because a group's
    // rows are now adjacent.
    std::vector<qsizetype> firstOf(size_t(groupCount_), -1), endOf(size_t(groupCount_), 0);
    for (qsizetype i = 0; i < qsizetype(order.size()); ++i) {
      const int g = groups_[size_t(order[size_t(i)])];
      if (firstOf[size_t(g)] < 0)
        firstOf[size_t(g)] = i;
      endOf[size_t(g)] = i + 1;
    }
    for (auto it = at_.begin(); it != at_.end(); ++it) {
      Range &range = (*it).*member_;
      if (range.first >= 0) {
        // groups_ is still in arrival order, and so is the old range.first, which is why the
        // lookup gives the right group. Sorting groups_ along with the rows would break it.
        const int g = groups_[size_t(range.first)];
        range = {firstOf[size_t(g)], endOf[size_t(g)]};
      }
    }
  }
  // After a failed read: no id has rows of this table.
  void Drop()
  {
    // Rows and ranges go together, as a range left behind would point into an empty vector. The
    // entries themselves stay, because they may hold ranges of other tables.
    rows_.clear();
    for (auto it = at_.begin(); it != at_.end(); ++it)
      (*it).*member_ = {-1, -1};
  }

 private:
  void Close()
  {
    // Once an id has come back apart, ends are no longer written here: the returning id's range
    // would stretch from its first run across the rows of others. Finish then computes every range
    // anew.
    if (open_ && !apart_)
      (at_[current_].*member_).second = qsizetype(rows_.size());
  }
  std::vector<Row> &rows_;
  QHash<QString, Entry> &at_;
  Range Entry::*member_;
  // The group number of each row, parallel to rows_ until Finish sorts the rows.
  std::vector<int> groups_;
  QString current_;
  int group_ = 0, groupCount_ = 0;
  bool open_ = false, apart_ = false;
};
}  // namespace

kClassWebsite::ObjectPages::ObjectPages(kClassWebsite &s, Run &r) : site(s), run(r) {}

const kClassWebsite::ObjectPages::PropertyRow *kClassWebsite::ObjectPages::PropertyRows(int &count)
{
  count = int(std::size(kRows));
  return kRows;
}

QString kClassWebsite::ObjectPages::GetStatusMarkerName(int code)
{
  // Codes come from the database and may lie outside the table; 19 or -1 gets a fixed text instead
  // of an index past the array.
  if (code < 0 || code >= int(std::size(kStatusNames)))
    return QStringLiteral("Status inválido");
  return QString::fromUtf8(kStatusNames[code]);
}

QString kClassWebsite::ObjectPages::Fold(const QString &text)
{
  // Text without breaks or tabs is returned as it is, which shares its buffer and spares the four
  // replacements.
  bool plain = true;
  for (const QChar c : text)
    if (c == u'\r' || c == u'\n' || c == u'\t') {
      plain = false;
      break;
    }
  if (plain)
    return text;
  QString v = text;
  // The pair goes first so that it becomes one blank: "a\r\nb" gives "a b", whereas replacing the
  // single characters first would leave two blanks.
  v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  v.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return v;
}

namespace {

// The digits of text[at, at + n) as a number; -1 when one is no digit.
int Digits(const QString &text, qsizetype at, int n)
{
  // The caller has to make sure that at + n lies within the text. Only the ASCII digits count, so
  // a blank, a sign or a digit of another script gives -1.
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const char16_t c = text.at(at + i).unicode();
    if (c < u'0' || c > u'9')
      return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

// "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd" in their plain form, read without
// the general parser; anything else is left to it.
bool PlainStoredDate(const QString &t, QDateTime &d)
{
  // The length is tested first because the fixed positions are read without a further check. Only
  // 10 characters, as in "2024-03-05", or 19, as in "2024-03-05 14:30:00", go on.
  if ((t.size() != 19 && t.size() != 10) || t.at(4) != u'-' || t.at(7) != u'-')
    return false;
  const int y = Digits(t, 0, 4), mo = Digits(t, 5, 2), da = Digits(t, 8, 2);
  if (y < 0 || mo < 0 || da < 0)
    return false;
  const QDate date(y, mo, da);
  // A date without a time is taken as midnight.
  QTime time(0, 0);
  if (t.size() == 19) {
    if (t.at(10) != u' ' || t.at(13) != u':' || t.at(16) != u':')
      return false;
    const int h = Digits(t, 11, 2), mi = Digits(t, 14, 2), se = Digits(t, 17, 2);
    if (h < 0 || mi < 0 || se < 0)
      return false;
    time = QTime(h, mi, se);
  }
  // Digits in the right places can still form no date: "2024-02-30" stops here and goes to the
  // general parser, which refuses it as well.
  if (!date.isValid() || !time.isValid())
    return false;
  d = QDateTime(date, time);
  // A local time the clock skips is left to the general parser.
  return d.isValid() && d.date() == date && d.time() == time;
}

}  // namespace

QString kClassWebsite::ObjectPages::ValueText(const QVariant &value, bool date)
{
  // Only a date that arrives as text needs parsing; a value the driver already delivers as a date
  // goes straight to the conversion at the end.
  if (date && value.metaType().id() == QMetaType::QString) {
    // Stored as the SQL text on SQLite: shown as the program shows dates.
    const QString t = value.toString().trimmed();
    QDateTime d;
    if (t.isEmpty())
      return VariantToText(value);  // no date to read
    if (!PlainStoredDate(t, d)) {
      d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd"));
    }
    // Text that neither form can read falls through and is shown as stored, so an odd date is not
    // lost from the page.
    if (d.isValid())
      return VariantToText(QVariant(d));
  }
  return VariantToText(value);
}

bool kClassWebsite::ObjectPages::PreparePropertyColumns()
{
  // The layout is read once per instance and a failure is remembered too, so after one failed
  // attempt every later batch reports failure without asking again.
  if (columnsRead_)
    return !columnsFailed_;
  columnsRead_ = true;
  kAdoQuery &query = *site.QryExclusive;
  // The table's own columns: a page shows those of the rows below that the
  // repository has, and never reads the others (the picture blob above all).
  if (!SqlOpenQuery(query, QStringLiteral("SELECT * FROM dbObject WHERE 1 = 0"))) {
    columnsFailed_ = true;
    return false;
  }
  releaseColumn_ = GetReleaseColumnName(SqlDialectOf(query));  // named after the database's dialect
  // Names are compared in upper case, since databases differ in how they spell column names.
  QSet<QString> wanted{QStringLiteral("OBJECTID"), QStringLiteral("NAME"), QStringLiteral("OBJECTTYPE"),
                       QStringLiteral("LINK1"), QStringLiteral("LINK2"), QStringLiteral("LINK3"),
                       QStringLiteral("CREATIONDATE"), QStringLiteral("LASTCHANGEDATE")};
  int count = 0;
  const PropertyRow *rows = PropertyRows(count);
  for (int i = 0; i < count; ++i)
    wanted.insert(rows[i].column ? QString::fromLatin1(rows[i].column).toUpper() : releaseColumn_.toUpper());
  // The free fields are numbered 1 to 10 and 21 to 40 with two digits, so 1 gives FREETEXT01 and
  // 11 to 20 are skipped. The loop that fills freeTexts_ and freeValues_ has to use the same
  // numbers.
  for (int n = 1; n <= 40; ++n) {
    if (n >= 11 && n <= 20)
      continue;
    const QString number = QString::number(n).rightJustified(2, QLatin1Char('0'));
    wanted.insert(QStringLiteral("FREETEXT") + number);
    wanted.insert(QStringLiteral("FREEVALUE") + number);
  }
  QStringList names;
  columns_.clear();
  for (int i = 0; i < query.FieldCount(); ++i) {
    const QString name = query.FieldName(i);
    const QString upper = name.toUpper();
    // Of two names that differ only in case the first one wins, so a column is selected once.
    if (!wanted.contains(upper) || columns_.contains(upper))
      continue;
    // The size before the append is the column's place in the SELECT list, and therefore its
    // offset within a row of batchValues_. Both statements have to stay in step.
    columns_.insert(upper, int(names.size()));
    names.append(name);  // as the repository spells it
  }
  query.Close();
  // Without this column the batch could neither filter by id nor assign its rows to pages.
  if (!columns_.contains(QStringLiteral("OBJECTID"))) {
    columnsFailed_ = true;
    return false;
  }
  // Left open after the parenthesis on purpose: ReadPropertyBatch adds one placeholder per id and
  // closes it.
  propertySelect_ = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM dbObject WHERE ObjectID IN (");
  resolved_.clear();
  const kClassFormatHTML &f = site.Format;
  // The opened row and its label are the same on every page, so they are built once here and
  // merely copied for each object.
  const auto rowStart = [&f](const QString &label) {
    QString start;
    f.AppendTableRowStart(start);
    f.AppendTableCell(start, label);
    return start;
  };
  // One entry per row of kRows, even for a column the table lacks; leaving those out would shift
  // the positions that AppendPropertiesSection relies on.
  for (int i = 0; i < count; ++i) {
    const QString upper = (rows[i].column ? QString::fromLatin1(rows[i].column) : releaseColumn_).toUpper();
    const QString label = QString::fromUtf8(rows[i].label);
    resolved_.push_back({ColumnIndex(upper), KindOf(upper), label, rowStart(label)});
  }
  static const QString creation = QStringLiteral("CREATIONDATE"), change = QStringLiteral("LASTCHANGEDATE");
  const QString creationLabel = QStringLiteral("Data de criação"), changeLabel = QStringLiteral("Data da última alteração");
  // The two dates are kept apart from resolved_ because the page shows them after the free fields.
  dates_[0] = {ColumnIndex(creation), KindOf(creation), creationLabel, rowStart(creationLabel)};
  dates_[1] = {ColumnIndex(change), KindOf(change), changeLabel, rowStart(changeLabel)};
  idColumn_ = ColumnIndex(QStringLiteral("OBJECTID"));
  nameColumn_ = ColumnIndex(QStringLiteral("NAME"));
  typeColumn_ = ColumnIndex(QStringLiteral("OBJECTTYPE"));
  for (int l = 0; l < 3; ++l)
    linkColumns_[l] = ColumnIndex(QStringLiteral("LINK%1").arg(l + 1));
  freeTexts_.clear();
  freeValues_.clear();
  for (int n = 1; n <= 40; ++n) {
    if (n >= 11 && n <= 20)
      continue;
    const QString number = QString::number(n).rightJustified(2, QLatin1Char('0'));
    // The number is stored with the column because the label is asked by number, which differs
    // from the position: after the gap, position 10 holds number 21.
    freeTexts_.push_back({n, ColumnIndex(QStringLiteral("FREETEXT") + number)});
    freeValues_.push_back({n, ColumnIndex(QStringLiteral("FREEVALUE") + number)});
  }
  return true;
}

// Loads the property rows of ids[from] up to ids[from + n - 1], a range that has to lie within the
// list. Whatever the previous block held is dropped first, including any row pointer taken from
// batchValues_.
void kClassWebsite::ObjectPages::ReadPropertyBatch(const QStringList &ids, qsizetype from, qsizetype n)
{
  batch_.clear();
  batchUnclear_.clear();
  batchValues_.clear();
  batchFailed_ = false;
  if (!PreparePropertyColumns()) {
    batchFailed_ = true;
    return;
  }
  QString sql = propertySelect_;
  QVariantList values;
  values.reserve(n);
  for (qsizetype i = from; i < from + n; ++i) {
    // Ids are bound, never written into the statement; three ids give "?, ?, ?".
    sql += i == from ? QStringLiteral("?") : QStringLiteral(", ?");
    values.append(ids.at(i));
  }
  sql += QLatin1Char(')');
  // One forward pass, each row taken once where it lies.
  kAdoRowReader query(site.QryExclusive->Connection());
  if (!query.Open(sql, values)) {
    batchFailed_ = true;
    return;
  }
  const int fields = query.FieldCount();
  // Both the width of a row in batchValues_ and the limit that At checks against. With 60 fields,
  // the third row starts at value 120.
  batchFields_ = fields;
  QString text;
  batchValues_.reserve(size_t(fields) * size_t(n));
  while (query.Next()) {
    const qsizetype start = qsizetype(batchValues_.size());
    // Most fields are NULL: kept as the empty value, which every reader of
    // the row takes as it takes NULL, without making the value.
    for (int f = 0; f < fields; ++f) {
      if (query.IsNull(f)) {
        batchValues_.emplace_back();
      } else if (query.TextAt(f, text)) {
        // The text is moved into the row to spare a copy, then reset to a defined empty string
        // before the reader fills it again.
        batchValues_.emplace_back(std::move(text));
        text = QString();
      } else {
        batchValues_.push_back(query.Field(f));
      }
    }
    // Keyed in upper case, as AppendPropertiesSection looks it up, so an id spelled with other
    // case still finds its row.
    const QString key = batchValues_[size_t(start + idColumn_)].toString().toUpper();
    // A second row for the same id marks the key as unclear, and its page then gets no property
    // table rather than an arbitrary one of the two.
    if (batch_.contains(key))
      batchUnclear_.insert(key);  // a page shows one row or none
    else
      batch_.insert(key, start);
  }
  // The loop ends the same way after the last row and after an error, so the error text decides. A
  // partly read batch is thrown away, since a page could not tell a missing object from an unread
  // one.
  if (!query.LastError().isEmpty()) {
    batch_.clear();
    batchUnclear_.clear();
    batchValues_.clear();
    batchFailed_ = true;
    return;
  }
  ReadModelTypes();
}

void kClassWebsite::ObjectPages::ReadModelTypes()
{
  // The sub-level and detail models the batch names whose type is not
  // known yet, asked in one query instead of one per model.
  QStringList wanted;
  // Serves twice: it keeps an id from being asked more than once, and later tells which answers
  // match an id exactly as it was asked.
  QSet<QString> seen;
  const int columns[] = {ColumnIndex(QStringLiteral("MODELIDCHILD")), ColumnIndex(QStringLiteral("MODELIDALLOC"))};
  for (const qsizetype start : std::as_const(batch_))
    for (const int c : columns) {
      if (c < 0)
        continue;
      // Trimmed exactly as AppendModelRow does it, or the stored type would not be found under the
      // page's key.
      const QString modelId = StrTrim(VariantToText(At(batchValues_.data() + start, c)));
      if (!modelId.isEmpty() && !modelTypes_.contains(modelId) && !seen.contains(modelId)) {
        seen.insert(modelId);
        wanted.append(modelId);
      }
    }
  if (wanted.isEmpty())
    return;
  const SqlCondition in = SqlBuildInList(QStringLiteral("dbModel.ModelID"), wanted);
  kAdoQuery &query = *site.QryAux2;
  if (in.Text.isEmpty() ||
      !SqlOpenQuery(query,
                    QStringLiteral("SELECT dbModel.ModelID, dbModelType.Description FROM dbModel, dbModelType WHERE (") +
                        in.Text + QStringLiteral(") AND dbModel.ModelType = dbModelType.ModelType"),
                    in.Values))
    return;  // each model is then asked on its own, as a page needs it
  // Only a model answered once, by its own id, is kept; any other (a
  // repository without keys may hold a model or type twice) is asked on its
  // own when a page names it, as before.
  QHash<QString, QString> answered;
  QSet<QString> twice;
  for (; !query.Eof(); query.Next()) {
    const QString modelId = query.Field(0).toString();
    // A collation that ignores case can return an id spelled otherwise than asked. Storing it
    // under that spelling would help no page, so it is passed over.
    if (!seen.contains(modelId))
      continue;
    if (answered.contains(modelId))
      twice.insert(modelId);
    const QVariant type = query.Field(1);
    // A null description is kept as an empty text, which still counts as an answer and spares the
    // single query later.
    answered.insert(modelId, type.isNull() ? QString() : type.toString());
  }
  query.Close();
  // Stored only after the whole result is read, because the row that reveals a duplicate may be
  // the last one.
  for (auto a = answered.cbegin(); a != answered.cend(); ++a)
    if (!twice.contains(a.key()))
      modelTypes_.insert(a.key(), a.value());
}

// Expects the name in upper case. The model columns come out as Plain, since the caller picks them
// by position and not by kind.
kClassWebsite::ObjectPages::RowKind kClassWebsite::ObjectPages::KindOf(const QString &upper)
{
  if (upper == QLatin1String("CREATIONDATE") || upper == QLatin1String("LASTCHANGEDATE"))
    return RowKind::Date;
  if (upper == QLatin1String("OBJECTTYPE"))
    return RowKind::ObjectType;
  if (upper == QLatin1String("LINK1") || upper == QLatin1String("LINK2") || upper == QLatin1String("LINK3"))
    return RowKind::Link;
  if (upper == QLatin1String("STATUS"))
    return RowKind::Status;
  return RowKind::Plain;
}

const QVariant &kClassWebsite::ObjectPages::At(const QVariant *row, int index) const
{
  static const QVariant none;
  // A missing row, a column the repository lacks and an index past the row all give the same empty
  // value, which the callers take as nothing to show. It is static so that a reference to it can
  // be returned.
  return row && index >= 0 && index < batchFields_ ? row[index] : none;
}

void kClassWebsite::ObjectPages::AppendPropertyRow(QString &out, const QVariant &raw, RowKind kind,
                                                   const QString &rowStart, bool formatted)
{
  // A null or missing value has no text to show.
  if (raw.isNull())
    return;
  const bool date = kind == RowKind::Date;
  const QString value = ValueText(raw, date);
  if (value.isEmpty())
    return;
  const kClassFormatHTML &f = site.Format;
  int number = 0;
  if (kind == RowKind::ObjectType) {
    // The type is cut to its low byte before the lookup, so 300 would be asked as 44. Without a
    // number or a methodology the row is left out, rather than showing the bare code.
    if (!WholeNumber(raw, number) || !run.methodology)
      return;
    const QString name = StrTrim(Fold(run.methodology->GetObjectTypeName(std::uint8_t(number & 0xFF), false)));
    if (!name.isEmpty())
      AppendTextRow(out, f, rowStart, name);
    return;
  }
  if (kind == RowKind::Link) {
    // Folding and trimming serve the display only; LinkHref receives the value as stored.
    const QString text = StrTrim(Fold(value));
    if (text.isEmpty())
      return;
    // A link we refuse to open stays readable as plain text: an empty href
    // would only reload this page.
    const QString href = LinkHref ? LinkHref(value) : QString();
    if (href.isEmpty()) {
      AppendTextRow(out, f, rowStart, text);
      return;
    }
    out += rowStart;
    f.AppendTableCell(out, f.MakeLinkCellNewWindow(QStringLiteral("tdLink"), href, TextHintLink, text));
    f.AppendTableRowEnd(out);
    return;
  }
  if (kind == RowKind::Status) {
    // Code 0 has a name in the status table, yet on a page it counts as no status and makes no
    // row.
    if (value == QLatin1String("0") || !WholeNumber(raw, number))
      return;
    AppendTextRow(out, f, rowStart, GetStatusMarkerName(number));
    return;
  }
  if (formatted) {
    // The result is already markup, so after trimming it is wrapped as kHtmlMarkup again and not
    // passed on as plain text.
    const kHtmlMarkup lines = f.MakeLineBreaks(value);
    const QString t = StrTrim(lines.Text);
    if (t.isEmpty())
      return;
    out += rowStart;
    f.AppendTableCell(out, kHtmlMarkup{t});
    f.AppendTableRowEnd(out);
    return;
  }
  // Every other value is shown on a single line, and one made only of blanks or breaks leaves no
  // row.
  const QString t = StrTrim(Fold(value));
  if (!t.isEmpty())
    AppendTextRow(out, f, rowStart, t);
}

// The cell shows the description of the model's type, not the model's name or id, and links to the
// model's page when there is one.
void kClassWebsite::ObjectPages::AppendModelRow(QString &out, const QVariant &raw, const QString &rowStart)
{
  if (raw.isNull())
    return;
  const QString modelId = StrTrim(VariantToText(raw));
  if (modelId.isEmpty())
    return;
  // One look-up per model and run: the run reads one state of the repository.
  auto known = modelTypes_.constFind(modelId);
  if (known == modelTypes_.constEnd()) {
    // Reached when ReadModelTypes got no single clear answer for this id. The result is stored
    // even when it is empty, so the same model is not asked again by a later page.
    known = modelTypes_.insert(modelId, SqlGetModelTypeDescription(*site.QryAux2, modelId));
    site.QryAux2->Close();
  }
  const QString &shown = *known;
  const kClassFormatHTML &f = site.Format;
  const QString page = site.ModelHref(run, modelId);
  // Both tests are needed: a model may be published without an address for its page, and a link
  // must not be made then.
  if (site.IsModelPublished(modelId) && !page.isEmpty()) {
    out += rowStart;
    f.AppendTableCell(out, f.MakeLinkCell(QStringLiteral("tdLink"), page, TextHintModel, shown));
    f.AppendTableRowEnd(out);
    return;
  }
  AppendTextRow(out, f, rowStart, shown);
}

void kClassWebsite::ObjectPages::AppendPropertiesSection(QString &out, const QString &objectId)
{
  // The page is still built without this section; WritePage sees the flag and reports the page as
  // failed.
  if (batchFailed_) {
    readFailed_ = true;
    return;
  }
  const QString key = objectId.toUpper();
  const auto found = batch_.constFind(key);
  // An object that is absent or stored twice gets no table and also no link check, but this does
  // not count as a failure.
  if (found == batch_.constEnd() || batchUnclear_.contains(key))
    return;
  // Points into the batch's flat vector and is valid only until the next ReadPropertyBatch.
  const QVariant *row = batchValues_.data() + *found;
  const Fixed &fixed = FixedTexts();
  const kClassFormatHTML &f = site.Format;
  out += fixed.propertiesStart;
  for (size_t i = 0; i < resolved_.size(); ++i) {
    const ResolvedRow &r = resolved_[i];
    // Positions in kRows: 4 and 5 are ModelIDChild and ModelIDAlloc, and 3, passed as formatted
    // below, is Description.
    if (i == 4 || i == 5)
      AppendModelRow(out, At(row, r.index), r.start);
    else
      AppendPropertyRow(out, At(row, r.index), r.kind, r.start, i == 3);
  }
  int typeNumber = 0;
  // The labels of free fields depend on the object type, so without a readable type no free field
  // is shown at all.
  const bool typed = typeColumn_ >= 0 && WholeNumber(At(row, typeColumn_), typeNumber);
  const std::uint8_t type = std::uint8_t(typeNumber & 0xFF);
  // Two passes, so that all free texts stand before the first free value.
  for (const bool text : {true, false}) {
    if (!typed || !run.methodology)
      break;
    for (const auto &[n, index] : text ? freeTexts_ : freeValues_) {
      const QVariant &raw = At(row, index);
      if (raw.isNull())
        continue;
      const QString value = ValueText(raw, false);
      if (value.isEmpty())
        continue;
      const QString label = text ? run.methodology->GetFreeTextLabel(type, n) : run.methodology->GetFreeValueLabel(type, n);
      // An empty label means this type has no name for the field, and the value is then left out
      // even though it is filled.
      if (label.isEmpty())
        continue;
      f.AppendTableRowStart(out);
      f.AppendTableCell(out, label);
      f.AppendTableCell(out, value);
      f.AppendTableRowEnd(out);
    }
  }
  for (const ResolvedRow &d : dates_)
    AppendPropertyRow(out, At(row, d.index), d.kind, d.start, false);
  out += fixed.tableEnd;
  // Passes the object's raw link fields to the link report. It has to happen for each page before
  // WriteAll writes that report.
  links.CheckObjectLinks(At(row, idColumn_).toString(), At(row, nameColumn_), At(row, typeColumn_),
                         At(row, linkColumns_[0]), At(row, linkColumns_[1]), At(row, linkColumns_[2]));
}

void kClassWebsite::ObjectPages::ReadSectionBatch(const QStringList &ids, qsizetype from, qsizetype n)
{
  sections_.clear();
  occurrenceRows_.clear();
  incomingRows_.clear();
  outgoingRows_.clear();
  // Object cells are dropped with each block, which keeps the map from growing with the number of
  // objects. The model cells are kept for all blocks.
  objectCells_.clear();
  // All three are reset even when an option is off, so a section that is not read can never count
  // as failed.
  occurrencesFailed_ = incomingFailed_ = outgoingFailed_ = false;
  const QStringList batch = ids.mid(from, n);
  if (batch.isEmpty())
    return;
  if (site.opt_.ObjectOccurrences)
    occurrencesFailed_ = !ReadOccurrenceBatch(batch);
  if (site.opt_.ObjectRelations) {
    incomingFailed_ = !ReadRelationBatch(batch, false);
    outgoingFailed_ = !ReadRelationBatch(batch, true);
  }
}

bool kClassWebsite::ObjectPages::ReadOccurrenceBatch(const QStringList &batch)
{
  const SqlCondition in = SqlBuildInList(QStringLiteral("dbObjectOcc.ObjectID"), batch);
  // With no condition there is nothing valid to ask, and it is treated like a failed read, not
  // like an empty result.
  if (in.Text.isEmpty())
    return false;
  // The page's object first; a model's id settles rows that its type and
  // name leave tied, so every database gives one order. MariaDB is held to
  // the written join order, led by the bound ids: left to itself it began
  // with every model and walked their occurrences.
  kAdoRowReader query(site.QryExclusive->Connection());
  if (!query.Open(QStringLiteral("SELECT ") + StraightJoin(*site.QryExclusive) +
                        QStringLiteral("dbObjectOcc.ObjectID, dbModel.ModelID, dbModel.Name, dbModelType.Description"
                                       " FROM dbObjectOcc, dbModel, dbModelType WHERE (") +
                        in.Text +
                        QStringLiteral(") AND dbObjectOcc.ModelID = dbModel.ModelID"
                                       " AND dbModel.ModelType = dbModelType.ModelType"
                                       " ORDER BY dbObjectOcc.ObjectID, dbModelType.Description, dbModel.Name,"
                                       " dbModel.ModelID"),
                  in.Values))
    return false;
  // Each table writes to its own member of the shared entry, so reading one leaves the ranges of
  // the others alone.
  RowsByObject<OccurrenceRow, PageRows> rows(occurrenceRows_, sections_, &PageRows::occurrences);
  RepeatedText model, name, type;
  while (query.Next())
    rows.Add(query.Text(0), {model.Of(query.Text(1)), name.Of(query.Text(2)),
                                    type.Of(query.Text(3))});
  rows.Finish();
  // Checked after the loop, because Next also stops on an error. Dropping the rows keeps pages
  // from showing a list that was cut short.
  if (!query.LastError().isEmpty()) {
    rows.Drop();
    return false;
  }
  return true;
}

bool kClassWebsite::ObjectPages::ReadRelationBatch(const QStringList &batch, bool outgoing)
{
  // Outgoing means the page's object is the connector's origin; match is the side bound to the
  // batch and other the side whose object is listed. The join runs over connector occurrences, so
  // a connector drawn in two models gives two rows.
  const QString match = outgoing ? QStringLiteral("dbConnector.ObjectIDOrigin")
                                 : QStringLiteral("dbConnector.ObjectIDDestiny");
  const QString other = outgoing ? QStringLiteral("dbConnector.ObjectIDDestiny")
                                 : QStringLiteral("dbConnector.ObjectIDOrigin");
  const SqlCondition in = SqlBuildInList(match, batch);
  if (in.Text.isEmpty())
    return false;
  // The page's object first, then the table's own order; the other
  // object's id, the model's id and the drawing's id settle rows those
  // leave tied, so every database gives one order. The bound ids lead:
  // MariaDB is held to the written join order, which it otherwise began
  // with the type tables and every object of a type.
  const QString sql =
      QStringLiteral("SELECT ") + StraightJoin(*site.QryExclusive) + match +
      QStringLiteral(", dbObject.ObjectID, dbObject.Name, dbObjectType.Description, dbConnectorType.Description,"
                     " dbModel.ModelID, dbModel.Name, dbModelType.Description"
                     " FROM dbConnector, dbObject, dbObjectType, dbConnectorType, dbConnectorOcc, dbModel,"
                     " dbModelType WHERE (") +
      in.Text + QStringLiteral(") AND ") + other +
      QStringLiteral(" = dbObject.ObjectID"
                     " AND dbObject.ObjectType = dbObjectType.ObjectType"
                     " AND dbConnector.ConnectorType = dbConnectorType.ConnectorType"
                     " AND dbConnector.ConnectorID = dbConnectorOcc.ConnectorID"
                     " AND dbConnectorOcc.ModelID = dbModel.ModelID"
                     " AND dbModel.ModelType = dbModelType.ModelType"
                     " ORDER BY ") +
      match +
      QStringLiteral(", dbConnectorType.Description, dbObject.Name, dbModel.Name, dbObject.ObjectID,"
                     " dbModel.ModelID, dbConnectorOcc.ConnectorOccID");
  kAdoRowReader query(site.QryExclusive->Connection());
  if (!query.Open(sql, in.Values))
    return false;
  RowsByObject<RelationRow, PageRows> rows(outgoing ? outgoingRows_ : incomingRows_, sections_,
                                           outgoing ? &PageRows::outgoing : &PageRows::incoming);
  RepeatedText otherId, otherName, otherType, relation, modelId, modelName, modelType;
  // Names and types are cleaned for display. Ids stay as read, since they serve as keys for the
  // cell maps and the publishing checks.
  otherName.normalize = otherType.normalize = modelName.normalize = modelType.normalize = true;
  while (query.Next()) {
    // By position: three columns are named Description.
    rows.Add(query.Text(0),
             {otherId.Of(query.Text(1)), otherName.Of(query.Text(2)), otherType.Of(query.Text(3)),
              relation.Of(query.Text(4)), modelId.Of(query.Text(5)), modelName.Of(query.Text(6)),
              modelType.Of(query.Text(7))});
  }
  rows.Finish();
  if (!query.LastError().isEmpty()) {
    rows.Drop();
    return false;
  }
  return true;
}

const kClassWebsite::ObjectPages::Fixed &kClassWebsite::ObjectPages::FixedTexts()
{
  // tableEnd doubles as the sign that the set is made, which works because it always contains
  // closing tags.
  if (fixed_.tableEnd.isEmpty()) {
    const kClassFormatHTML &f = site.Format;
    const QString &sep = site.LineEnd;
    const QString body = QStringLiteral("  <tbody>") + sep;
    fixed_.propertiesStart = f.MakeTableStart(QStringLiteral("TabObj_Properties")) +
                             f.MakeTableCaption(TextPropertiesCaption) +
                             f.MakeTableHead2(QStringLiteral("Nome da propriedade"), QStringLiteral("Valor preenchido")) +
                             body;
    fixed_.occurrencesStart = f.MakeTableStart(QStringLiteral("TabObj_Occurrences")) +
                              f.MakeTableCaption(QStringLiteral("Modelos com ocorrência do objeto")) +
                              f.MakeTableHead2(QStringLiteral("Tipo do modelo"), QStringLiteral("Nome do modelo")) +
                              sep + body;
    for (const bool outgoing : {false, true})
      (outgoing ? fixed_.outgoingStart : fixed_.incomingStart) =
          f.MakeTableStart(QStringLiteral("TabObj_Relations")) +
          f.MakeTableCaption(outgoing ? QStringLiteral("Relacionamentos de saída (que iniciam no objeto)")
                                      : QStringLiteral("Relacionamentos de entrada (que encerram no objeto)")) +
          f.MakeTableHead5(QStringLiteral("Tipo de relacionamento"),
                           outgoing ? QStringLiteral("Objeto de destino") : QStringLiteral("Objeto de origem"),
                           QStringLiteral("Tipo do objeto"), QStringLiteral("Nome do modelo"),
                           QStringLiteral("Tipo do modelo")) +
          body;
    // Assigned last, since it marks the whole set as ready.
    fixed_.tableEnd = TableEnd(sep);
  }
  return fixed_;
}

// Gives the ready cell of a model, or null when the model must not be named. The pointer leads
// into the map and holds only until another model is added, so callers use it within the same row.
const QString *kClassWebsite::ObjectPages::ModelCell(const QString &modelId, const QString &name)
{
  auto known = modelCells_.find(modelId);
  if (known == modelCells_.end()) {
    ModelCellEntry entry;
    // The answers for visibility, address and publishing are asked once per model and then reused
    // for all pages; a hidden model is not asked for its address.
    entry.visible = site.ModelVisible(modelId);
    if (entry.visible) {
      entry.href = site.ModelHref(run, modelId);
      entry.published = site.IsModelPublished(modelId) && !entry.href.isEmpty();
    }
    known = modelCells_.insert(modelId, entry);
  }
  if (!known->visible)
    return nullptr;
  // An empty cell means it was not made yet. Another name under the same id, as when one table
  // normalizes it and the other does not, rebuilds the cell but keeps the answers above.
  if (known->cell.isEmpty() || known->name != name) {
    const kClassFormatHTML &f = site.Format;
    known->name = name;
    known->cell = known->published ? f.MakeTableCell(f.MakeLinkCell(QStringLiteral("tdLink"), known->href,
                                                                    TextHintModel, name))
                                   : f.MakeTableCell(name);
  }
  return &known->cell;
}

const QString &kClassWebsite::ObjectPages::ObjectCell(const QString &objectId, const QString &name)
{
  auto known = objectCells_.find(objectId);
  // The name is part of the test, because the cell contains it; a different name replaces the
  // stored cell.
  if (known != objectCells_.end() && known->first == name)
    return known->second;
  const kClassFormatHTML &f = site.Format;
  const QString page = PageId(objectId);
  // The href is the bare file name, since object pages lie in the same folder. An id that gives no
  // page name is shown as text.
  QString cell = site.IsObjectPublished(objectId) && !page.isEmpty()
                     ? f.MakeTableCell(f.MakeLinkCell(QStringLiteral("tdLink"), page + QStringLiteral(".HTML"),
                                                      TextHintObject, name))
                     : f.MakeTableCell(name);
  if (known == objectCells_.end())
    known = objectCells_.insert(objectId, {name, std::move(cell)});
  else
    *known = {name, std::move(cell)};
  return known->second;
}

void kClassWebsite::ObjectPages::AppendOccurrencesSection(QString &out, const QString &objectId)
{
  if (occurrencesFailed_) {
    readFailed_ = true;
    return;
  }
  const auto found = sections_.constFind(objectId);
  // An entry can exist just because another table had rows for this object; a negative first then
  // says that this one had none.
  if (found == sections_.constEnd() || found->occurrences.first < 0)
    return;
  const Range range = found->occurrences;
  const Fixed &fixed = FixedTexts();
  const kClassFormatHTML &f = site.Format;
  // Two marks are kept: one before the table's start to cut back to, and one after it to see
  // whether a row was added.
  const qsizetype mark = out.size();
  out += fixed.occurrencesStart;
  const qsizetype rowsAt = out.size();
  for (qsizetype i = range.first; i < range.second; ++i) {
    const OccurrenceRow &r = occurrenceRows_[size_t(i)];
    // A model the user's views hide is not named.
    const QString *cell = ModelCell(r.modelId, r.name);
    if (!cell)
      continue;
    f.AppendTableRowStart(out);
    f.AppendTableCell(out, r.type);
    out += *cell;  // made by MakeTableCell
    f.AppendTableRowEnd(out);
  }
  // When every model was hidden, the opening is removed again, so neither an empty table nor its
  // caption hints at them.
  if (out.size() == rowsAt) {
    out.truncate(mark);
    return;
  }
  out += fixed.tableEnd;
}

void kClassWebsite::ObjectPages::AppendRelationsSection(QString &out, const QString &objectId, bool outgoing)
{
  if (outgoing ? outgoingFailed_ : incomingFailed_) {
    readFailed_ = true;
    return;
  }
  const std::vector<RelationRow> &rows = outgoing ? outgoingRows_ : incomingRows_;
  const auto found = sections_.constFind(objectId);
  if (found == sections_.constEnd())
    return;
  // The failure flag, the rows and the range must all come from the same direction, or the
  // positions would point into the other vector.
  const Range range = outgoing ? found->outgoing : found->incoming;
  if (range.first < 0)
    return;
  const Fixed &fixed = FixedTexts();
  const kClassFormatHTML &f = site.Format;
  const qsizetype mark = out.size();
  out += outgoing ? fixed.outgoingStart : fixed.incomingStart;
  const qsizetype rowsAt = out.size();
  for (qsizetype i = range.first; i < range.second; ++i) {
    const RelationRow &r = rows[size_t(i)];
    const QString *modelCell = ModelCell(r.modelId, r.modelName);
    // Only the row for this drawing is skipped; the same relationship still appears for each
    // visible model it is drawn in.
    if (!modelCell)
      continue;
    // The object and model cells are made by MakeTableCell.
    f.AppendTableRowStart(out);
    f.AppendTableCell(out, r.relation);
    out += ObjectCell(r.otherId, r.otherName);
    f.AppendTableCell(out, r.otherType);
    out += *modelCell;
    f.AppendTableCell(out, r.modelType);
    f.AppendTableRowEnd(out);
  }
  if (out.size() == rowsAt) {
    out.truncate(mark);
    return;
  }
  out += fixed.tableEnd;
}

const QString &kClassWebsite::ObjectPages::MakePageBody(const QString &objectId, const QString &title)
{
  const QString &sep = site.LineEnd;
  // Made with the first page and not in the constructor, because Begin sets BackButton only after
  // the instance exists.
  if (!runTextsMade_) {
    runTextsMade_ = true;
    backButton_ = BackButton ? BackButton() : QString();
    iconLink_ = site.Format.MakeIconLink(kIconHref);
  }
  // The text keeps its room from page to page.
  QString &body = body_;
  // The returned reference is to this one member, so a body has to be written out before the next
  // page is made.
  body.resize(0);
  body += site.Format.MakeTitlebarDiv(title);
  body += backButton_;
  body += sep;
  AppendPropertiesSection(body, objectId);
  if (site.opt_.ObjectOccurrences) {
    body += sep;
    AppendOccurrencesSection(body, objectId);
  }
  if (site.opt_.ObjectRelations) {
    // The line end is added even if the section turns out empty.
    body += sep;
    AppendRelationsSection(body, objectId, false);
    body += sep;
    AppendRelationsSection(body, objectId, true);
  }
  return body;
}

bool kClassWebsite::ObjectPages::WritePage(const QString &objectId, const QString &name)
{
  const QString page = PageId(objectId);
  if (page.isEmpty())
    return true;  // an id not of the program's form never names a file
  const QString file = page + QStringLiteral(".HTML");
  const QString title = TextObjectDetail + QLatin1Char(' ') + StrNormalizeBlanks(name);
  kClassHTML &w = site.PageWriter;
  w.Encoding = site.opt_.Utf8 ? 1 : 0;
  // The steps go on after a failed opening and the outcome is gathered in ok, so ClosePage runs in
  // every case.
  bool ok = w.OpenPage(run.stage.Data + file);
  // Reset for each page, just before the sections that may set it, so that one page's failure does
  // not carry over.
  readFailed_ = false;
  // The body has to be made before the head is written: on the first page this call is what fills
  // iconLink_, which MakeHead receives below.
  const QString &body = MakePageBody(objectId, title);
  w.MakeHead(title, TextPropertiesCaption, kStyleHref, iconLink_);
  // The call stands left of the && so that it is made even when ok is already false; the same
  // holds for ClosePage below.
  ok = w.WriteBodyPage(body) && !readFailed_ && ok;
  ok = w.ClosePage() && ok;
  // The page was written into the run's stage folder, but it is reported under its place in the
  // output folder.
  return site.Written(run, site.OutputDir_.Data + file, ok);
}

void kClassWebsite::ObjectPages::WriteAll(const QStringList &ids, const QStringList &names)
{
  const QString report = QStringLiteral("@Website_Links.html");
  const qsizetype n = ids.size();
  const QString ofAll = QStringLiteral(" / ") + QString::number(n);
  QString message;
  for (qsizetype i = 0; i < n && !run.stopped; ++i) {
    message = TextPublishingProperties;
    message += QLatin1Char(' ');
    message += QString::number(i + 1);
    message += ofAll;
    // The percentage counts finished pages and so stays below 100: with 300 objects, the last one
    // reports 299 * 100 / 300 = 99.
    site.ShowProgress(run, message, int(i * 100 / n));
    // A new block is loaded at 0, 256, 512 and so on, always before the first page that needs it.
    // With 300 ids the second block has the remaining 44.
    if (i % kPropertyBatch == 0) {
      ReadPropertyBatch(ids, i, std::min(kPropertyBatch, n - i));
      ReadSectionBatch(ids, i, std::min(kPropertyBatch, n - i));
    }
    // A list of names shorter than the ids is accepted; those pages get a title without a name.
    WritePage(ids.at(i), i < names.size() ? names.at(i) : QString());
  }
  // Comes after the loop because the pages supply the links it lists. It is also written when the
  // run was stopped, then covering only the pages made so far.
  site.Written(run, site.OutputDir_.Data + report, links.WriteReportPage());
}

std::unique_ptr<kClassWebsite::ObjectPages> kClassWebsite::ObjectPages::Begin(kClassWebsite &site, Run &run)
{
  auto owned = std::make_unique<ObjectPages>(site, run);
  // The callbacks below capture this reference. It stays valid when the unique_ptr is handed to
  // the caller, since the object itself does not move, but they must not be called after it is
  // destroyed.
  ObjectPages &pages = *owned;
  // A relative link leads to its file's copy in the site, made the first
  // time the link is met; without that copy it stays text. The report's
  // anchors lead where the pages' rows do.
  pages.LinkHref = [&pages](const QString &link) {
    return kClassWebsite::PageLinkHref(link,
                                       [&pages](const QString &l) { return pages.links.CopyRelativeLinkFile(l); });
  };
  pages.links.SetPageHref(pages.LinkHref);
  pages.BackButton = [] { return kClassWebsite::MakeBackButton(true); };
  pages.LinkSourceFolder = WebsiteLinkFolder();
  // The file the program opens for a relative link, and the href of its
  // copy in the site's mirror of the link folder.
  // A file of the site itself (its folders, the run's own stage, its root
  // pages) is never copied into it: it may be half written.
  const QString root = QDir::cleanPath(site.OutputDir_.Root);
  // root is captured by value because the function outlives this method's local variable.
  pages.links.SetRelativeLinkMapping(
      [root](const QString &link) {
        const QString path = WebsiteRelativeLinkPath(link);
        // An empty answer means there is no file to copy; a link to one of the site's own files
        // gets the same answer below.
        if (path.isEmpty())
          return QString();
        const QString file = WebsiteLinkFolder() + QLatin1Char('/') + path;
        return IsSiteOwnFile(root, file) ? QString() : file;
      },
      [](const QString &link) { return kClassWebsite::LinkToHref(link); });
  pages.links.Configure(run.methodology, run.cb.LinkLabel, run.stage.Data + QStringLiteral("@Website_Links.html"),
                        kStyleHref, pages.LinkSourceFolder, run.stage.Data);
  // Opens the check that the pages feed through CheckObjectLinks and that WriteAll ends with
  // WriteReportPage, so it has to come before the first page.
  pages.links.BeginCheck(site.opt_.Utf8, QStringLiteral("ZORV_Styles"), QStringLiteral("Style_Icon.png"));
  return owned;
}
