/*
 * Reads a project workbook into memory in two passes and reports the outcome in labels, a status
 * line and message boxes. ReadWorkbook drives it: old records are cleared, the file is opened, the
 * project sheet yields the project, groups and models, and only if that passes does the models
 * sheet yield blocks and objects. Cell reads go to whichever sheet FindWorksheet selected last, so
 * each pass selects its sheet first. Rows with data beyond the point where a pass stopped are
 * named rather than dropped silently. A read that fails leaves no records behind, only the results
 * on the labels and the text of the status line.
 */
#include "kclasszorvimporter.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>

#include "maintenancehost.h"
#include "projectimporthost.h"
#include "repaintpump.h"
#include "workbookxlsx.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

// Row limits of the two sheets and the run of empty rows that ends a pass.
constexpr int kFirstRow = 3;
constexpr int kLastProjectRow = kClassZorvImporter::LastProjectRow;
constexpr int kLastModelsRow = kClassZorvImporter::LastModelsRow;
constexpr int kEmptyRowsEnd = 15;

const kClassZorvImporter::Heading kProjectHeadings[] = {
    {"PROJECT NAME", "NOME DO PROJETO"},
    {"GROUP NAME", "NOME DO GRUPO"},
    {"MODEL NAME (LEVEL 1)", "NOME DO MODELO (NÍVEL 1)"},
    {"MODEL TYPE", "TIPO DE MODELO"}};
// Columns B, C, then H to K; D to G are the deeper levels' and hold any heading.
const kClassZorvImporter::Heading kModelHeadings[] = {
    {"MODEL NAME (LEVEL 1)", "NOME DO MODELO (NÍVEL 1)"},
    {"OBJECT NAME AND LEVEL", "NOME E NÍVEL DO OBJETO"},
    {"OBJECT TYPE", "TIPO DE OBJETO"},
    {"DESCRIPTION", "DESCRIÇÃO"},
    {"IDENTIFIER", "IDENTIFICADOR"},
    {"OBJECT SUBLEVEL", "SUBNÍVEL DO OBJETO"}};
// Runs parallel to kModelHeadings: entry i is the column where heading i must stand, so the two
// lists change together.
constexpr int kModelHeadingColumns[] = {2, 3, 8, 9, 10, 11};

using zorvtext::U;

const QString kOpenTitle = U("ERRO AO TENTAR ABRIR ARQUIVO MS-EXCEL\r\n");
const QString kApproved = QStringLiteral("Aprovada");
const QString kRefused = QStringLiteral("Reprovada");

// "Planilha Projeto, linha 3, célula B3:" for the cell at fault.
QString CellAt(const QString &sheet, int column, int row)
{
  // Turns the column number into one letter, so column 2 and row 3 give "B3". It works for columns
  // 1 to 26 only; the sheets are used up to column 11.
  const QString cell = QChar(u'A' + (column - 1)) + QString::number(row);
  return U("Planilha ") + sheet + U(", linha ") + QString::number(row) + U(", célula ") + cell + QLatin1Char(':');
}

void SetText(QLabel *label, const QString &text)
{
  // A label that was not bound is skipped, so the read also works without a full set of controls.
  if (label)
    label->setText(text);
}

}  // namespace

// Holds the hook in a function-local static, so one hook serves all importers in the process. The
// reference lets callers both read and replace it.
std::function<void(int)> &kClassZorvImporter::ObjectWrittenHook()
{
  static std::function<void(int)> hook;
  return hook;
}

void kClassZorvImporter::SetObjectWrittenHookForTests(std::function<void(int)> hook)
{
  ObjectWrittenHook() = std::move(hook);
}

kClassZorvImporter::kClassZorvImporter()
{
  // The row objects share the importer's single names_ through a pointer, so a name scope seen by
  // one is seen by the others.
  for (kClassZorvShared *row :
       std::initializer_list<kClassZorvShared *>{&zProject_, &zGroup_, &zModel_, &zObject_, &zObjOcc_})
    row->NameScopes = &names_;
  zProject_.Reset();
  zGroup_.Reset();
  zModel_.Reset();
  zObject_.Reset();
  zObjOcc_.Reset();
  // The importer shows its own boxes; the workbook layer only says why.
  excel_.SetOpenFailureMessages(false);
}

