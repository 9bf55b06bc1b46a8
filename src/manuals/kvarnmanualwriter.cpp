/*
 * Lays out the Kvarn procedures manual in an open Word document from data that was read
 * beforehand, so nothing here touches the database. WriteKvarnManual walks the table of
 * KvarnRunSteps from its third row and shows one row before each part; a false answer from the
 * callback ends the writing at that point. The parts are written in reading order, and the table
 * of contents comes last, when every heading is there. Lists go through one helper that hands Word
 * a whole list at once, and each section with an empty list gets a sentence saying so instead.
 */
#include "kvarnmanualwriter.h"

#include <QDir>
#include <QStandardPaths>

#include "kclassmsword.h"
#include "zodov_constants.h"

namespace {

// A list handed to Word in one call: one paragraph per entry, numbered by
// the list itself (the entries carry no typed number).
void WriteList(kClassMSWord &word, const QStringList &entries, int level)
{
  // The break stands only between entries, so "A." and "B." become two paragraphs with no empty
  // one numbered after them.
  word.WriteNumberedItem(entries.join(LineBreak), level, false);
}

// Lists of plain names get their closing period here; flow entries are built in WriteKvarnManual
// because their ending depends on the description.
QStringList NameEntries(const QStringList &names)
{
  QStringList entries;
  entries.reserve(names.size());
  for (const QString &n : names)
    entries << n + QLatin1Char('.');
  return entries;
}

}  // namespace

// The order of the rows is a contract: kKvarnStepIndex names rows by number and the writer counts
// on from KvarnStepPageSetup. A row added or removed in the middle shifts KvarnStepSave and
// KvarnStepQuit, so the enum must change with it, and so must the number of next() calls in the
// writer.
const std::vector<kKvarnStep> &KvarnRunSteps()
{
  // The section before the glossary has no label of its own: it keeps the
  // first topic's text and a position between its neighbours, so the bar
  // never moves back.
  static const std::vector<kKvarnStep> steps = {
      {QStringLiteral(" Iniciando aplicativo Word "), 0},
      {QStringLiteral(" Criando novo documento "), 10},
      {QStringLiteral("Preparando documento e formato da página"), 20},
      {QStringLiteral("Criando Capa e Índice"), 30},
      {QStringLiteral("Criando Tópico 1"), 40},
      {QStringLiteral("Criando Tópico 2"), 50},
      {QStringLiteral("Criando Tópico 1"), 60},
      {QStringLiteral("Criando Tópico 3"), 70},
      {QStringLiteral("Criando Tópico 4"), 80},
      {QStringLiteral("Criando Tópico 5"), 90},
      {QStringLiteral("Criando Tópico 6"), 95},
      {QStringLiteral("Atualizando índice com os números de página"), 97},
      {QStringLiteral(" Salvando o documento "), 99},
      {QStringLiteral(" Encerrando aplicativo Word "), 99},
  };
  return steps;
}

QString KvarnFooterVersion(const kKvarnManualData &data)
{
  return QStringLiteral("Versão ") + data.DocumentVersion;
}

QString KvarnFooterNumber(const kKvarnManualData &data)
{
  return QStringLiteral("Nº ") + data.DocumentNumber;
}

