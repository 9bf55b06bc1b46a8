/*
 * Runs the making of a Trevan document in two phases: Prepare collects names, layout, data and
 * logo, and Build then writes front matter, cover and sections with a writer that exists only
 * during that call. The derived class supplies the layout, data, cover and sections through
 * virtual hooks. Headings come from Plan, which the chapter and section counters walk in step with
 * the calls. An abort seen by WriteNextChapter sets stopped_, which silences the later chapter,
 * section and item calls and makes Build return false.
 */
#include "trevanrun.h"

#include <QLocale>

#include "clock.h"
#include "kclassmsword.h"
#include "modelpicturehost.h"
#include "zodov_functions_text.h"
#include "zodov_constants.h"

const QString kTrevanTextWritingItem = QStringLiteral("Escrevendo item");
const QString kTrevanTextPreparing = QStringLiteral("Preparando documento e formato da página");
const QString kTrevanTextCoverAndIndex = QStringLiteral("Criando Capa e Índice");
const QString kTrevanEmptyText = QStringLiteral("-");
const QString kTrevanHeaderLogo = QStringLiteral("Word_Header_Logo.jpg");
const QString kTrevanCompanySelection = QStringLiteral("-");

// Built on the first call and shared afterwards. Rows are picked by index, so their order must
// match the code list in TrevanSelectCompanyRow.
const std::array<kTrevanCompany, kTrevanCompanyRowCount> &TrevanCompanyTable()
{
  static const std::array<kTrevanCompany, kTrevanCompanyRowCount> table = {{
      {QStringLiteral("ZORV Sistemas de Processos Ltda."),
       QStringLiteral("Rua Vergueiro, 1421 - Conj. 1203 - São Paulo - SP - 04101-000"),
       QStringLiteral("www.zorv.com.br")},
      {QStringLiteral("Trevan Serviços Financeiros S.A."),
       QStringLiteral("Av. Brigadeiro Faria Lima, 3900 - São Paulo - SP - 04538-132"),
       QStringLiteral("www.trevan.com.br")},
      {QStringLiteral("Selvar Indústria e Comércio Ltda."),
       QStringLiteral("Rodovia Anhanguera, km 104 - Campinas - SP - 13065-900"),
       QStringLiteral("www.selvar.com.br")},
      {QStringLiteral("Pellmar Logística S.A."),
       QStringLiteral("Av. Portuária, 2200 - Santos - SP - 11015-900"),
       QStringLiteral("www.pellmar.com.br")},
  }};
  return table;
}

int TrevanSelectCompanyRow(const QString &selection)
{
  // Upper-casing makes the search ignore case. A text holding both "plmr" and "trvn" gives row 1,
  // because the codes are tried in row order and not by their place in the text.
  const QString upper = StrToUpper(selection);
  const char *codes[] = {"TRVN", "SLVR", "PLMR"};
  for (int row = 1; row <= 3; ++row)
    if (upper.contains(QLatin1String(codes[row - 1])))
      return row;
  return 0;
}

void kTrevanChapterPlan::Clear()
{
  // Slot 0 is cleared too. An empty title is what marks a missing chapter, so a title left from an
  // earlier run would be printed.
  for (int c = 0; c < kSlots; ++c) {
    ChapterTitles[size_t(c)].clear();
    ChapterProgress[size_t(c)] = 0;
    for (QString &s : SectionTitles[size_t(c)])
      s.clear();
  }
}

kTrevanDocumentBuilder::kTrevanDocumentBuilder(int mode) : DocumentMode(mode) {}

int kTrevanDocumentBuilder::SelectCompanyRow() const { return TrevanSelectCompanyRow(CompanySelection); }

bool kTrevanDocumentBuilder::SetCompanyBlock(int row)
{
  const auto &table = TrevanCompanyTable();
  // The row is checked before it becomes an index: -1 or 7 gives row 0 and cannot read outside the
  // table.
  const kTrevanCompany &c = table[size_t(row >= 1 && row <= 3 ? row : 0)];
  CompanyName = c.Name;
  CompanyAddress = c.Address;
  CompanySite = c.Site;
  return true;
}

// Changes only font, size and colour. Spacing and indent stay as they are, so this and
// SetStyleSpacing can be called in either order.
bool kTrevanDocumentBuilder::SetStyleFont(int index, const QString &font, int size, int colorIndex)
{
  if (index < 0 || index > 4)
    return false;
  // The list grows on demand: index 3 on an empty list creates four entries, the first three with
  // default values.
  if (Layout.Styles.size() <= size_t(index))
    Layout.Styles.resize(size_t(index) + 1);
  kSpecStyle &s = Layout.Styles[size_t(index)];
  s.font = font;
  s.size = size;
  s.colorIndex = colorIndex;
  return true;
}