kClassZorvImporter::~kClassZorvImporter() = default;

void kClassZorvImporter::BindTargets(kMaintenanceSession *session, kMaintenanceExplorer *explorer,
                                     kProjectImportHost *host, QLabel *statusPanel)
{
  session_ = session;
  explorer_ = explorer;
  host_ = host;
  statusPanel_ = statusPanel;
}

void kClassZorvImporter::BindReadResultControls(QLabel *projectSheet, QLabel *modelsSheet, QLabel *groups,
                                                QLabel *models, QLabel *objects)
{
  // The order matters: ShowProjectSheetResult writes to entries 0, 2 and 3, and
  // ShowModelsSheetResult to entries 1 and 4.
  readControls_ = {projectSheet, modelsSheet, groups, models, objects};
}

void kClassZorvImporter::BindSummaryControls(QLabel *projectName, QLabel *groups, QLabel *models, QLabel *objects,
                                             QLabel *occurrences, QLabel *connections)
{
  summaryControls_ = {projectName, groups, models, objects, occurrences, connections};
}

// Hands the session's auxiliary query and the user and machine names to the importer and its row
// objects. Call it after BindTargets: it takes the session from there, and without one the query
// and the methodology are bound as null.
void kClassZorvImporter::BindSession(const QString &userName, const QString &machineName)
{
  kAdoQuery *query = session_ ? &session_->AuxQuery() : nullptr;
  Bind(query, machineName, userName);
  for (kClassZorvShared *row :
       std::initializer_list<kClassZorvShared *>{&zProject_, &zGroup_, &zModel_, &zObject_, &zObjOcc_})
    row->Bind(query, machineName, userName);
  zObject_.Methodology = session_ ? session_->Methodology() : nullptr;
}

void kClassZorvImporter::Pump()
{
  // Repaints only, and not for every row of a long run.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Skips the repaint when less than 40 ms have passed since the last one, which caps it at about
  // 25 a second however fast rows are read.
  if (now - lastPump_ < 40)
    return;
  lastPump_ = now;
  PumpRepaints();
}

void kClassZorvImporter::ShowStatus(const QString &text)
{
  if (!statusPanel_)
    return;
  statusPanel_->setText(QStringLiteral("  ") + CleanText(text));
  Pump();
}

// Brings the records back to the state before any read, including the default sheet names and a
// project id of "0". The labels are left alone, so a failed read can drop its records and still
// show its result.
void kClassZorvImporter::ClearRecords()
{
  project_ = SProjectData();
  groups_.clear();
  models_.clear();
  objects_.clear();
  blocks_.clear();
  typelessModels_.clear();
  readProjects_ = 0;
  unreadRows_.clear();
  namedRows_.clear();
  namedWhy_.clear();
  namedByTheRead_ = 0;
  sheetNames_[0] = QStringLiteral("Projeto");
  sheetNames_[1] = QStringLiteral("Modelos");
  created_ = Counters();
  projectId_ = QStringLiteral("0");
}

void kClassZorvImporter::NameRow(NamedSheet sheet, int row, NamedKind kind, const QString &text, NamedWhy why)
{
  SNamedRow named;
  named.sheet = sheet;
  named.row = row;
  named.kind = kind;
  named.text = text;
  // namedRows_ and namedWhy_ are parallel lists: entry i of one explains entry i of the other. Add
  // to both here and clear both together.
  namedRows_.push_back(named);
  namedWhy_.push_back(why);
}

void kClassZorvImporter::ResetResults()
{
  readPassed_ = false;
  ClearReadResult();
  ClearImportSummary();
}

void kClassZorvImporter::ClearReadResult()
{
  for (QLabel *label : readControls_)
    SetText(label, QString());
}

