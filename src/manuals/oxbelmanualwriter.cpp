/*
 * Writes the manual into a Word document front to back: page setup, cover and properties, the
 * optional picture topic, the control tables, then one topic per loop turn. Layouts come from
 * OxbelTable and cells from OxbelTableCells, and topic 2 uses its cells a second time as custom
 * document properties. The running topic number is shared by the progress text, the title bar and
 * the row numbers, so begin has to run before bar and before the cells are built. A progress
 * callback can end the writing between steps.
 */
#include "oxbelmanualwriter.h"

#include "kclassmsword.h"
#include "oxbelmanualtables.h"
#include "zodov_functions_text.h"

namespace {

using K = kOxbelTableKind;

// One table as the document writes it: fixed headers, the data's cells.
void WriteTable(kClassMSWord &word, K kind, const QStringList &cells, bool links = false)
{
  const kOxbelTable &t = OxbelTable(kind);
  word.WriteTableTrebuchet(t.Widths, t.HeaderAlignments, t.HeaderTexts, t.CellAlignments, cells, links);
}

// A property per column: the header's text and the first row's cell.
void AddColumnProperties(kClassMSWord &word, K kind, const QStringList &cells)
{
  const kOxbelTable &t = OxbelTable(kind);
  // The index stops at the header count, so only the first row is read. Header texts can hold a
  // vertical tab, which is why they pass through StrNormalizeBlanks before they serve as property
  // names.
  for (qsizetype i = 0; i < t.HeaderTexts.size(); ++i)
    word.AddCustomProperty(StrNormalizeBlanks(t.HeaderTexts.at(i)), StrNormalizeBlanks(cells.value(i)));
}

}  // namespace

// Entry 0 is a filler, so that a topic number indexes its own title directly. The list is built
// once and shared by later calls.
const QStringList &OxbelTopicTitles()
{
  static const QStringList titles = [] {
    QStringList t = {QStringLiteral("Dummy item"),
                     QStringLiteral("Visão geral do subprocesso (Fluxo)"),
                     QStringLiteral("informações de controle"),
                     QStringLiteral("Objetivos do subprocesso"),
                     QStringLiteral("Indicadores"),
                     QStringLiteral("Periodicidade / Ação / Prazo"),
                     QStringLiteral("Entradas e saídas do subprocesso"),
                     QStringLiteral("Alçadas do subprocesso"),
                     QStringLiteral("Legislação e normas externas"),
                     QStringLiteral("Normas internas"),
                     QStringLiteral("Sistemas"),
                     QStringLiteral("Documentos"),
                     QStringLiteral("Conceitos"),
                     QStringLiteral("Informações complementares")};
    // Padding to 20 entries lets at() accept topics 14 to 19, which then have an empty title.
    while (t.size() < 20)
      t << QString();
    return t;
  }();
  return titles;
}

int OxbelTopicPosition(int topic)
{
  // Multiplying before dividing keeps the fraction until the end: topic 2 gives 130 / 14 = 9, so
  // 34, and topic 13 gives 845 / 14 = 60, so 85. Dividing first would cut each step to 4.
  return topic * 65 / 14 + 25;
}

QString OxbelPortalSentence()
{
  return QStringLiteral("Para uma visão completa do processo, favor consultar o portal de processos no "
                        "Portal de Processos Oxbel.");
}