bool WriteKvarnManual(kClassMSWord &word, const kKvarnManualData &d, const kKvarnWriteOptions &options,
                      const kKvarnStatus &status)
{
  const auto &steps = KvarnRunSteps();
  // Ten calls to next() follow, which use up rows 2 to 11 and leave rows 12 and 13, save and quit,
  // to the run. One call too many would show the save step before its time.
  size_t step = KvarnStepPageSetup;
  // Moves on to the next row whether or not there is a callback. Without a callback the answer is
  // true, so the document is written to its end.
  auto next = [&]() {
    const kKvarnStep &s = steps[step++];
    return !status || status(s.text, s.position);
  };
  // The logos stand in the program's data folder unless the caller names another.
  const QString folder =
      QDir(options.logoFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                        : options.logoFolder)
          .absolutePath() +
      QLatin1Char('/');

  // Page setup, footer on every page but the first, logo on every page.
  if (!next())
    return false;
  word.SetPageA4Portrait();
  word.SetFooterTable(false, KvarnFooterVersion(d), KvarnFooterNumber(d), QStringLiteral("Arial"), 11);
  // With logoFilesGiven the caller's path is used as it is, even when it is empty, and the folder
  // is not consulted. Otherwise the name is appended directly, as folder already ends in a slash.
  word.SetHeaderPicture(true, options.logoFilesGiven ? options.headerLogo
                                                     : folder + QStringLiteral("Word_Header_Logo.jpg"));

  if (!next())
    return false;
  word.WriteLogoCoverPage(QStringLiteral("MANUAL DE PROCEDIMENTOS"), d.ProcessName, d.ValidTo,
                          options.logoFilesGiven ? options.coverLogo
                                                 : folder + QStringLiteral("Word_Frontpage_Logo.jpg"));
  // Makes the contents page at its place after the cover; the table itself waits for
  // InsertTableOfContents at the end, when the headings it lists exist.
  word.WriteTocPage(QStringLiteral("SUMÁRIO"));

  // One step covers sections 1 and 2, so a stop is noticed before both or after both, not between
  // them.
  if (!next())
    return false;
  word.WriteHeading1Arial(QStringLiteral("1. OBJETIVO"));
  // MacroprocessName starts as "---" in the data, so a macroprocess that was not found still gives
  // a complete sentence.
  word.WriteBodyTextLevel1(QStringLiteral("(Manual) Este documento descreve o processo ") + d.MacroprocessName +
                           QLatin1Char('.') + LineBreak);
  word.WriteHeading1Arial(QStringLiteral("2. MACROPROCESSO ") + d.MacroprocessName);
  word.WriteBodyTextLevel1(d.ParentDescription + LineBreak);

  if (!next())
    return false;
  word.WriteHeading1Arial(QStringLiteral("3. PROCESSO ") + d.ProcessName);
  word.WriteHeading2Arial(QStringLiteral("3.1. Objetivo"));
  word.WriteBodyTextLevel2(d.ProcessDescription + LineBreak);
  word.WriteHeading2Arial(QStringLiteral("3.2. Departamentos"));
  if (d.DepartmentNames.isEmpty()) {
    word.WriteBodyTextLevel2(QStringLiteral("Nenhum departamento para este processo.") + LineBreak);
    // The hanging indent is set only where a sentence replaces the list; the systems and flow
    // branches below do the same.
    word.SetHangingIndent(0.45f);
  } else {
    WriteList(word, NameEntries(d.DepartmentNames), 2);
  }
  word.WriteHeading2Arial(QStringLiteral("3.3. Sistemas"));
  if (d.SystemNames.isEmpty()) {
    word.WriteBodyTextLevel2(QStringLiteral("Nenhum sistema para este processo.") + LineBreak);
    word.SetHangingIndent(0.45f);
  } else {
    WriteList(word, NameEntries(d.SystemNames), 2);
  }
  word.WriteHeading2Arial(QStringLiteral("3.4. Descrição do processo"));
  if (d.Flow.empty()) {
    word.WriteBodyTextLevel2(QStringLiteral("Nenhum objeto de fluxo para este processo.") + LineBreak);
    word.SetHangingIndent(0.45f);
  } else {
    QStringList entries;
    entries.reserve(qsizetype(d.Flow.size()));
    // An entry without a description is closed with a period: "FIM" becomes "FIM.". With one, text
    // and description are joined, as in "Atividade X: Y.", and nothing is added after the
    // description. The QString casts give both branches one type, which they would lack if Qt's
    // string builder were enabled for "+".
    for (const kKvarnFlowEntry &e : d.Flow)
      entries << (e.Description.isEmpty() ? QString(e.Text + QLatin1Char('.'))
                                          : QString(e.Text + QStringLiteral(": ") + e.Description));
    WriteList(word, entries, 2);
  }

  if (!next())
    return false;
  word.WriteHeading1Arial(QStringLiteral("4. GLOSSÁRIO"));
  // Tabs part the columns and CR LF ends a row: one header row and two rows of dashes as
  // placeholders.
  word.WriteTwoColumnTable(QStringLiteral("Termo\tDefinição\r\n-----\t-----\r\n-----\t-----\r\n"));

  if (!next())
    return false;
  word.WriteHeading1Arial(QStringLiteral("5. DOCUMENTOS DE REFERÊNCIA"));
  if (d.ReferenceDocumentNames.isEmpty())
    word.WriteBodyTextLevel1(QStringLiteral("Nenhum documento de referência para este processo.") + LineBreak);
  else
    WriteList(word, NameEntries(d.ReferenceDocumentNames), 1);

  if (!next())
    return false;
  word.WriteHeading1Arial(QStringLiteral("6. COMPLIANCE ATTESTATION"));
  word.WriteBodyTextLevel1(QStringLiteral(
      "As definições contidas neste documento estão de acordo com os Standard Procedures (Overseas) e circulares "
      "da Matriz (Kvarn), Políticas, Normas e Procedimentos internos locais e diretrizes da diretoria, bem como com "
      "as exigências regulatórias externas."));
  word.WriteBodyTextLevel3(QString());

  if (!next())
    return false;
  word.WriteHeading1Arial(QStringLiteral("7. INFORMAÇÕES DE CONTROLE"));
  word.WriteBodyTextLevel1(QStringLiteral("Vigência: De ") + d.ValidFrom + QStringLiteral(" a ") + d.ValidTo +
                           QLatin1Char('.'));
  QString responsible = QStringLiteral("Departamento responsável pelo documento: ");
  // Without a department the label stands alone, with no stray period after it.
  if (!d.ResponsibleDepartment.isEmpty())
    responsible += d.ResponsibleDepartment + QLatin1Char('.');
  word.WriteBodyTextLevel1(responsible);
  word.WriteBodyTextLevel1(QStringLiteral("Responsáveis pelo documento:"));
  // The two tabs with nothing between them leave the name and area cells of each row empty.
  word.WriteTableCenteredFirstColumn(
      QStringLiteral("Responsável\tNome\tÁrea\r\nElaboração\t\t\r\nRevisão\t\t\r\nAprovação\t\t\r\n"));

  if (!next())
    return false;
  word.WriteHeading1Arial(QStringLiteral("8. ANEXOS"));
  word.WriteBodyTextLevel1(QStringLiteral("Nenhum anexo para este processo."));

  if (!next())
    return false;
  // Must stay after the last section: headings written later would not be in the table, and the
  // page numbers settle only once the text is complete.
  word.InsertTableOfContents(3);
  return true;
}