void kClassZorvImporter::ShowProjectSheetResult(bool passed)
{
  // Counts are shown only for a sheet that passed; a refused sheet gets blank count labels.
  SetText(readControls_[0], passed ? kApproved : kRefused);
  SetText(readControls_[2], passed ? QString::number(groups_.size()) : QString());
  SetText(readControls_[3], passed ? QString::number(models_.size()) : QString());
}

void kClassZorvImporter::ShowModelsSheetResult(bool passed)
{
  SetText(readControls_[1], passed ? kApproved : kRefused);
  SetText(readControls_[4], passed ? QString::number(objects_.size()) : QString());
}

// Returns true only if both sheets pass. The result labels are filled before the records can be
// cleared, because their counts come from the lists. If the project sheet fails, the models sheet
// is not read and its label stays blank; if the file does not open, both show as refused.
bool kClassZorvImporter::ReadWorkbook(const QString &path)
{
  ClearRecords();
  ResetResults();
  bool projectPassed = false, modelsPassed = false;
  if (OpenWorkbook(path)) {
    projectPassed = ReadProjectSheet();
    ShowProjectSheetResult(projectPassed);
    if (projectPassed) {
      modelsPassed = ReadModelsSheet();
      ShowModelsSheetResult(modelsPassed);
    }
    CloseWorkbook();
  } else {
    ShowProjectSheetResult(false);
    ShowModelsSheetResult(false);
  }
  // The number of objects is not tested, so a models sheet with valid headings and no objects
  // still passes.
  readPassed_ = projectPassed && modelsPassed && readProjects_ == 1 && !groups_.empty();
  // Drops what a half-finished read gathered, for instance the groups and models of a project
  // sheet whose models sheet then failed. The named rows go too, so the lines built below are
  // empty after a failure.
  if (!readPassed_)
    ClearRecords();
  // Marks how many named rows came from the read, so that rows added to the list later can be told
  // apart from them.
  namedByTheRead_ = namedRows_.size();
  for (const auto &[lead, rows] : RowsOfKind(NamedKind::NotRead))
    unreadRows_ << RowsLine(lead, rows, 2);
  return readPassed_;
}

// Only the two sheets' columns up to K are used, to their last rows and, to
// name what lies below, as far as the sheets go: a workbook holding more
// than that can use is refused before it fills the memory or takes more
// than a few seconds.
kXlsxReadScope kClassZorvImporter::ReadScope()
{
  kXlsxReadScope scope;
  scope.readsSheet = [](const QString &name) {
    // Keep these names in step with the ones ReadProjectSheet and ReadModelsSheet look for. Case
    // is ignored here as it is in FindWorksheet.
    for (const char *sheet : {"Projeto", "Project", "Modelos", "Models"})
      if (TextsEqualNoCase(name, QLatin1String(sheet)))
        return true;
    return false;
  };
  scope.lastColumn = 11;
  scope.emptyCells = false;
  scope.maxCells = 256 * 1024;
  scope.maxPartBytes = qint64(32) * 1024 * 1024;
  scope.maxReadBytes = qint64(48) * 1024 * 1024;
  return scope;
}

