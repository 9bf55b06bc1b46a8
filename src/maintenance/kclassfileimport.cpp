/*
 * Opens a project backup text file, checks it as a whole and reads its delimited rows. OpenBackup
 * reads the source project's key and name, then scans every section for order, row counts and
 * version, and leaves the file rewound to its start. Row parsing depends on order: DetectSeparator
 * sets separator_, ParseColumnNames and ParseDateColumns take the heading line, and only then can
 * ParseRowValues split and convert a row. A failing check leaves its reason in refusal_, which
 * OpenBackup shows when it refuses the file.
 */
#include "kclassfileimport.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>

#include "backupwriter.h"
#include "hourglassguard.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_messages.h"
#include "repaintpump.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"

namespace {

const char *const kInvalidFile = "Arquivo de backup ZORV inválido";
// What each section of the file holds, for the refusal reasons.
const char *const kSectionSubjects[8] = {"projeto",    "grupos",
                                         "modelos",    "objetos",
                                         "ocorrências de objetos", "conectores",
                                         "ocorrências de conectores", "projetos de melhoria"};

QString SectionSubject(int kind)
{
  return kind >= 1 && kind <= 8 ? QString::fromUtf8(kSectionSubjects[kind - 1]) : QString();
}
const char *const kVersionParts[4] = {"Backup não compatível com esta versão de ZORV.",
                                       "Por favor atualize seu sistema", "pelo menos para a versão",
                                       "para restaurar este arquivo de backup."};

// Changes only a to z, so the result does not depend on the locale and keeps its length.
// DetectSeparator needs that: it searches the converted line and uses the position in the
// original.
QString AsciiUpper(const QString &text)
{
  QString out = text;
  for (QChar &c : out)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - 32);
  return out;
}

// 1..8 for a section marker, 9 for the end marker, 0 otherwise.
int MarkerKind(const QString &line)
{
  // Ordinary rows leave here without being compared with every marker. A line that begins with
  // this sign but matches no marker still counts as data.
  if (!line.startsWith(u'<'))
    return 0;
  for (size_t i = 0; i < zrv::kSectionMarkers.size(); ++i)
    if (kClassFileImport::LineStartsWith(line, zrv::kSectionMarkers[i]))
      return int(i) + 1;
  return kClassFileImport::LineStartsWith(line, zrv::kEndOfFile) ? 9 : 0;
}

}  // namespace

// The limit is set before any file is opened, so it holds from the first line read.
kClassFileImport::kClassFileImport() { file_.MaxLineBytes = kMaxLineBytes; }

kClassFileImport::~kClassFileImport() = default;

void kClassFileImport::SetDataSources(kAdoQuery *mainQuery, kAdoQuery *auxQuery,
                                      kClassMethodology *methodology)
{
  mainQuery_ = mainQuery;
  auxQuery_ = auxQuery;
  methodology_ = methodology;
}

void kClassFileImport::SetProgressControls(QProgressBar *progress, const CountLabels &restoredLabels)
{
  progress_ = progress;
  restoredLabels_ = restoredLabels;
  // Counts are shown even without a progress bar, whereas SetProgressBar turns them off; the
  // setter called last decides.
  showCounts_ = true;
  showProgress_ = progress != nullptr;
}

void kClassFileImport::SetFileCountLabels(const CountLabels &fileLabels) { fileLabels_ = fileLabels; }

void kClassFileImport::SetProgressBar(QProgressBar *progress)
{
  progress_ = progress;
  showProgress_ = progress != nullptr;
  showCounts_ = false;
}

// --- Line machinery ---------------------------------------------------------

bool kClassFileImport::ReadLine(QString &line)
{
  if (file_.Opened && file_.ReadLine(line))
    return true;
  // At the end of input the caller gets an end marker as its line, so a loop that looks only for
  // markers also stops. The false result is what tells a cut file from one with a real end marker.
  line = QLatin1String(zrv::kEndOfFile);
  return false;
}

bool kClassFileImport::LineStartsWith(const QString &line, const char *marker)
{
  return line.startsWith(QLatin1String(marker), Qt::CaseSensitive);
}

