/*
 * Sets up the Word export dialog and prepares the data of its document. The constructor fills the
 * sort table, builds the option boxes and then the sort list, in that order, since each step uses
 * the one before. BuildModelQuery turns the selected sort entry into the model list, and
 * ObjectQuerySql gives the objects of one model. PropertyColumns is the shared key to the object
 * data: its order fixes the query's columns, the captions and the lines made by
 * FormatObjectProperties. ViewCreatedFile opens the finished document.
 */
#include "formexportword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include "kclassmethodology.h"
#include "kclassmsword.h"
#include "kdbmidas_functions.h"
#include "kzorv_functions.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "modelpicturehost.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_messages.h"

namespace {

const QString kGroupKey = QStringLiteral("GRP.Name");
const QString kNameKey = QStringLiteral("MOL.Name");
const QString kLevelKey = QStringLiteral("MOL.ModelLevel");
const QString kTypeKey = QStringLiteral("MOL.ModelType");

// The 17 criteria, each of three keys: 0 group, 1 name, 2 level, 3 type.
constexpr int kCriteria[TfrmExportWord::kSortCriteria][3] = {
    {0, 2, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {0, 3, 2}, {1, 0, 3}, {1, 0, 2}, {1, 2, 0}, {1, 2, 3},
    {2, 0, 1}, {2, 1, 0}, {2, 3, 1}, {3, 0, 1}, {3, 1, 0}, {3, 1, 2}, {3, 2, 0}, {3, 2, 1}};

// Maps the key numbers of kCriteria to SQL columns; k must be 0 to 3, as nothing checks it. The
// first criterion {0, 2, 1} becomes GRP.Name, MOL.ModelLevel, MOL.Name.
const QString &KeyExpression(int k)
{
  static const QString keys[4] = {kGroupKey, kNameKey, kLevelKey, kTypeKey};
  return keys[k];
}

// Compares with the SQL text itself, so a key added to KeyExpression needs its own case here or it
// is shown as "Tipo".
QString KeyCaption(const QString &key)
{
  if (key == kGroupKey)
    return QStringLiteral("Grupo");
  if (key == kNameKey)
    return QStringLiteral("Nome do Modelo");
  if (key == kLevelKey)
    return QStringLiteral("Nível");
  return QStringLiteral("Tipo");
}

// Entry i is the caption of PropertyColumns()[i], for the 46 columns before the free fields.
// Inserting or moving a column there without the same change here puts wrong captions on the
// values after it.
const char *const kFixedCaptionTexts[TfrmExportWord::kFixedCaptions] = {
    "Descrição",           "Nome completo",         "Exemplo",
    "Autor da informação", "Pessoa responsável",    "Arquivo do Link # 1",
    "Título do Link # 1",  "Parâmetros do Link # 1", "Arquivo do Link # 2",
    "Título do Link # 2",  "Parâmetros do Link # 2", "Arquivo do Link # 3",
    "Título do Link # 3",  "Parâmetros do Link # 3", "Nome do sistema",
    "Título do sistema",   "Versão do sistema",     "Palavras-chave",
    "Frequência de execução", "Volume de execução", "Valor do KPI # 1",
    "Unidade do KPI # 1",  "Descrição do KPI # 1",  "Valor do KPI # 2",
    "Unidade do KPI # 2",  "Descrição do KPI # 2",  "Valor do KPI # 3",
    "Unidade do KPI # 3",  "Descrição do KPI # 3",  "Valor do KPI # 4",
    "Unidade do KPI # 4",  "Descrição do KPI # 4",  "Tempo de espera",
    "Tempo de orientação", "Tempo de processamento", "Duração total",
    "Custo de material",   "Custo de pessoal",      "Custo operacional",
    "Custo de energia",    "Custo indireto",        "Custo de depreciação",
    "Custo financeiro",    "Outros custos",         "Custo total",
    "Moeda"};

// Number columns: a stored 0 or 12.5000 reads as "0" or "12.5" on every
// database.
bool IsNumberColumn(const QString &column)
{
  // CostUnit holds a currency, not an amount, so it is the one exception among the columns with
  // these prefixes.
  for (const char *prefix : {"Frequency", "Volume", "Time", "Cost", "FreeValue"})
    if (column.startsWith(QLatin1String(prefix)))
      return column != QLatin1String("CostUnit");
  // Of the Bench columns only the values count: Bench1Value is a number, Bench1Unit and Bench1Desc
  // are text.
  return column.startsWith(QLatin1String("Bench")) && column.endsWith(QLatin1String("Value"));
}

}  // namespace

// Static, because the frame's constructor needs the result before this object's own members exist.
// masterFilter stays empty, so this dialog has no master choice.
kExportDialogKind TfrmExportWord::WordKind()
{
  kExportDialogKind s;
  const QString title = QStringLiteral(" CRIAR DOCUMENTAÇÃO MS-WORD ");
  s.title = QStringLiteral("Exportar documento Word");
  s.iniSection = QStringLiteral("Export.Word");
  s.defaultSubfolder = QStringLiteral("MS Word\\");
  s.helpTopic = 184;
  s.right = 19;
  s.extension = QStringLiteral("docx");
  s.saveFilter = QStringLiteral("Documento Word (*.docx)");
  s.saveCaption = QStringLiteral("Criar documento");
  s.openCaption = QStringLiteral("Visualizar documento");
  s.closeCaption = QStringLiteral("Retornar");
  s.defineTargetCaption = QStringLiteral("Definir arquivo a ser criado");
  s.stepTitle3 = QStringLiteral("DEFINIR DOCUMENTO");
  s.heading31 = QStringLiteral("ÍNDICE DO DOCUMENTO");
  s.heading41 = QStringLiteral("DOCUMENTO WORD");
  s.boxTitle = title;
  s.noSourceBox = title + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n exportar sem uma fonte ");
  s.stoppedBox = QStringLiteral(" Criação de documentação Word abortada ");
  s.finishedStatus = QStringLiteral(" Aderência e processos foram exportados para Word ");
  s.successBox = title + QStringLiteral("\r\n \r\n Documentação de Processos \r\n \r\n foi criada com sucesso ");
  s.noFileBox = title + QStringLiteral("\r\n \r\n Word não pôde \r\n \r\n abrir o documento \r\n \r\n ");
  s.statusAfterRun = QStringLiteral("  ");
  s.viewAfterFailedRun = true;
  s.clientSize = QSize(963, 514);
  return s;
}

TfrmExportWord::TfrmExportWord(kMaintenanceSession &session, kReportScopeHost *scopeHost,
                               kModelPictureHost &pictures, kOfficeWindowHost *window, QWidget *parent)
    : TfrmExportFrame(WordKind(), session.MainQuery().Connection(), scopeHost, window, parent),
      session_(session),
      pictures_(pictures),
      methodology_(session.Methodology())
{
  setObjectName(QStringLiteral("frmExportWord"));
  // The first index of sortKey_ is the position of the key within the sort, the second the
  // criterion; kCriteria has them the other way round.
  for (int c = 0; c < kSortCriteria; ++c)
    for (int k = 0; k < 3; ++k)
      sortKey_[k][c] = KeyExpression(kCriteria[c][k]);
  BuildOptions();
  FillSortOrders();
  // Called here, after BuildOptions, so that pnlPanel_32 exists and can be coloured. A virtual
  // call made during the frame's own constructor would not reach this class's PaintInnerPanels.
  ApplySkinColors(CurrentSkinDialogColors());
}

TfrmExportWord::~TfrmExportWord() = default;

void TfrmExportWord::BuildOptions()
{
  const int pw = pnlPanel_12->width();
  auto *txtOrdenation = new QLabel(QStringLiteral("Critério para ordenar modelos"), pnlPanel_12);
  txtOrdenation->setObjectName(QStringLiteral("txtOrdenation"));
  txtOrdenation->setGeometry(10, 112, pw - 20, 20);
  cboSortOrder = new QComboBox(pnlPanel_12);
  cboSortOrder->setObjectName(QStringLiteral("cboSortOrder"));
  cboSortOrder->setGeometry(10, 134, pw - 20, 26);
  cboSortOrder->setMaxVisibleItems(20);

  // Step 3: the sections, each with its bar, then the page format.
  pnlPanel_31->setGeometry(pnlPanel_31->x(), pnlPanel_31->y(), pnlPanel_31->width(), 256);
  // The table order is the order on screen. box refers to the member pointer itself, so the loop's
  // assignment sets the member. bar is a pointer to the member pointer because a section may have
  // none, which a null entry marks.
  const struct {
    QCheckBox *&box;
    const char *name;
    const char *caption;
    bool checked;
    QProgressBar **bar;
    const char *barName;
  } sections[] = {
      {ckbFrontpage, "ckbFrontpage", "Capa", true, &barFrontpage, "barFrontpage"},
      {ckbIndex, "ckbIndex", "Índice", false, &barIndex, "barIndex"},
      {ckbIntroduction, "ckbIntroduction", "Introdução", true, &barIntroduction, "barIntroduction"},
      {ckbModels, "ckbModels", "Imagem dos modelos", true, &barDiagrams, "barDiagrams"},
      {ckbModelHeader, "ckbModelHeader", "Cabeçalho", false, nullptr, nullptr},
      {ckbDescription, "ckbDescription", "Propriedades dos objetos", true, &barActivities, "barActivities"},
      {ckbConclusions, "ckbConclusions", "Conclusões do time", true, &barConclusions, "barConclusions"},
      {ckbAppendix, "ckbAppendix", "Apêndice", false, &barAppendix, "barAppendix"},
  };
  // Eight rows of 27 pixels start at 30: the last box begins at 219 and ends at 243, inside the
  // panel's height of 256. A ninth row would not fit without a taller panel.
  int y = 30;
  for (const auto &s : sections) {
    s.box = new QCheckBox(QString::fromUtf8(s.caption), pnlPanel_31);
    s.box->setObjectName(QString::fromLatin1(s.name));
    const int indent = s.bar ? 10 : 30;  // the header box sits under the pictures box
    // Whatever the indent, the box ends at pw - 52, four pixels before the bar, so a box and its
    // bar do not overlap.
    s.box->setGeometry(indent, y, pw - 52 - indent, 24);
    s.box->setChecked(s.checked);
    if (s.bar) {
      auto *bar = new QProgressBar(pnlPanel_31);
      bar->setObjectName(QString::fromLatin1(s.barName));
      bar->setGeometry(pw - 48, y + 7, 40, 10);
      bar->setTextVisible(false);
      bar->setRange(0, 100);
      // Bars stay hidden until ShowSectionProgress shows those of the ticked sections.
      bar->hide();
      *s.bar = bar;
    }
    y += 27;
  }

  pnlPanel_32 = new QFrame(pnlBlock[2]);
  pnlPanel_32->setObjectName(QStringLiteral("pnlPanel_32"));
  pnlPanel_32->setAutoFillBackground(true);
  // Depends on the height just given to pnlPanel_31; the new panel takes what is left of the block
  // below it.
  const int top32 = pnlPanel_31->y() + pnlPanel_31->height() + 4;
  pnlPanel_32->setGeometry(pnlPanel_31->x(), top32, pw, pnlBlock[2]->height() - top32 - 4);
  auto *txtPanel_32 = new QLabel(QStringLiteral("FORMATO DO DOCUMENTO"), pnlPanel_32);
  txtPanel_32->setObjectName(QStringLiteral("txtPanel_32"));
  txtPanel_32->setGeometry(8, 4, pw - 16, 22);
  QFont bold = txtPanel_32->font();
  bold.setBold(true);
  txtPanel_32->setFont(bold);
  auto *txtOrientation = new QLabel(QStringLiteral("Orientação das páginas"), pnlPanel_32);
  txtOrientation->setObjectName(QStringLiteral("txtOrientation"));
  txtOrientation->setGeometry(10, 34, pw - 20, 20);
  cboOrientation = new QComboBox(pnlPanel_32);
  cboOrientation->setObjectName(QStringLiteral("cboOrientation"));
  cboOrientation->setGeometry(10, 56, pw - 20, 26);
  cboOrientation->setMaxVisibleItems(20);
  cboOrientation->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
  cboOrientation->setCurrentIndex(1);
  // The header and rotate boxes only mean something with pictures.
  connect(ckbModels, &QCheckBox::toggled, this, [this](bool on) {
    // toggled fires only on a change; the start is right because ckbModels begins ticked and both
    // boxes enabled. Disabling a box leaves its tick, so code reading these two must also check
    // ckbModels.
    ckbModelHeader->setEnabled(on);
    ckbModelRotate->setEnabled(on);
  });
}

void TfrmExportWord::PaintInnerPanels(const QColor &color)
{
  // The panel is made by BuildOptions, so a call to paint before that has nothing to colour.
  if (pnlPanel_32)
    ControlSetBackground(pnlPanel_32, color);
}

bool TfrmExportWord::FillSortOrders()
{
  cboSortOrder->clear();
  // An entry's position in the list is its criterion number, which BuildModelQuery uses as an
  // index into sortKey_. The list must therefore stay complete and in this order.
  for (int c = 0; c < kSortCriteria; ++c)
    cboSortOrder->addItem(KeyCaption(sortKey_[0][c]) + QStringLiteral(", ") + KeyCaption(sortKey_[1][c]) +
                          QStringLiteral(", ") + KeyCaption(sortKey_[2][c]));
  cboSortOrder->setCurrentIndex(0);
  return true;
}

// Called with true at the start and false at the end of showing progress. Bars of unticked
// sections stay hidden but are set to zero too, so no old position remains. The maximum of a bar
// is left as SetSectionProgress last set it.
void TfrmExportWord::ShowSectionProgress(bool show)
{
  barExecution->setVisible(show);
  const std::pair<QProgressBar *, QCheckBox *> pairs[] = {
      {barFrontpage, ckbFrontpage},   {barIndex, ckbIndex},         {barIntroduction, ckbIntroduction},
      {barDiagrams, ckbModels},       {barActivities, ckbDescription}, {barConclusions, ckbConclusions},
      {barAppendix, ckbAppendix}};
  for (const auto &[bar, box] : pairs) {
    bar->setVisible(show && box->isChecked());
    if (show)
      bar->setValue(0);
  }
  if (show)
    barExecution->setValue(0);
}

void TfrmExportWord::SetSectionProgress(QProgressBar *bar, int position, int maximum)
{
  // Zero means the section has nothing to count. The bar is hidden because a QProgressBar with a
  // range of 0 to 0 would show a busy animation. A negative maximum keeps the current one and only
  // moves the position.
  if (maximum == 0) {
    bar->hide();
    return;
  }
  // The maximum has to come first, since QProgressBar ignores a value outside its range: on a bar
  // of 0 to 100, position 120 of 250 would be lost.
  if (maximum > 0)
    bar->setMaximum(maximum);
  bar->setValue(position);
}

// Returns false with sql untouched when the scope gives no usable condition. On success the values
// in binds match the placeholders of the condition, the only part of the text that takes bound
// values here.
bool TfrmExportWord::BuildModelQuery(QString &sql, QVariantList &binds)
{
  QString condition;
  binds.clear();
  if (!ReportScopeCondition(qryAux2, Scope(), QStringLiteral("MOL.ModelID"), condition, binds))
    return false;
  // currentIndex is -1 when nothing is selected; that and other values out of range use the first
  // criterion.
  int c = cboSortOrder->currentIndex();
  if (c < 0 || c >= kSortCriteria)
    c = 0;
  // Sort keys are column names, which a placeholder cannot stand for, so they are joined in from
  // the fixed table. Criterion 9, {2, 0, 1}, gives ORDER BY MOL.ModelLevel ASC, GRP.Name ASC,
  // MOL.Name ASC and then the id.
  sql = QStringLiteral("SELECT GRP.Name AS GroupName, MOL.Name AS ModelName, MOL.ModelIDParent, MOL.ModelID,"
                       " MOL.ModelLevel, MOL.ModelType FROM dbGroup GRP, dbModel MOL"
                       " WHERE GRP.GroupID = MOL.GroupID AND ") +
        condition + GetModelTypeFilter() + QStringLiteral(" ORDER BY ") + sortKey_[0][c] +
        QStringLiteral(" ASC, ") + sortKey_[1][c] + QStringLiteral(" ASC, ") + sortKey_[2][c] +
        // The id last: equal keys come in the same order on every database.
        QStringLiteral(" ASC, MOL.ModelID ASC");
  return true;
}

const QStringList &TfrmExportWord::PropertyColumns()
{
  // Built at the first call and shared by later ones; callers get a reference to the same list. It
  // has 106 entries: 46 with fixed captions, then 60 free fields. kPropertyCount must match, as
  // the loops and index checks rely on it.
  static const QStringList columns = [] {
    QStringList c{QStringLiteral("Description"), QStringLiteral("FullName"), QStringLiteral("Example"),
                  QStringLiteral("Author"), QStringLiteral("PersonResponsible")};
    for (int i = 1; i <= 3; ++i) {
      const QString n = QString::number(i);
      c << QStringLiteral("Link") + n << QStringLiteral("Link") + n + QStringLiteral("Title")
        << QStringLiteral("Link") + n + QStringLiteral("Parameter");
    }
    c << QStringLiteral("ExternSystem") << QStringLiteral("LNCTitle") << QStringLiteral("Release")
      << QStringLiteral("Keyword") << QStringLiteral("FrequencyMonthly") << QStringLiteral("VolumeValue");
    for (int i = 1; i <= 4; ++i) {
      const QString n = QStringLiteral("Bench") + QString::number(i);
      c << n + QStringLiteral("Value") << n + QStringLiteral("Unit") << n + QStringLiteral("Desc");
    }
    c << QStringLiteral("TimeWait") << QStringLiteral("TimeOrientation") << QStringLiteral("TimeProcessing")
      << QStringLiteral("TimeThroughput") << QStringLiteral("CostMaterial") << QStringLiteral("CostPersonnel")
      << QStringLiteral("CostOperating") << QStringLiteral("CostEnergy") << QStringLiteral("CostOverhead")
      << QStringLiteral("CostMaintenance") << QStringLiteral("CostFinancial") << QStringLiteral("CostOthers")
      << QStringLiteral("CostTotal") << QStringLiteral("CostUnit");
    // Numbers are padded to two digits to match the column names: series("FreeText", 1, 10) adds
    // FreeText01 to FreeText10.
    const auto series = [&c](const char *prefix, int first, int last) {
      for (int i = first; i <= last; ++i)
        c << QLatin1String(prefix) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    };
    series("FreeText", 1, 10);
    // Free fields 11 to 20 are not in the list, so FreeText10 at index 55 is followed by
    // FreeText21 at 56.
    series("FreeText", 21, 40);
    series("FreeValue", 1, 10);
    series("FreeValue", 21, 40);
    return c;
  }();
  return columns;
}

QString TfrmExportWord::ObjectQuerySql() const
{
  // The name of this one column depends on the database. The list keeps "Release" as its key, and
  // only the SQL text gets the translated name.
  const QString release = GetReleaseColumnName(SqlDialectOf(qryAux1));
  // Five leading columns come before the properties, so property i is field 5 + i. Description is
  // selected twice, as field 3 and again as property 0; dropping either one shifts the positions
  // FormatObjectProperties reads.
  QString sql = QStringLiteral("SELECT OBJ.ObjectID, OBJ.Name, OBJ.Identifier, OBJ.Description, OBJ.ObjectType");
  for (const QString &column : PropertyColumns())
    sql += QStringLiteral(",OBJ.") + (column == QLatin1String("Release") ? release : column);
  // The id last in the order: the rows of one object always follow one
  // another, so it is described once even beside a namesake.
  sql += QStringLiteral(" FROM dbModel M, dbObjectOcc OCC, dbObject OBJ WHERE M.ModelID = ?"
                        " AND M.ModelID = OCC.ModelID AND OCC.ObjectID = OBJ.ObjectID"
                        " AND ( (OBJ.Description IS NOT NULL) OR (OBJ.Identifier IS NOT NULL) )"
                        " ORDER BY OBJ.Identifier ASC, OBJ.Name ASC, OBJ.ObjectID ASC");
  return sql;
}

// An index out of range gives an empty text. Free-field labels depend on objectType_, so it must
// hold the type of the object being described before this is called.
QString TfrmExportWord::GetPropertyCaption(int index) const
{
  if (index < 0 || index >= kPropertyCount)
    return QString();
  if (index < kFixedCaptions)
    return QString::fromUtf8(kFixedCaptionTexts[index]);
  // From index 46 on: 46 is FreeText01, 76 is FreeValue01. Without a methodology the column name
  // itself serves as the caption.
  const QString &column = PropertyColumns().at(index);
  return methodology_ ? methodology_->GetFreeFieldLabel(objectType_, column) : column;
}

QString TfrmExportWord::FormatPropertyLine(const QString &value, const QString &caption, bool first)
{
  if (value.isEmpty())
    return QString();
  // Line breaks are Word's own breaks inside the property's paragraph (a
  // vertical tab in the document) and tabs stay tabs, for every property.
  Q_UNUSED(first)
  QString v = value;
  // The pair goes first; replacing single characters before it would turn one line break into two.
  // With the caption "Exemplo", the value " a\r\nb " ends as "Exemplo: a", a vertical tab, "b" and
  // the closing "\r\n".
  v.replace(QStringLiteral("\r\n"), QStringLiteral("\v"));
  v.replace(QLatin1Char('\r'), QLatin1Char('\v'));
  v.replace(QLatin1Char('\n'), QLatin1Char('\v'));
  // Vertical tabs count as white space, so breaks at either end of the value disappear along with
  // the blanks.
  v = v.trimmed();
  // A plain 0 counts as not filled in, for text and number columns alike, and gives no line.
  if (v.isEmpty() || v == QLatin1String("0"))
    return QString();
  return caption + QStringLiteral(": ") + v + QStringLiteral("\r\n");
}

// The query must stand on a row of ObjectQuerySql, and objectType_ must match that row for the
// free-field labels. Null, blank and zero values add nothing, so an object without filled
// properties returns an empty text.
QString TfrmExportWord::FormatObjectProperties(const kAdoQuery &query)
{
  QString lines;
  const QStringList &columns = PropertyColumns();
  for (int i = 0; i < kPropertyCount; ++i) {
    const QVariant value = query.Field(5 + i);
    QString text;
    if (!value.isNull()) {
      text = value.toString();
      bool ok = false;
      // Text that does not parse as a number is kept as stored, even in a number column.
      const double number = text.toDouble(&ok);
      if (ok && IsNumberColumn(columns.at(i)))
        text = QString::number(number, 'g', 15);
    }
    // The caption only for a value that gives a line: the free fields' labels
    // are looked up in the methodology.
    if (!text.trimmed().isEmpty())
      lines += FormatPropertyLine(text, GetPropertyCaption(i), i == 0);
  }
  return lines;
}

void TfrmExportWord::ViewCreatedFile()
{
  // The wrapper is local, so unlike in a run that keeps one, nothing of it remains after this
  // method. The callback below therefore holds its own copy of the box text and refers to neither
  // the wrapper nor the dialog.
  kClassMSWord word;
  if (!word.StartApplication(false)) {
    MsgShowError(Kind().boxTitle + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n abrir aplicativo Word \r\n \r\n "
                                                  "Favor verificar se Word está instalado "));
    return;
  }
  word.SetWindowBounds(x(), y(), width(), height());
  word.MaximizeWindow();
  // Nothing on this machine may open a document, now or when the desktop's
  // opener gives up later: the user is told so, without the window waiting.
  const auto notOpened = [box = NotOpenedBox()] { MsgShowWarning(box); };
  // The second call is made only if the document opened; either failure shows the box at once.
  if (!word.OpenDocument(CreatedFile()) || !word.BringToFront(notOpened))
    notOpened();
}

// Pass the query that failed, since its own error text ends the message.
QString TfrmExportWord::DatabaseError(const kAdoQuery &query) const
{
  return Kind().boxTitle + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n ler o repositório \r\n \r\n ") +
         query.LastError();
}