// Returns false as soon as the status callback answers false, and true once all topics are
// written. What was written before a stop is left in the document; nothing is undone here.
bool WriteOxbelManual(kClassMSWord &word, const kOxbelManualData &d, const kOxbelWriteOptions &options,
                      const kOxbelStatus &status)
{
  // Without a callback this answers true, so the writing then runs to its end.
  auto show = [&](const QString &text, int position) { return !status || status(text, position); };
  const QStringList &titles = OxbelTopicTitles();
  int topic = 0;
  // Each topic: its number, its progress (none for topic 3) and its bar.
  auto begin = [&](int number, bool progress) {
    // Set before the progress test, because bar and the cell calls read this variable even for a
    // topic that reports no progress.
    topic = number;
    if (progress && !show(QStringLiteral("Criando tópico ") + QString::number(topic) + QStringLiteral(" ... ") +
                              titles.at(topic),
                          OxbelTopicPosition(topic)))
      return false;
    return true;
  };
  // The third argument is true for topic 13 alone, the last one written; a topic added after it
  // means changing this test.
  auto bar = [&]() { word.WriteSectionTitleBar(topic, titles.at(topic), topic == 13); };

  // Page, footer on every page but the cover, logo on every page.
  if (!show(QStringLiteral("Preparando documento e formato da página"), 20))
    return false;
  word.SetPageA4Portrait2();
  word.SetFooterTable(false, QStringLiteral("Documento sujeito a atualizações"),
                      QStringLiteral("Impresso em ") + options.printedDate, QStringLiteral("Arial"), 9);
  word.SetHeaderPicture(true, options.headerLogo);

  // Cover and properties.
  if (!show(QStringLiteral("Criando Capa e Índice"), 30))
    return false;
  word.WriteCaptionCoverPage(QStringLiteral("MANUAL DE PROCESSOS"), QStringLiteral("Macroprocesso"),
                             d.GrandparentName, QStringLiteral("Processo"), d.ParentName,
                             QStringLiteral("Subprocesso"), d.ModelName);
  const QString unset = QStringLiteral("0");
  word.SetBuiltInProperties(QStringLiteral("MANUAL DE PROCESSOS"), unset, unset, unset, QStringLiteral("OXBEL"), unset,
                            unset, QStringLiteral("Documento gerado por ZORV"));
  word.AddCustomProperty(QStringLiteral("Processo"), d.ParentName);
  word.AddCustomProperty(QStringLiteral("Subprocesso"), d.ModelName);
  word.AddCustomProperty(QStringLiteral("Macroprocesso"), d.GrandparentName);
  word.AddCustomProperty(QStringLiteral("Número"), d.ModelCode);

  // Topic 1: the overview, only when the picture was made.
  if (!begin(1, true))
    return false;
  // Without a maker, or when it returns an empty name, the title bar, sentence and page break are
  // left out along with the picture. The later topics keep their numbers, so the document then
  // starts at topic 2.
  const QString picture = options.makePicture ? options.makePicture() : QString();
  if (!picture.isEmpty()) {
    // Has to be set before InsertModelPicture, which is given no file name of its own.
    word.PictureFileName = picture;
    bar();
    // The sentence goes in as the header text with an empty cell list, so this table has no data
    // rows.
    word.WriteTableTrebuchet({QStringLiteral("100")}, {QStringLiteral("Left")}, {OxbelPortalSentence()},
                             {QString()}, {}, false);
    word.InsertModelPicture(true, false, 170);
    word.WritePageBreak();
  }

  // Topic 2: the five control tables stand together.
  if (!begin(2, true))
    return false;
  bar();
  const QStringList revision = OxbelTableCells(K::Revision, d, topic);
  WriteTable(word, K::Revision, revision);
  AddColumnProperties(word, K::Revision, revision);
  // The ids set between the control tables are the ones the loop after the fifth table deletes by,
  // so an id added or renamed here must change there too.
  word.SetPrecedingParagraphId(QStringLiteral("Parag-21"));
  const QStringList reason = OxbelTableCells(K::RevisionReason, d, topic);
  WriteTable(word, K::RevisionReason, reason);
  AddColumnProperties(word, K::RevisionReason, reason);
  word.SetPrecedingParagraphId(QStringLiteral("Parag-22"));
  const QStringList areas = OxbelTableCells(K::Areas, d, topic);
  WriteTable(word, K::Areas, areas);
  word.AddCustomProperty(StrNormalizeBlanks(OxbelTable(K::Areas).HeaderTexts.at(0)), OxbelJoinCellTexts(areas));
  word.SetPrecedingParagraphId(QStringLiteral("Parag-23"));
  const QStringList interfaces = OxbelTableCells(K::Interfaces, d, topic);
  WriteTable(word, K::Interfaces, interfaces);
  word.AddCustomProperty(QStringLiteral("Interfaces"), OxbelJoinCellTexts(interfaces));
  word.SetPrecedingParagraphId(QStringLiteral("Parag-24"));
  const QStringList publication = OxbelTableCells(K::Publication, d, topic);
  WriteTable(word, K::Publication, publication);
  AddColumnProperties(word, K::Publication, publication);
  for (const char *id : {"Parag-21", "Parag-22", "Parag-23", "Parag-24"})
    word.DeleteParagraphById(QString::fromLatin1(id));

  // Topics 3 to 13, one table each (topic 6 two, joined).
  const K single[] = {K::Objectives, K::Indicators, K::Periodicity, K::Inputs, K::Approvals, K::Legislation,
                      K::InternalRules, K::Systems, K::Documents, K::Concepts, K::Activities};
  for (int number = 3; number <= 13; ++number) {
    if (!begin(number, number != 3))
      return false;
    bar();
    // The 11 entries match topics 3 to 13 by position, so topic 3 reads index 0 and topic 13 index
    // 10. A changed order or loop bound has to be matched in the array and in the titles.
    const K kind = single[number - 3];
    // The last argument marks cells holding links, which only the documents table has.
    WriteTable(word, kind, OxbelTableCells(kind, d, topic), kind == K::Documents);
    // The outputs follow without a new begin or bar, so the topic is still 6 and their numbers run
    // on: three inputs end at "6.3" and the first output is "6.4".
    if (kind == K::Inputs) {
      word.SetPrecedingParagraphId(QStringLiteral("Parag-81"));
      WriteTable(word, K::Outputs, OxbelTableCells(K::Outputs, d, topic));
      word.DeleteParagraphById(QStringLiteral("Parag-81"));
    }
  }
  return true;
}