bool kTrevanDocumentBuilder::SetStyleSpacing(int index, int spaceBefore, int spaceAfter, float indentCm)
{
  if (index < 0 || index > 4)
    return false;
  if (Layout.Styles.size() <= size_t(index))
    Layout.Styles.resize(size_t(index) + 1);
  kSpecStyle &s = Layout.Styles[size_t(index)];
  s.spaceBefore = spaceBefore;
  s.spaceAfter = spaceAfter;
  s.indentCm = indentCm;
  return true;
}

// Fills styles 0 to 3 only; style 4, which the setters also accept, keeps what the layout already
// holds.
void kTrevanDocumentBuilder::SetDocumentStyles()
{
  const QString verdana = QStringLiteral("Verdana");
  SetStyleFont(0, verdana, 18, 0);
  SetStyleSpacing(0, 24, 6, 0.0f);
  SetStyleFont(1, verdana, 14, 0);
  SetStyleSpacing(1, 12, 6, 0.5f);
  SetStyleFont(2, verdana, 12, 0);
  SetStyleSpacing(2, 6, 6, 0.5f);
  SetStyleFont(3, verdana, 10, 0);
  SetStyleSpacing(3, 6, 6, 0.5f);
}

QStringList kTrevanDocumentBuilder::HeaderLines() const
{
  const QString project = QStringLiteral("Projeto: ") + ProjectName;
  if (DocumentMode == TrevanModePdd)
    return {QStringLiteral("Documento de definição de processo"), project, QStringLiteral("Processo: ") + ProcessName};
  // This mode has no detail for the third line, so a single blank fills it.
  if (DocumentMode == TrevanModeGap)
    return {QStringLiteral("Documento de GAP Funcional"), project, QStringLiteral(" ")};
  return {QStringLiteral("Simulação de documento Word gerado pelo ZORV"), project,
          QStringLiteral("Detalhe: Detalhe definido pelo usuário")};
}

// --- The driver ------------------------------------------------------------------------------------------------------

bool kTrevanDocumentBuilder::Prepare(kManualRun &run)
{
  run_ = &run;
  ProjectName = run.ProjectTitle();
  // Cleared before the derived hooks run, so what they fill in survives and nothing of an earlier
  // run does.
  CustomProperties.clear();
  Plan.Clear();
  ChapterNumber = SectionNumber = 0;
  stopped_ = false;
  // The layout goes first because loading may depend on what it sets, such as the codes and
  // columns the PDD tables read.
  if (!PrepareLayout())
    return false;
  if (!LoadData(run))
    return false;
  // The logo is looked at before Word starts, like the data.
  headerLogo_ = run.DataFile(kTrevanHeaderLogo);
  // A connection lost or an abort asked for during loading ends the run here.
  return run.ConnectionAlive() && !run.AbortRequested();
}

bool kTrevanDocumentBuilder::Build(kClassMSWord &word, kManualRun &run)
{
  word_ = &word;
  run_ = &run;
  stopped_ = false;
  writer_ = std::make_unique<kProcessSpecWriter>(word, Layout);
  // Without a picture host the writer gets no renderer. The lambda keeps the bare pointer, so the
  // host must live as long as the writer, which is dropped at the end of Build.
  if (kModelPictureHost *pictures = run.Pictures()) {
    writer_->SetPictures(
        [pictures](const QString &modelId, const QString &file) { return pictures->SaveModelImage(modelId, file, 100); },
        run.PictureFolder());
  }
  WriteFrontMatter();
  // An abort during the front matter skips both cover and sections. The results of the two calls
  // are not looked at; only an abort makes the build incomplete.
  if (!run.AbortRequested()) {
    WriteCover();
    WriteSections();
  }
  const bool complete = !stopped_ && !run.AbortRequested();
  // The writer was built on word, so it goes before the pointer is cleared. Writer() and Word()
  // must not be used after this point.
  writer_.reset();
  word_ = nullptr;
  return complete;
}

void kTrevanDocumentBuilder::ShowStatus(const QString &text, int position)
{
  // There is no run before the first Prepare or Build; the status is then dropped.
  if (run_)
    run_->ShowStatus(text, position);
}

// --- Front matter ----------------------------------------------------------------------------------------------------

bool kTrevanDocumentBuilder::WriteFrontMatter()
{
  ShowStatus(kTrevanTextPreparing, 20);
  SetPageLayout();
  WritePageHeader();
  WritePageFooter();
  WriteDocumentProperties();
  return true;
}

