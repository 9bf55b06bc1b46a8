/*
 * Builds the process definition document in one of two modes: the real one, filled from a process
 * model in the repository, or a simulation made of fixed sample texts. PrepareLayout sets the
 * styles and the chapter plan, LoadData fills the model members and sections_, and WriteCover and
 * WriteSections then print from those without querying again here. The chapter and section writers
 * take no titles, so the order of calls in the write methods has to follow the plan.
 */
#include "trevanpdddocument.h"

#include "messageseam.h"
#include "modelpicturehost.h"
#include "trevanpddwriter.h"
#include "zodov_functions_text.h"
#include "zodov_constants.h"

// Each caption serves twice: as a label on the cover and as the name of a custom property in
// LoadData, so changing one changes both.
const QString kTrevanPddBuilder::MacroprocessCaption = QStringLiteral("Macroprocesso");
const QString kTrevanPddBuilder::ScenarioCaption = QStringLiteral("Cenário B2E e B2C");
const QString kTrevanPddBuilder::ProcessCaption = QStringLiteral("Processo");

kTrevanPddBuilder::kTrevanPddBuilder(int mode) : kTrevanDocumentBuilder(mode) {}

// Resets Parameters to the header's defaults, so a different object type or column has to be set
// after this call and before LoadData, which hands Parameters to the loader.
bool kTrevanPddBuilder::PrepareLayout()
{
  SetDocumentStyles();
  DocumentTitle = QStringLiteral("Definição de processo");
  SetCompanyBlock(SelectCompanyRow());
  // Entry 0 is the cover and entries 1 to 9 are the numbered chapters, so a chapter's number is
  // its index here. Section names left out of the braces are null pointers.
  const struct {
    int progress;
    const char *title;
    const char *sections[4];
  } plan[] = {{25, "Capa", {}},
              {30, "Cenário B2E e B2C", {"Descrição do cenário B2E e B2C", "Mapa do Cenário"}},
              {40, "Processo de negócio", {"Descrição do Processo", "Indicadores do Processo", "Fluxo do Processo"}},
              {50, "Atividades do Processo", {"Resumo das Atividades", "Descrição das Atividades"}},
              {55, "Requerimentos de Dados Mestre", {}},
              {60, "Requerimentos de GAPs", {}},
              {65, "Integração com outros Processos", {}},
              {70, "Racional de Configuração", {}},
              {80, "Levantamento de Impactos", {}},
              {90, "Homologação", {"Key Users", "Líderes de frente", "Validadores", "Donos do Processo"}}};
  // Section titles are stored from slot 1, matching section numbers that start at 1: "Mapa do
  // Cenário" lands in SectionTitles[1][2]. A null name becomes an empty string. The texts hold
  // accented letters, hence fromUtf8.
  for (size_t c = 0; c < std::size(plan); ++c) {
    Plan.ChapterProgress[c] = plan[c].progress;
    Plan.ChapterTitles[c] = QString::fromUtf8(plan[c].title);
    for (size_t s = 0; s < 4; ++s)
      Plan.SectionTitles[c][s + 1] = plan[c].sections[s] ? QString::fromUtf8(plan[c].sections[s]) : QString();
  }
  Parameters = kTrevanPddParameters();
  return true;
}

// Fills the four model members from the process upwards and returns an empty string when all were
// loaded, otherwise the message for the first one missing.
QString kTrevanPddBuilder::LoadModelHierarchy(kTrevanPddLoader &loader, const QString &sourceModelId)
{
  // levels and messages must keep the same order, because the number of models loaded is also the
  // index of the first missing one: with 2 loaded, the BPMN and Level 3 models are there and
  // messages[2] reports Level 2.
  kSpecModelData *levels[] = {&BpmnModel, &VacLevel3Model, &VacLevel2Model, &VacLevel1Model};
  const char *messages[] = {"Data for the BPMN model not found", "Data for the VAC model Level 3 not found",
                            "Data for the VAC model Level 2 not found", "Data for the VAC model Level 1 not found"};
  const int loaded = loader.Reader().LoadModelChain(sourceModelId, {std::begin(levels), std::end(levels)});
  if (loaded < int(std::size(levels)))
    return QString::fromLatin1(messages[loaded]);
  return QString();
}

bool kTrevanPddBuilder::LoadData(kManualRun &run)
{
  // Cleared first, so a builder used again doesn't keep the tables or the count of an earlier run
  // when loading stops early.
  sections_ = kTrevanPddSections();
  statements_ = 0;
  // The simulation document prints fixed texts only.
  if (DocumentMode != TrevanModePdd)
    return true;
  kTrevanPddLoader loader(run.Connection(), Parameters);
  const QString missing = LoadModelHierarchy(loader, run.Source().ModelID);
  if (!missing.isEmpty()) {
    // The loader is local to this method, so its count is copied out on the failing path as well
    // as at the end.
    statements_ = loader.StatementCount();
    // A repository that stopped answering is told by the run, once.
    if (run.ConnectionAlive())
      ShowPlainMessage(missing);
    return false;
  }
  // The scenario is the Level 3 model directly above the process; the object and allocation ids
  // both come from the BPMN model's own record. Level 2 gives only the macroprocess name, and
  // Level 1 only has to exist.
  loader.LoadSections(BpmnModel.ModelID, VacLevel3Model.ModelID, BpmnModel.ObjectID, BpmnModel.ModelIDAlloc,
                      sections_);
  statements_ = loader.StatementCount();
  ProcessName = BpmnModel.Name;
  CustomProperties = {{MacroprocessCaption, VacLevel2Model.Name},
                      {ScenarioCaption, VacLevel3Model.Name},
                      {ProcessCaption, BpmnModel.Name}};
  return true;
}

