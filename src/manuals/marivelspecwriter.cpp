/*
 * Turns an already read kMarivelData into a Word document, from page setup and cover to the
 * sign-off tables, in one straight run with no query of its own. WriteMarivelDocument drives it:
 * headings, texts, tables and pictures go through one kProcessSpecWriter, page-level calls go
 * straight to the Word object, and both add to the same document, so the order of the calls is the
 * order on paper. A Numbering object carries the current chapter and section from one chapter to
 * the next. The status and abort callbacks may be empty.
 */
#include "marivelspecwriter.h"

#include <QLocale>

#include "clock.h"
#include "kclassmsword.h"
#include "programlocale.h"
#include "zodov_constants.h"

namespace {

const QString kTitle = QStringLiteral("Especificação de processo");
const QString kMacroCaption = QStringLiteral("Macroprocesso");
const QString kScenarioCaption = QStringLiteral("Cenário E2E (Nível 1)");
const QString kProcessCaption = QStringLiteral("Processo (Nível 2)");

// The chapter and section numbers of one document.
class Numbering {
 public:
  // Keeps references to the writer and the status callback, so both must outlive this object.
  Numbering(kProcessSpecWriter &w, const kMarivelStatus &status) : w_(w), status_(status) {}

  void Chapter(const QString &title, int progress)
  {
    // An empty title writes no heading and reports no status. The chapter number is not used up
    // either, since Next is what moves it on.
    if (title.isEmpty())
      return;
    const QString heading = QString::number(chapter) + QStringLiteral(". ") + title;
    w_.WriteHeading1(heading);
    if (status_)
      status_(QStringLiteral("Escrevendo item ") + heading, progress);
  }
  // Returns the numbered title and takes the section number in the same step: with chapter 1 and
  // section 3, "Mapa do cenário" becomes "1.3 Mapa do cenário" and the next section will be 4. An
  // empty title gives "" and takes no number.
  QString Number(const QString &title)
  {
    if (title.isEmpty())
      return QString();
    return QString::number(chapter) + QLatin1Char('.') + QString::number(section++) + QLatin1Char(' ') + title;
  }
  void Section(const QString &title)
  {
    const QString text = Number(title);
    if (!text.isEmpty())
      w_.WriteHeading2(text);
  }
  // Without the reset the section count runs on. Chapter 2 leaves it at 3, which does not show in
  // chapters 3 to 9 because they take no section number from here; the reset before chapter 10
  // makes its first section 10.1.
  void Next(bool resetSections)
  {
    ++chapter;
    if (resetSections)
      section = 1;
  }

  int chapter = 1;
  int section = 1;

 private:
  kProcessSpecWriter &w_;
  const kMarivelStatus &status_;
};

// Font, size, colour and indent come from the layout's style for level 2, the level at which the
// description below the title is written.
void ItemTitle(kProcessSpecWriter &w, const QString &text)
{
  const kSpecStyle s = w.Layout().Style(2);
  w.WriteFormattedText(text, s.font, s.size, s.colorIndex, true, false, s.indentCm, 6, 6, 0);
}

// Caption and name go out as one formatted text with line breaks inside it. The level 2 model
// fills the macro caption, the level 3 model the scenario and the BPMN model the process; the
// level 1 model's name is not printed.
void WriteCover(kProcessSpecWriter &w, const QString &title, const kMarivelData &d)
{
  const QString font = w.Layout().Style(0).font;
  const QString twoBreaks = LineBreak + LineBreak;
  w.WriteFormattedText(title, font, 24, 0, true, true, 0, 48, 6, 1);
  w.WriteFormattedText(twoBreaks + kMacroCaption + QLatin1Char(':') + LineBreak + d.VacLevel2Model.Name, font, 19, 15,
                       true, false, 0, 6, 6, 3);
  w.WriteFormattedText(twoBreaks + kScenarioCaption + QLatin1Char(':') + LineBreak + d.VacLevel3Model.Name, font, 19, 15,
                       true, false, 0, 6, 6, 3);
  w.WriteFormattedText(twoBreaks + kProcessCaption + QLatin1Char(':') + LineBreak + d.BpmnModel.Name + twoBreaks, font,
                       19, 0, true, false, 0, 6, 6, 3);
}

// Numbers its headings itself from the chapter passed in, because the section count in Numbering
// still stands at 3 here: in chapter 4 the objects become 4.1, 4.2 and so on.
void WriteMasterData(kProcessSpecWriter &w, const kMarivelData &d, int chapter)
{
  const QString &empty = w.Layout().EmptyText;
  if (d.MasterData.empty()) {
    w.WriteBodyText(empty, 1, true, false);
    return;
  }
  int i = 0;
  for (const auto &[name, description] : d.MasterData) {
    // The spacer goes before each object but the first, so no blank line trails the last one.
    if (i > 0)
      w.WriteBodyText(QStringLiteral(" "), 1, false, false);
    ++i;
    w.WriteHeading2(QString::number(chapter) + QLatin1Char('.') + QString::number(i) + QLatin1Char(' ') + name);
    w.WriteBodyText(description, 1, false, false);
  }
}

// A link without an address is skipped even when it has a title. The flag, not the list's size,
// decides on the placeholder, so a list whose addresses are all empty shows it too.
void WriteObjectLinks(kProcessSpecWriter &w, const std::vector<kMarivelLink> &links, int level)
{
  bool written = false;
  for (const kMarivelLink &l : links) {
    if (l.address.isEmpty())
      continue;
    if (written)
      w.WriteBodyText(QString(), level, false, false);
    if (!l.title.isEmpty())
      w.WriteBodyText(l.title, level, true, false);
    w.WriteLinkText(l.address, level, false, false);
    written = true;
  }
  if (!written)
    w.WriteBodyText(w.Layout().EmptyText, level, false, false);
}

void WriteSignOffTable(kProcessSpecWriter &w, int rows)
{
  kSpecTable t;
  t.SetColumns(MarivelSignOffColumns(), 1);
  for (int r = 0; r < rows; ++r)
    t.AddRow({QString(), QString(), QString()});
  w.WriteTable(t);
}

}  // namespace