// Shows its own box on failure and returns false. ReadWorkbook calls CloseWorkbook only after a
// successful open, so the application started here must also be quit here when the file is
// refused.
bool kClassZorvImporter::OpenWorkbook(const QString &path)
{
  if (!QFileInfo(path).isFile()) {
    MsgShowError(kOpenTitle + U("Arquivo MS-Excel não encontrado") + QStringLiteral(":\r\n") + path);
    return false;
  }
  excelStarted_ = excel_.StartApplication(false) != 0;
  if (!excelStarted_) {
    MsgShowError(kOpenTitle + U("Não foi possível abrir o aplicativo MS-Excel"));
    return false;
  }
  QString why;
  // The 97-2003 format is no package this program reads, whatever it holds.
  if (QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
    why = U("O formato MS-Excel 97-2003 (.xls) não pode ser lido; salve a planilha como .xlsx.");
  else if (!excel_.OpenWorkbook(path, ReadScope()))
    why = excel_.LastError();
  if (!why.isEmpty()) {
    MsgShowError(kOpenTitle + U("Erro ao tentar abrir arquivo MS-Excel") + QStringLiteral(":\r\n") + path +
                 QStringLiteral("\r\n") + why);
    excel_.QuitApplication();
    excelStarted_ = false;
    return false;
  }
  return true;
}

void kClassZorvImporter::CloseWorkbook()
{
  // The flag makes a second call, or a call after a failed open, do nothing.
  if (!excelStarted_)
    return;
  excel_.CloseWorkbook();
  excel_.QuitApplication();
  excelStarted_ = false;
}

// Looks a sheet up by name without regard to case and selects it, which decides where ReadCell
// reads from then on. The index counts from 1 and is -1 when no sheet matches; the selection is
// then unchanged.
bool kClassZorvImporter::FindWorksheet(const QString &name, int &index)
{
  const int count = excel_.GetWorksheetCount();
  for (int i = 1; i <= count; ++i) {
    QString sheet;
    if (excel_.GetWorksheetName(i, sheet) && TextsEqualNoCase(sheet, name)) {
      index = i;
      excel_.SelectWorksheet(i);
      return true;
    }
  }
  index = -1;
  return false;
}

QString kClassZorvImporter::ReadCell(int column, int row)
{
  // An error value (#N/A, #REF! ...) holds no name.
  bool error = false;
  const QString text = excel_.GetCellTextAt(column, row, error);
  return error ? QString() : StrTrim(text);
}

bool kClassZorvImporter::ReadNameCell(int column, int row, QString &name)
{
  // The name is filled in even when it is too short, so callers must go by the return value and
  // not by whether the text is empty.
  name = ReadCell(column, row);
  return CharacterCount(name) >= 3;
}

bool kClassZorvImporter::IsValidTypeCode(int code)
{
  return code >= 1 && code <= 255;
}

// Reads a code from the first three characters and ignores the rest, so "020 - X" gives 20. "20"
// is too short and returns shortResult with code 0; "000" and "300" fail because they lie outside
// 1 to 255. The code is 0 whenever no valid one was read, which lets callers ignore the return
// value.
bool kClassZorvImporter::ParseTypeCode(const QString &text, std::uint8_t &code, bool shortResult)
{
  code = 0;
  if (CharacterCount(text) < 3)
    return shortResult;
  // Decimal digits only: a code is never hexadecimal.
  int value = 0;
  for (int i = 0; i < 3; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
  }
  if (!IsValidTypeCode(value))
    return false;
  // Narrowing is done only after the range check; three digits can reach 999, which would not fit
  // in eight bits.
  code = std::uint8_t(value);
  return true;
}

void kClassZorvImporter::AddGroup(const QString &projectName, const QString &groupName, int row)
{
  // A group name that comes up again keeps its first entry and row. The comparison is exact, so
  // names that differ only in case are separate groups.
  for (const SGroupData &g : groups_)
    if (g.Name == groupName)
      return;
  SGroupData g;
  g.Name = groupName;
  g.ProjectName = projectName;
  g.Row = row;
  g.CellName = groupName;
  groups_.push_back(g);
}

void kClassZorvImporter::AddModel(const QString &groupName, const QString &modelName, const QString &typeText,
                                  int row)
{
  if (groupName.isEmpty() || modelName.isEmpty())
    return;
  std::uint8_t type = 0;
  // A model without a valid type code is left out of models_, but the read goes on. Its objects on
  // the other sheet are still read, since that pass does not look at models_.
  if (!ParseTypeCode(typeText, type, false) || type == 0) {
    // Not read, but named at the end of the import.
    typelessModels_.emplace_back(row, modelName);
    return;
  }
  SModelData m;
  m.Name = modelName;
  m.ModelType = type;
  m.GroupName = groupName;
  m.GroupCellName = groupName;
  m.Row = row;
  m.CellName = modelName;
  models_.push_back(m);
  ShowStatus(QStringLiteral("Lendo dados do modelo ") + QString::number(models_.size()));
}

// A level may go at most one deeper than the one before, but may go back up by any amount: after
// level 2, levels 1, 2 and 3 are valid and 4 is not. A negative lastLevel means no object has been
// read yet, and then only level 1 will do.
bool kClassZorvImporter::IsValidLevelStep(int level, int lastLevel)
{
  if (lastLevel < 0)
    return level == 1;
  return level == 1 || level <= lastLevel + 1;
}

bool kClassZorvImporter::CheckHeading(int column, const Heading &heading, const QString &sheet)
{
  // Headings stand in row 2, right above the first data row. Either language is accepted, heading
  // by heading, so a sheet may mix them.
  const QString text = ReadCell(column, 2);
  if (TextsEqualNoCase(text, U(heading.english)) || TextsEqualNoCase(text, U(heading.portuguese)))
    return true;
  MsgShowError(U("COLUNA OBRIGATÓRIA NÃO LOCALIZADA\r\n") + CellAt(sheet, column, 2) + QStringLiteral("\r\n") +
               U("Deve existir nesta célula o título ") + U(heading.english) + U(" ou ") + U(heading.portuguese) +
               (text.isEmpty() ? U("; a célula está vazia.") : U("; a célula contém \"") + Excerpt(text) + U("\".")));
  return false;
}

bool kClassZorvImporter::ReadProjectSheet()
{
  int index = -1;
  if (!FindWorksheet(QStringLiteral("Projeto"), index) && !FindWorksheet(QStringLiteral("Project"), index)) {
    MsgShowError(U("ESTRUTURA DO ARQUIVO MS-EXCEL INVÁLIDA\r\n") +
                 U("O arquivo deve possuir uma planilha chamada Projeto ou Project."));
    return false;
  }
  // The sheet as the workbook names it.
  QString sheet;
  if (!excel_.GetWorksheetName(index, sheet) || sheet.isEmpty())
    sheet = QStringLiteral("Projeto");
  sheetNames_[0] = sheet;
  for (int i = 0; i < 4; ++i)
    if (!CheckHeading(2 + i, kProjectHeadings[i], sheet))
      return false;
  const QString empty = U("CÉLULA OBRIGATÓRIA NÃO PREENCHIDA\r\n");
  // The project name is taken from B3 alone; column B is not read further down.
  project_.Name = ReadCell(2, 3);
  project_.CellName = project_.Name;
  if (project_.Name.isEmpty()) {
    MsgShowError(empty + CellAt(sheet, 2, 3) + U("\r\nNOME DO PROJETO não preenchido."));
    return false;
  }
  readProjects_ = 1;
  // Groups and models in one pass, so both end at the same row: the row
  // after 15 rows in a row that hold neither a group nor a model. The
  // models of a group fill rows of their own, so they never end its data.
  QString current = QStringLiteral("0");
  // row is declared outside the loop because its final value, the first row not read, is where
  // NameUnreadRows starts. With the last data in row 10, rows 11 to 25 are the fifteen empty ones
  // and row ends at 26.
  int without = 0, row = kFirstRow;
  for (; row <= kLastProjectRow && without < kEmptyRowsEnd; ++row) {
    QString group, model;
    const RowKind kind = ProjectRowKind(row, group, model);
    // A "0" in C names no group, and the models below it have none.
    if (!group.isEmpty())
      current = group;
    if (kind == RowKind::Group)
      AddGroup(project_.Name, group, row);
    else if (kind == RowKind::Model)
      AddModel(current, model, ReadCell(5, row), row);
    without = kind == RowKind::Neither ? without + 1 : 0;
  }
  // The pass stopped at the last row it may read, or at the end of the data.
  NameUnreadRows(NamedSheet::Project, row, without < kEmptyRowsEnd);
  if (groups_.empty()) {
    MsgShowError(empty + CellAt(sheet, 3, kFirstRow) +
                 U("\r\nNOME DO GRUPO não preenchido: a coluna C não tem nenhum grupo a partir desta linha."));
    return false;
  }
  return true;
}

// Classifies a row by column C first, then D. A "0" in C counts as neither kind, even with a model
// in D, so such rows add to the run that ends the pass; the "0" is still returned in group,
// because the caller needs it to end the current group.
kClassZorvImporter::RowKind kClassZorvImporter::ProjectRowKind(int row, QString &group, QString &model)
{
  group = ReadCell(3, row);
  model.clear();
  if (!group.isEmpty())
    return group == QLatin1String("0") ? RowKind::Neither : RowKind::Group;
  // A group row holds no model.
  model = ReadCell(4, row);
  return model.isEmpty() ? RowKind::Neither : RowKind::Model;
}

// Lists the rows from the given one on that hold data the pass did not reach, with the reason: the
// row limit, or lying below the run of empty rows. It must run while the sheet is still selected
// and the workbook open, since it uses the current sheet and reads its cells.
void kClassZorvImporter::NameUnreadRows(NamedSheet sheet, int row, bool pastTheLimit)
{
  // Only the rows the sheet holds, however far it goes.
  const kWorkbook *book = excel_.Workbook();
  // The current sheet is counted from 1, while the workbook's list of sheets starts at 0.
  const int index = excel_.CurrentSheet() - 1;
  if (!book || index < 0 || size_t(index) >= book->sheets.size())
    return;
  const auto &rows = book->sheets[size_t(index)].rows;
  const NamedWhy why = pastTheLimit ? NamedWhy::PastTheLimit : NamedWhy::BelowTheEnd;
  // The rows are keyed by row number, so this visits only the stored ones and skips gaps, however
  // large the numbers are.
  for (auto it = rows.lower_bound(row); it != rows.end(); ++it) {
    QString name, model;
    int level = 0;
    RowKind kind;
    if (sheet == NamedSheet::Project) {
      kind = ProjectRowKind(it->first, name, model);
      if (kind == RowKind::Model)
        name = model;
    } else {
      kind = ModelsRowKind(it->first, name, level);
    }
    if (kind != RowKind::Neither)
      NameRow(sheet, it->first, NamedKind::NotRead, name, why);
  }
}

// Decides between model and object with the same rule for the pass and for the unread rows. Names
// need at least three characters, so shorter text does not count. When the result is Neither, name
// holds whatever was read last and must not be used.
kClassZorvImporter::RowKind kClassZorvImporter::ModelsRowKind(int row, QString &name, int &level)
{
  level = 0;
  // A model row holds no object.
  if (ReadNameCell(2, row, name))
    return RowKind::Model;
  // Columns C to G stand for levels 1 to 5, so a name in E gives level 3. The leftmost column with
  // a long enough name wins and the others are ignored.
  for (int column = 3; column <= 7 && level == 0; ++column)
    if (ReadNameCell(column, row, name))
      level = column - 2;
  return level == 0 ? RowKind::Neither : RowKind::Object;
}

bool kClassZorvImporter::ReadModelsSheet()
{
  int index = -1;
  if (!FindWorksheet(QStringLiteral("Modelos"), index) && !FindWorksheet(QStringLiteral("Models"), index)) {
    MsgShowError(U("ESTRUTURA DO ARQUIVO MS-EXCEL INVÁLIDA\r\n") +
                 U("O arquivo deve possuir uma planilha chamada Modelos ou Models."));
    return false;
  }
  QString sheet;
  if (!excel_.GetWorksheetName(index, sheet) || sheet.isEmpty())
    sheet = QStringLiteral("Modelos");
  sheetNames_[1] = sheet;
  for (int i = 0; i < 6; ++i)
    if (!CheckHeading(kModelHeadingColumns[i], kModelHeadings[i], sheet))
      return false;
  QString model;
  // lastLevel starts at -1 so that the first object is held to level 1. blockRow stays 0, and
  // model empty, for objects that come before any model row.
  int lastLevel = -1, without = 0, row = kFirstRow, blockRow = 0;
  for (; row <= kLastModelsRow && without < kEmptyRowsEnd; ++row) {
    // Opens a block: the objects that follow take its name and row until the next block starts.
    const auto startBlock = [&](const QString &name, bool tooShort) {
      model = name;
      blockRow = row;
      SBlockData block;
      block.Row = row;
      block.Name = name;
      block.CellName = name;
      block.TooShort = tooShort;
      blocks_.push_back(block);
    };
    QString name;
    int level = 0;
    if (ModelsRowKind(row, name, level) == RowKind::Model) {
      startBlock(name, false);
      continue;
    }
    // A model name too short to start a block still ends the block above:
    // the rows under it, and an object on its own row, have no model.
    const QString shortName = ReadCell(2, row);
    if (!shortName.isEmpty())
      startBlock(shortName, true);
    // A row with only a short model name has started a block and is not counted as empty; a row
    // with neither name adds to the run.
    if (level == 0) {
      if (shortName.isEmpty())
        ++without;
      continue;
    }
    // The result is ignored on purpose of the fallback value: an object whose type cannot be read
    // is kept with type 0, unlike a model, which is left out.
    std::uint8_t type = 0;
    ParseTypeCode(ReadCell(8, row), type, false);
    // One bad level step fails the whole sheet, and ReadWorkbook then discards the objects already
    // read.
    if (!IsValidLevelStep(level, lastLevel)) {
      // The status line gives way to the read's outcome: the box stays.
      const QString why =
          lastLevel < 0 ? U("o primeiro objeto deve ser de nível 1 (coluna C), mas é de nível %1.").arg(level)
                        : U("um objeto de nível %1 não pode seguir um de nível %2.").arg(level).arg(lastLevel);
      const QString text = U("CONSISTÊNCIA NO PREENCHIMENTO DE DADOS\r\n") + CellAt(sheet, level + 2, row) +
                           U("\r\nSequência de níveis inconsistente: ") + why +
                           U("\r\nFavor verificar dados da linha ") + QString::number(row) + QLatin1Char('.');
      ShowStatus(text);
      MsgShowError(text);
      return false;
    }
    // Of the rows in this pass, only an object row sets the count back to 0; a model row leaves it
    // as it was.
    without = 0;
    std::uint8_t detail = 0;
    ParseTypeCode(ReadCell(11, row), detail, false);
    SObjectData o;
    o.ModelName = model;
    o.Name = name;
    o.Level = level;
    o.ObjectType = type;
    o.DetailModelType = detail;
    o.Identifier = ReadCell(10, row);
    o.Description = ReadCell(9, row);
    o.Row = row;
    // Ties the object to its block by row, which keeps two blocks with the same model name apart.
    o.BlockRow = blockRow;
    o.CellName = name;
    objects_.push_back(o);
    lastLevel = level;
    ShowStatus(QStringLiteral("Lendo dados do objeto ") + QString::number(objects_.size()));
  }
  NameUnreadRows(NamedSheet::Models, row, without < kEmptyRowsEnd);
  // Pool and lane codes name an object of type 20 with its occurrence type.
  for (SObjectData &o : objects_) {
    // Splits the code from the sheet into an object type and an occurrence type. Code 145 becomes
    // type 20 with occurrence 146, and 5 becomes type 10 with occurrence 5; other codes, including
    // 0 for an unread type, are copied to both. Code that runs after this sees the changed type,
    // not the one in the cell.
    switch (o.ObjectType) {
      case 5: o.ObjectType = 10; o.OccurrenceType = 5; break;
      case 145: case 146: o.ObjectType = 20; o.OccurrenceType = 146; break;
      case 147: case 148: o.ObjectType = 20; o.OccurrenceType = 148; break;
      default: o.OccurrenceType = o.ObjectType; break;
    }
  }
  return true;
}