void kTrevanDocumentBuilder::SetPageLayout() { Word().SetPageA4PortraitMargins(2.5f, 2.0f, 3.0f, 2.0f, 0.1f, 0.3f); }

bool kTrevanDocumentBuilder::WritePageHeader()
{
  const QStringList lines = HeaderLines();
  // value() gives an empty string for a missing entry, so a shorter list would leave a header line
  // blank and not fail.
  return Word().SetHeaderPictureAndText(true, headerLogo_, StrToUpper(lines.value(0)), StrToUpper(lines.value(1)),
                                        StrToUpper(lines.value(2)), Layout.Style(0).font, 10) != 0;
}

bool kTrevanDocumentBuilder::WritePageFooter()
{
  // The C locale and a fixed pattern keep the date the same on every system; day and month take
  // two digits, so 5 March begins with 05/03.
  const QString left = QStringLiteral("Documento") + LineBreak + QStringLiteral("gerado em") + LineBreak +
                       QLocale::c().toString(ClockNow().date(), QStringLiteral("dd/MM/yyyy"));
  const QString centre = CompanyName + LineBreak + CompanyAddress + LineBreak + CompanySite;
  return Word().SetFooterTable2(true, left, centre, Layout.Style(0).font, 8) != 0;
}

bool kTrevanDocumentBuilder::WriteDocumentProperties()
{
  const QString unset = QStringLiteral("0");
  Word().SetBuiltInProperties(DocumentTitle, unset, unset, unset, unset, unset, unset,
                              QStringLiteral("Documento gerado por ZORV"));
  if (DocumentMode == TrevanModePdd)
    for (const auto &p : CustomProperties)
      Word().AddCustomProperty(p.first, p.second);
  return true;
}

// --- Chapters, sections and items ------------------------------------------------------------------------------------

bool kTrevanDocumentBuilder::WriteNextChapter(bool pageBreak)
{
  // An abort asked for while the document was written ends it here: the
  // run stops and the document is closed unsaved.
  if (stopped_ || (run_ && run_->AbortRequested())) {
    // The flag stays set until the next Prepare or Build. WriteNextSection and WriteItem test only
    // this flag, not the run itself.
    stopped_ = true;
    return false;
  }
  ChapterNumber = ChapterNumber + 1;
  // Sections restart with each chapter, so the first one in chapter 3 is numbered 3.1.
  SectionNumber = 0;
  // The counter is held at 9, the last slot, so that a tenth call cannot index past the plan.
  if (ChapterNumber >= kTrevanChapterPlan::kSlots)
    ChapterNumber = kTrevanChapterPlan::kSlots - 1;
  if (ChapterNumber < 1)
    ChapterNumber = 1;
  const QString title = Plan.ChapterTitles[size_t(ChapterNumber)];
  const int progress = Plan.ChapterProgress[size_t(ChapterNumber)];
  // A chapter without a title writes no page break, heading or status, yet returns true so the
  // caller goes on.
  if (!title.isEmpty()) {
    if (pageBreak)
      Word().WritePageBreak();
    const QString heading = QString::number(ChapterNumber) + QStringLiteral(". ") + title;
    WriteHeading1(heading);
    ShowStatus(kTrevanTextWritingItem + QLatin1Char(' ') + heading, progress);
  }
  return true;
}

bool kTrevanDocumentBuilder::WriteNextSection()
{
  if (stopped_)
    return false;
  SectionNumber = SectionNumber + 1;
  // Held at 4, the last of the five section slots.
  if (SectionNumber >= 5)
    SectionNumber = 4;
  // ChapterNumber is a public field, so it is checked again here before it is used as an index.
  const int chapter = ChapterNumber >= 0 && ChapterNumber < kTrevanChapterPlan::kSlots ? ChapterNumber : 0;
  const QString title = Plan.SectionTitles[size_t(chapter)][size_t(SectionNumber)];
  // The number has already been taken: if section 2 has no title, the next call tries section 3.
  if (title.isEmpty())
    return false;
  WriteHeading2(QString::number(ChapterNumber) + QLatin1Char('.') + QString::number(SectionNumber) +
                QLatin1Char(' ') + title);
  return true;
}

bool kTrevanDocumentBuilder::WriteItem(const QString &title, const QString &text)
{
  if (stopped_)
    return false;
  // Font, size, colour and indent follow style 2, but the 6 points before and after are fixed and
  // ignore the style's spacing.
  const kSpecStyle s = Layout.Style(2);
  WriteFormattedText(title, s.font, s.size, s.colorIndex, true, false, s.indentCm, 6, 6, 0);
  WriteBodyText(text, 2, false, false);
  return true;
}