QString MarivelCoverTitle() { return ProgramLocale().toUpper(kTitle); }

bool WriteMarivelDocument(kClassMSWord &word, const kMarivelData &d, const kMarivelWriteOptions &options,
                               const kMarivelStatus &status, const kMarivelAbort &aborted)
{
  const auto show = [&status](const QString &text, int position) {
    if (status)
      status(text, position);
  };
  // An empty callback means the run cannot be stopped.
  const auto stop = [&aborted]() { return aborted && aborted(); };
  kProcessSpecWriter w(word, MarivelSpecLayout());
  // Set before the first chapter, because chapters 1 and 2 both write a model picture.
  w.SetPictures(options.pictures, options.pictureFolder);
  Numbering n(w, status);

  if (stop())
    return false;
  show(QStringLiteral("Preparando documento e formato da página"), 20);
  word.SetPageA4Portrait2();
  // The C locale keeps the date in plain digits whatever the program locale is: the fifth of March
  // starts with 05/03.
  word.SetFooterTable(false, QStringLiteral("Documento sujeito a atualizações"),
                      QStringLiteral("Gerado em ") +
                          QLocale::c().toString(ClockNow().date(), QStringLiteral("dd/MM/yyyy")),
                      QStringLiteral("Arial"), 9);
  word.SetHeaderPicture(true, options.headerLogo);
  const QString unset = QStringLiteral("0");
  word.SetBuiltInProperties(kTitle, unset, unset, unset, unset, unset, unset,
                            QStringLiteral("Documento gerado por ZORV"));
  word.AddCustomProperty(kMacroCaption, d.VacLevel2Model.Name);
  word.AddCustomProperty(kScenarioCaption, d.VacLevel3Model.Name);
  word.AddCustomProperty(kProcessCaption, d.BpmnModel.Name);

  show(QStringLiteral("Criando Capa e Índice"), 25);
  WriteCover(w, MarivelCoverTitle(), d);
  word.WritePageBreak();
  n.chapter = 1;
  n.section = 1;
  if (stop())
    return false;

  // 1. The scenario.
  n.Chapter(kScenarioCaption, 35);
  n.Section(QStringLiteral("Descrição do cenário"));
  ItemTitle(w, d.VacLevel3Model.Name);
  w.WriteBodyText(d.VacLevel3Model.Description, 2, false, false);
  n.Section(QStringLiteral("Benefícios do cenário"));
  w.WriteBodyText(d.ScenarioBenefits, 2, false, false);
  // The number is taken while the argument is built, whether or not the picture can be drawn, so
  // the indicators stay section 1.4.
  w.WriteModelPicture(d.VacLevel3Model.ModelID, n.Number(QStringLiteral("Mapa do cenário")), false);
  n.Section(QStringLiteral("Indicadores de performance"));
  w.WriteTable(d.Indicators);
  word.WritePageBreak();
  n.Next(true);
  if (stop())
    return false;

  // 2. The process.
  n.Chapter(kProcessCaption, 45);
  n.Section(QStringLiteral("Descrição do processo"));
  ItemTitle(w, d.BpmnModel.Name);
  w.WriteBodyText(d.BpmnModel.Description, 2, false, false);
  w.WriteModelPicture(d.BpmnModel.ModelID, n.Number(QStringLiteral("Fluxo do processo")), true);
  n.Next(false);
  if (stop())
    return false;

  n.Chapter(QStringLiteral("Passos do processo (Nível 3)"), 50);
  w.WriteTable(d.Steps);
  n.Next(false);
  if (stop())
    return false;

  n.Chapter(QStringLiteral("Requerimentos de dados mestres"), 55);
  WriteMasterData(w, d, n.chapter);
  n.Next(false);
  if (stop())
    return false;

  n.Chapter(QStringLiteral("Pontos de integração"), 65);
  w.WriteTable(d.Integration);
  n.Next(false);
  if (stop())
    return false;

  n.Chapter(QStringLiteral("Considerações de configuração"), 70);
  w.WriteBodyText(d.Configuration, 2, false, false);
  n.Next(false);
  if (stop())
    return false;

  n.Chapter(QStringLiteral("Perfis de acesso e autorização"), 75);
  w.WriteTable(d.Profiles);
  n.Next(false);
  if (stop())
    return false;

  n.Chapter(QStringLiteral("Levantamento de impactos"), 80);
  w.WriteBodyText(d.Impacts, 1, false, false);
  n.Next(false);
  if (stop())
    return false;

  n.Chapter(QStringLiteral("Anexos"), 85);
  WriteObjectLinks(w, d.Links, 1);
  word.WritePageBreak();
  n.Next(true);
  if (stop())
    return false;

  n.Chapter(QStringLiteral("Homologação"), 90);
  const std::pair<const char *, int> signOff[] = {
      {"Key User", 6}, {"Líder de Frente", 3}, {"Validador", 6}, {"Dono do Processo", 6}};
  for (const auto &[title, rows] : signOff) {
    // The titles are narrow strings with accents, hence the explicit UTF-8 conversion; they become
    // sections 10.1 to 10.4.
    n.Section(QString::fromUtf8(title));
    WriteSignOffTable(w, rows);
  }
  return true;
}