bool kClassFileImport::DetectSeparator(const QString &line, const QString &keyColumn)
{
  const QString key = AsciiUpper(keyColumn);
  // The separator is whatever follows the first occurrence of the key column, if it is one of the
  // two known ones: "DatabaseID;Name;" gives the semicolon. On failure separator_ keeps its
  // previous value.
  const qsizetype at = AsciiUpper(line).indexOf(key);
  if (at < 0 || at + key.size() >= line.size())
    return false;
  const QChar next = line.at(at + key.size());
  if (next != kClassFile::DumpSeparator && next != u';')
    return false;
  separator_ = next;
  return true;
}

void kClassFileImport::ParseColumnNames(const QString &line)
{
  columns_.clear();
  upperColumns_.clear();
  if (separator_.isNull())
    return;
  const QString release = GetReleaseColumnName();
  qsizetype start = 0;
  for (;;) {
    // A name counts only when a separator closes it: "DatabaseID;Name;" gives two columns,
    // "DatabaseID;Name" only one.
    const qsizetype end = line.indexOf(separator_, start);
    if (end < 0 || columns_.size() >= kMaxColumns)
      break;
    QString name = line.mid(start, end - start);
    // Some headings in the file differ from the column names used here and are renamed, POSITION
    // only in the listed method sections. The lookup list is built from the new name, so
    // FindColumn must be asked for ListPosition, not for Position.
    const QString upper = AsciiUpper(name);
    if (upper == u"RELEASE" || upper == u"RELEASEDATA")
      name = release;
    else if (upper == u"POSITION" &&
             (MethodSectionKind == 1 || MethodSectionKind == 2 || MethodSectionKind == 5 ||
              MethodSectionKind == 6))
      name = QStringLiteral("ListPosition");
    else if (upper == u"DIMENSIONPOSITION" && MethodSectionKind == 3)
      name = QStringLiteral("ListPosition");
    columns_ << name;
    upperColumns_ << AsciiUpper(name);
    start = end + 1;
  }
}

void kClassFileImport::ParseDateColumns(const QString &line)
{
  dateColumns_.clear();
  if (separator_.isNull())
    return;
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = line.indexOf(separator_, start);
    if (end < 0 || int(dateColumns_.size()) >= kMaxColumns)
      break;
    const QString name = AsciiUpper(line.mid(start, end - start));
    // Goes by the heading as written in the file and keeps the same index as columns_, because
    // both parsers split and cap the line alike.
    dateColumns_.push_back(name.endsWith(u"DATE"));
    start = end + 1;
  }
}

bool kClassFileImport::IsDateColumn(int index) const
{
  return index >= 0 && index < int(dateColumns_.size()) && dateColumns_[size_t(index)];
}

int kClassFileImport::FindColumnOrNone(const QString &name) const
{
  const QString key = AsciiUpper(name);
  const qsizetype at = upperColumns_.indexOf(key);
  return at < 0 ? -1 : int(at);
}

int kClassFileImport::FindColumn(const QString &name) const
{
  const int at = FindColumnOrNone(name);
  // An absent column falls back to the first one. Where absence matters, use FindColumnOrNone,
  // which answers -1.
  return at < 0 ? 0 : at;
}

void kClassFileImport::ParseRowValues(const QString &line)
{
  values_.clear();
  rowExtra_ = false;
  rowComplete_ = false;
  if (separator_.isNull())
    return;
  int found = 0;
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = line.indexOf(separator_, start);
    if (end < 0)
      break;
    if (values_.size() < kMaxColumns) {
      QString value = line.mid(start, end - start);
      // Decimal commas of numbers; quoted texts stay as written.
      if (!value.startsWith(u'\'')) {
        for (qsizetype i = 0; i + 1 < value.size(); ++i)
          if (value[i] == u',' && value[i + 1].isDigit() && value[i + 1].unicode() < 128)
            value[i] = u'.';
      }
      // The size of values_ is still the index of the value in hand, as it is appended only below.
      // The quick conversion runs first and changes the value itself; only when it declines is the
      // general parser tried, and if that fails too the text is kept as read.
      if (IsDateColumn(int(values_.size())) && value.size() >= 8 && !QuickDmyDate(value)) {
        QDateTime date;
        if (StrParseDateTimeDmy(value, date))
          value = SqlFormatDateTime(date);
      }
      values_ << value;
    }
    ++found;
    start = end + 1;
  }
  // With 5 columns, 4 values are incomplete, 5 are complete, and 6 are both complete and extra.
  // Values beyond kMaxColumns are dropped but still counted, so such a row is marked as extra.
  rowComplete_ = !columns_.isEmpty() && found >= columns_.size();
  rowExtra_ = found > columns_.size() || found > kMaxColumns;
}