// Both modes share one layout and differ only in the three names, since a simulation has loaded no
// models to take them from.
bool kTrevanPddBuilder::WriteCover()
{
  const bool pdd = DocumentMode == TrevanModePdd;
  const QString font = Layout.Style(0).font;
  const QString lead = LineBreak + LineBreak;
  const QString level2 = pdd ? VacLevel2Model.Name : QStringLiteral("Texto de simulação nível 2");
  const QString level3 = pdd ? VacLevel3Model.Name : QStringLiteral("Texto de simulação nível 3");
  const QString process = pdd ? BpmnModel.Name : QStringLiteral("Texto de simulação nível 4");
  WriteFormattedText(StrToUpper(DocumentTitle), font, 24, 0, true, true, 0, 48, 6, 1);
  WriteFormattedText(lead + StrToUpper(MacroprocessCaption) + QLatin1Char(':') + LineBreak + level2, font, 19, 15, true,
                     false, 0, 6, 6, 3);
  WriteFormattedText(lead + StrToUpper(ScenarioCaption) + QLatin1Char(':') + LineBreak + level3, font, 19, 15, true,
                     false, 0, 6, 6, 3);
  WriteFormattedText(lead + StrToUpper(ProcessCaption) + QLatin1Char(':') + LineBreak + process + lead, font, 19, 0,
                     true, false, 0, 6, 6, 3);
  return true;
}

bool kTrevanPddBuilder::WriteSections()
{
  return DocumentMode == TrevanModePdd ? WritePddSections() : WriteSimulationSections();
}

// Without a picture host the renderer stays empty and the folder is passed as an empty string;
// TrevanWriteModelPicture is still called, so that case is left to it. The lambda holds the host's
// bare pointer, so it must not be kept beyond the run.
void kTrevanPddBuilder::WriteModelPicture(const QString &modelId)
{
  kSpecPictureRenderer renderer;
  if (kModelPictureHost *pictures = Run().Pictures())
    renderer = [pictures](const QString &model, const QString &file) {
      return pictures->SaveModelImage(model, file, 100);
    };
  TrevanWriteModelPicture(Writer(), renderer, renderer ? Run().PictureFolder() : QString(), modelId, false);
}

// Every WriteNextSection here must match a section title of the same chapter in PrepareLayout; its
// result is not checked, so a section added or moved in one place needs the same change in the
// other. A chapter that can't be started ends the document with false.
bool kTrevanPddBuilder::WritePddSections()
{
  const kTrevanPddSections &s = sections_;
  ChapterNumber = 0;
  // 1. The scenario: its description and its map.
  if (!WriteNextChapter(true))
    return false;
  WriteNextSection();
  WriteItem(VacLevel3Model.Name, VacLevel3Model.Description);
  WriteNextSection();
  WriteModelPicture(VacLevel3Model.ModelID);
  // 2. The process: description, indicators, flow.
  if (!WriteNextChapter(true))
    return false;
  WriteNextSection();
  WriteItem(BpmnModel.Name, BpmnModel.Description);
  WriteNextSection();
  Writer().WriteTable(s.Indicators);
  WriteNextSection();
  WriteModelPicture(BpmnModel.ModelID);
  // 3. The activities: summary and descriptions.
  if (!WriteNextChapter(false))
    return false;
  WriteNextSection();
  Writer().WriteTable(s.Activities);
  WriteNextSection();
  TrevanWriteActivityTexts(Writer(), s.ActivityTexts);
  // 4 to 8: one table each, the impacts followed by their legend.
  if (!WriteNextChapter(true))
    return false;
  Writer().WriteTable(s.MasterData);
  if (!WriteNextChapter(false))
    return false;
  Writer().WriteTable(s.Gaps);
  if (!WriteNextChapter(false))
    return false;
  Writer().WriteTable(s.Integration);
  if (!WriteNextChapter(false))
    return false;
  Writer().WriteTable(s.Rationals);
  if (!WriteNextChapter(false))
    return false;
  Writer().WriteTable(s.Impacts);
  TrevanWriteImpactLegend(Writer());
  // 9. Sign-off.
  if (!WriteNextChapter(true))
    return false;
  // One blank table for each sign-off section of the plan, in its order: 6 rows for Key Users, 4
  // for Líderes de frente, 6 for Validadores, 4 for Donos do Processo.
  for (int rows : {6, 4, 6, 4}) {
    WriteNextSection();
    Writer().WriteTable(TrevanSignOffTable(rows));
  }
  return true;
}

// Walks the whole plan, 9 chapters by 4 possible sections, instead of naming each chapter's
// content, so it exercises headings and items without any model data.
bool kTrevanPddBuilder::WriteSimulationSections()
{
  ChapterNumber = 0;
  for (int c = 1; c <= 9; ++c) {
    if (!WriteNextChapter(true))
      return false;
    for (int s = 1; s <= 4; ++s) {
      // A section that isn't started gets no items, but the loop still tries the remaining numbers
      // of the chapter.
      if (!WriteNextSection())
        continue;
      for (const char *letter : {"A", "B", "C"}) {
        WriteItem(QStringLiteral("Item simulado ") + QLatin1String(letter),
                  QStringLiteral("Descrição de um item simulado ") + QLatin1String(letter));
      }
    }
  }
  return true;
}