bool kClassFileImport::SteadyDay(const QDate &day)
{
  const qint64 key = day.toJulianDay();
  const auto found = steadyDays_.constFind(key);
  if (found != steadyDays_.constEnd())
    return *found;
  const QTime noon(12, 0, 0);
  // Equal local offsets at noon on the day before and the day after mean no lasting clock change
  // near this day. The answer is cached by day number, as rows tend to repeat dates, and the cache
  // is emptied when it grows past its limit.
  const bool steady = QDateTime(day.addDays(-1), noon).offsetFromUtc() == QDateTime(day.addDays(1), noon).offsetFromUtc();
  if (steadyDays_.size() > 100000)
    steadyDays_.clear();
  steadyDays_.insert(key, steady);
  return steady;
}

bool kClassFileImport::QuickDmyDate(QString &value)
{
  // Handles just this fixed shape of 21 characters, quotes included. A false result leaves the
  // value untouched and means that the general parser must decide, not that the date is wrong.
  static const char shape[] = "'dd/dd/dddd dd:dd:dd'";
  if (value.size() != qsizetype(sizeof shape - 1))
    return false;
  const char16_t *c = reinterpret_cast<const char16_t *>(value.constData());
  for (qsizetype i = 0; i < value.size(); ++i)
    if (shape[i] == 'd' ? (c[i] < u'0' || c[i] > u'9') : c[i] != char16_t(shape[i]))
      return false;
  const auto number = [c](int at, int digits) {
    int n = 0;
    for (int i = at; i < at + digits; ++i)
      n = n * 10 + (c[i] - u'0');
    return n;
  };
  const int d = number(1, 2), m = number(4, 2), y = number(7, 4);
  const int h = number(12, 2), n = number(15, 2), s = number(18, 2);
  if (y < 1889 || m < 1 || m > 12 || !QDate::isValid(y, m, d) || h > 23 || n > 59 || s > 59)
    return false;
  const QDate date(y, m, d);
  // Before the parser's floor by more than any clock offset: the floor.
  if (date < QDate(2001, 6, 5)) {
    value = QStringLiteral("'2001-06-06 00:00:00'");
    return true;
  }
  // Near the floor, or near a clock change, a clock offset could alter the result, so these days
  // go to the general parser.
  if (date <= QDate(2001, 6, 7) || !SteadyDay(date))
    return false;
  QString out(21, Qt::Uninitialized);
  char16_t *o = reinterpret_cast<char16_t *>(out.data());
  // Gives the source position of each output character: '05/03/2012 14:30:00' becomes '2012-03-05
  // 14:30:00'. Positions 5 and 8 copy a slash at first and are then overwritten with hyphens. The
  // output begins uninitialized, so the table must cover all 21 places.
  static const int from[21] = {0, 7, 8, 9, 10, 6, 4, 5, 6, 1, 2, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  for (int i = 0; i < 21; ++i)
    o[i] = c[from[i]];
  o[5] = o[8] = u'-';
  value = out;
  return true;
}

QString kClassFileImport::Value(int index) const
{
  // A row that is too short, or an index of -1 from FindColumnOrNone, reads as an empty string.
  return index >= 0 && index < values_.size() ? values_[index] : QString();
}

QString kClassFileImport::QuoteValue(const QString &text)
{
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString kClassFileImport::UnquoteValue(const QString &text)
{
  // Drops the first and last characters without looking at them, so the text must be quoted:
  // 'Vendas' gives Vendas, and an empty pair of quotes gives an empty string.
  return text.size() <= 2 ? QString() : text.mid(1, text.size() - 2);
}

// --- Version ---------------------------------------------------------------

bool kClassFileImport::ReadVersionLine(const QString &line, QString &version)
{
  const QLatin1String marker(zrv::kVersionMarker);
  const qsizetype at = line.indexOf(marker);
  if (at < 0) {
    // Without the marker the version counts as 1.00, and false tells that it was assumed rather
    // than read.
    version = QStringLiteral("1.00");
    return false;
  }
  version = line.mid(at + marker.size(), 4);
  return true;
}

bool kClassFileImport::ParseVersion(const QString &text, int &major, int &minor)
{
  const QString t = text.trimmed();
  const auto digit = [&t](int i) { return t[i] >= u'0' && t[i] <= u'9'; };
  // Accepts only one digit, a point and two digits: 1.05 gives 1 and 5, while 1.5 is refused and
  // sets both parts to -1.
  if (t.size() != 4 || !digit(0) || t[1] != u'.' || !digit(2) || !digit(3)) {
    major = minor = -1;
    return false;
  }
  major = t[0].unicode() - u'0';
  minor = (t[2].unicode() - u'0') * 10 + (t[3].unicode() - u'0');
  return true;
}

bool kClassFileImport::IsVersionCompatible(const QString &fileVersion)
{
  const QString program = VersionGetText(false);
  if (fileVersion == program)
    return true;
  int pMajor, pMinor, fMajor, fMinor;
  if (!ParseVersion(program, pMajor, pMinor) || !ParseVersion(fileVersion, fMajor, fMinor))
    return false;
  // The minor part has two digits at most, so the sums keep their order: 3.10 is 310 and can read
  // a file of 3.09, which is 309, but not the other way round.
  return pMajor * 100 + pMinor >= fMajor * 100 + fMinor;
}

QString kClassFileImport::VersionMessage(const QString &fileVersion)
{
  const QString gap = QStringLiteral("\r\n\r\n");
  return QString::fromUtf8(kVersionParts[0]) + gap + QString::fromUtf8(kVersionParts[1]) + gap +
         QString::fromUtf8(kVersionParts[2]) + u' ' + fileVersion + gap +
         QString::fromUtf8(kVersionParts[3]);
}

// --- Opening ----------------------------------------------------------------

void kClassFileImport::ClearFileCounts() { FileCounts.fill(0); }

void kClassFileImport::ShowFileCount(int section, int value)
{
  // The callers pass the section kind less one. The project section thus arrives as 0 and has no
  // label, and the groups arrive as 1 and use the first label.
  if (!showCounts_ || section < 1 || section > 7)
    return;
  if (QLabel *label = fileLabels_[size_t(section - 1)]) {
    label->setText(StrFormatThousands(value));
    label->repaint();
  }
}

bool kClassFileImport::ReadSourceProject()
{
  SourceDatabaseID = QStringLiteral(" ID Not Found ");
  SourceName = QStringLiteral(" Name Not Found ");
  if (!fileOpen_ || !file_.RewindForReading())
    return false;
  QString line;
  for (int read = 0;;) {
    if (!ReadLine(line))
      return false;
    if (LineStartsWith(line, zrv::kDatabase))
      break;
    // The project marker must come within the first 50 lines and before the groups, so a file of
    // another kind is given up early.
    if (LineStartsWith(line, zrv::kGroup) || ++read >= 50)
      return false;
  }
  if (!ReadLine(line) || !DetectSeparator(line, QStringLiteral("DATABASEID")))
    return false;
  ParseColumnNames(line);
  ParseDateColumns(line);
  if (!ReadLine(line) || MarkerKind(line) != 0)
    return false;
  ParseRowValues(line);
  if (values_.size() < 2)
    return false;
  // Key and name are taken by position, as the first two values of the row. The quoted forms are
  // kept too, because OpenBackup looks up the exact text by them.
  SourceDatabaseID = UnquoteValue(values_[0]);
  SourceName = UnquoteValue(values_[1]);
  sourceKey_ = values_[0];
  sourceNameRaw_ = values_[1];
  return true;
}

// Counts the rows of each section. Sections must come in file order, the
// first seven all present, and the end marker must close the file: a file
// cut off, with a section dropped or repeated, is not a backup to restore.
kClassFileImport::ScanResult kClassFileImport::ScanSections()
{
  if (!fileOpen_ || !file_.RewindForReading())
    return ScanResult::Invalid;
  int counter = 0;
  int kind = 0;
  int lines = 0;
  QString line;
  // Set in advance for the case in which the loop runs out of lines; the other refusals overwrite
  // it.
  refusal_ = QStringLiteral("O arquivo termina antes do marcador de fim: está incompleto (cortado).");
  while (ReadLine(line)) {
    if (IsShortLine(line))
      continue;
    // Only a line that is a version line: a text value quoting one is data.
    if (LineStartsWith(line, zrv::kVersionMarker)) {
      ReadVersionLine(line, FileVersion);
      VersionCompatible = IsVersionCompatible(FileVersion);
      if (!VersionCompatible)
        return ScanResult::Version;
      continue;
    }
    const int marker = MarkerKind(line);
    if (marker == 0) {
      ++counter;
      if (++lines % 101 == 0) {
        ShowFileCount(kind - 1, counter);
        PumpRepaints();
      }
      continue;
    }
    if (kind > 0) {
      // The heading line was counted as well, so 13 lines mean 12 rows; an empty section gives 0,
      // not -1.
      FileCounts[size_t(kind - 1)] = std::max(0, counter - 1);
      ShowFileCount(kind - 1, FileCounts[size_t(kind - 1)]);
    }
    if (marker == 9) {
      // The eighth section may be absent, but a file that ends after section 5 is refused with the
      // name of section 6.
      if (kind < 7) {
        refusal_ = QStringLiteral("Falta a seção de %1.").arg(SectionSubject(kind + 1));
        return ScanResult::Invalid;
      }
      SectionKind = 9;
      // What follows the end: the exact texts, or nothing.
      QString why;
      if (!exact_.ReadAfterEnd([this](QString &l) { return ReadLine(l); }, why)) {
        refusal_ = why;
        return ScanResult::Invalid;
      }
      if (file_.LineTooLong) {
        refusal_ = QStringLiteral("Linha longa demais no arquivo.");
        return ScanResult::Invalid;
      }
      return ScanResult::Ok;
    }
    if (marker != kind + 1) {
      // After section 3, marker 5 means that section 4 is missing, while marker 3 or 2 means a
      // repeated section or a wrong order.
      refusal_ = marker > kind + 1
                     ? QStringLiteral("Falta a seção de %1.").arg(SectionSubject(kind + 1))
                     : QStringLiteral("A seção de %1 está repetida ou fora de ordem.").arg(SectionSubject(marker));
      return ScanResult::Invalid;
    }
    kind = marker;
    // The groups section has one further line that is no row, so it starts one lower: that line,
    // the heading and 4 rows bring the counter to 5, and the count to 4.
    counter = marker == 2 ? -1 : 0;
  }
  return ScanResult::Invalid;
}

bool kClassFileImport::OpenBackup(const QString &path)
{
  VersionCompatible = true;
  CloseBackup();
  steadyDays_.clear();
  kHourglassGuard hourglass;
  fileOpen_ = file_.OpenForReading(path);
  if (!fileOpen_)
    return false;
  const auto refuse = [this] {
    ClearFileCounts();
    fileOpen_ = false;
    file_.Close();
    MsgShowError(QStringLiteral(" ") + QString::fromUtf8(kInvalidFile) + QStringLiteral(" \r\n \r\n ") + refusal_ +
                 u' ');
    return false;
  };
  // ReadSourceProject gives no reason of its own when it fails, so the text must be in place
  // before the call.
  refusal_ = QStringLiteral("O arquivo não é um backup de projeto do ZORV: falta a seção de projeto no seu início.");
  if (!ReadSourceProject())
    return refuse();
  ClearFileCounts();
  switch (ScanSections()) {
    case ScanResult::Ok:
      if (const auto *entries = exact_.Find(1, sourceKey_))
        for (const kExactTexts::Entry &e : *entries)
          if (e.column.compare(u"Name", Qt::CaseInsensitive) == 0 && kExactTexts::RowHolds(sourceNameRaw_, e.text))
            SourceName = e.text;
      exact_.ResetUse();
      refusal_ = QStringLiteral("O arquivo não pôde ser lido de novo.");
      // The scan left the file at its end, and a restore has to read from the start. If rewinding
      // fails, the reason just set is shown and the file is closed.
      return file_.RewindForReading() || refuse();
    case ScanResult::Version:
      ClearFileCounts();
      MsgShowError(VersionMessage(FileVersion));
      return false;
    case ScanResult::Invalid:
      break;
  }
  return refuse();
}

bool kClassFileImport::CloseBackup()
{
  // OpenBackup calls this before each opening, so it has to work with no file open. The source key
  // and name are not cleared here; ReadSourceProject sets them anew.
  ClearFileCounts();
  exact_.Clear();
  file_.Close();
  fileOpen_ = false;
  return true;
}
