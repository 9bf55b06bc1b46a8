/*
 * Loads one GAP object into data_ and writes the manual from it. The cover, tables and texts read
 * the object's properties by fixed position: 0 and 1 on the cover and in the information table, 2
 * to 4 in the detail sections, 5 to 17 in the two property tables, 18 in the last chapter. A
 * change in the order in which data_ is filled must therefore be followed here.
 */
#include "trevangapdocument.h"

#include "kclassmsword.h"
#include "messageseam.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"
#include "zodov_constants.h"

namespace {

const QStringList kLabelValueWidths = {QStringLiteral("30"), QStringLiteral("70")};

}  // namespace

kTrevanGapBuilder::kTrevanGapBuilder() : kTrevanDocumentBuilder(TrevanModeGap) {}

bool kTrevanGapBuilder::PrepareLayout()
{
  SetDocumentStyles();
  DocumentTitle = QStringLiteral("GAP Funcional");
  SetCompanyBlock(SelectCompanyRow());
  const struct {
    int progress;
    const char *title;
  } plan[] = {{25, "Capa"},
              {45, "Informações do documento"},
              {50, "Detalhamento do GAP"},
              {80, "Classificação do GAP"},
              {80, "Impactos do GAP"},
              {90, "Alternativas consideradas"}};
  // Entry 0 is the cover, whose progress WriteCover shows; the other five stand in the order
  // WriteSections writes their chapters.
  for (size_t c = 0; c < std::size(plan); ++c) {
    Plan.ChapterProgress[c] = plan[c].progress;
    Plan.ChapterTitles[c] = QString::fromUtf8(plan[c].title);
  }
  return true;
}

bool kTrevanGapBuilder::LoadData(kManualRun &run)
{
  QString message;
  if (!LoadTrevanGapObject(run.Connection(), run.GapObjectID(), data_, message)) {
    // A repository that stopped answering is told by the run, once.
    if (run.ConnectionAlive())
      ShowPlainMessage(message);
    return false;
  }
  return true;
}

QString kTrevanGapBuilder::PropertyCell(const kTrevanGapProperty &p)
{
  return p.Combo.isEmpty() ? StrEnsureFinalPeriod(p.Value) : TrevanFormatOptionList(p.Value, p.Combo);
}

bool kTrevanGapBuilder::WriteCover()
{
  ShowStatus(kTrevanTextCoverAndIndex, Plan.ChapterProgress[0]);
  const QString font = Layout.Style(0).font;
  const QString lead = LineBreak + LineBreak;
  WriteFormattedText(StrToUpper(DocumentTitle), font, 24, 0, true, true, 0, 48, 6, 1);
  WriteFormattedText(lead + data_.Name, font, 19, 15, true, false, 0, 6, 6, 1);
  WriteFormattedText(lead + data_.Properties[0].Value, font, 19, 15, true, false, 0, 6, 6, 1);
  WriteFormattedText(lead + data_.Properties[1].Value, font, 19, 15, true, false, 0, 6, 6, 1);
  return true;
}

void kTrevanGapBuilder::WriteInfoTable()
{
  const auto &p = data_.Properties;
  // Labels and values alternate, so these eight texts make four rows. The values go in as stored,
  // without PropertyCell's final period or option list.
  const QStringList texts = {QStringLiteral("Nome do GAP"), data_.Name,     p[0].Label, p[0].Value,
                             p[1].Label,                    p[1].Value,     QStringLiteral("Última alteração"),
                             data_.LastChange};
  Word().WriteLabelValueTable(kLabelValueWidths, texts);
}

void kTrevanGapBuilder::WritePropertyTable(int first, int last)
{
  // Every row is written, also when its label and value are empty.
  QStringList texts;
  // Both ends are included: 5 to 11 gives seven rows, or 14 texts.
  for (int i = first; i <= last; ++i) {
    const kTrevanGapProperty &p = data_.Properties[size_t(i)];
    texts << p.Label << PropertyCell(p);
  }
  Word().WriteLabelValueTable(kLabelValueWidths, texts);
}

bool kTrevanGapBuilder::WriteSections()
{
  // The section headings below are built from this number, so it is reset before the first
  // chapter.
  ChapterNumber = 0;
  if (!WriteNextChapter(true))
    return false;
  WriteInfoTable();

  if (!WriteNextChapter(false))
    return false;
  for (int n = 1; n <= 3; ++n) {
    // Sections 1 to 3 take properties 2 to 4; in chapter 2 the first heading starts with "2.1 ".
    const kTrevanGapProperty &p = data_.Properties[size_t(n + 1)];
    WriteHeading2(QString::number(ChapterNumber) + QLatin1Char('.') + QString::number(n) + QLatin1Char(' ') +
                  p.Label);
    // Only the first two sections end with a line break. An option list in Combo is not looked at
    // here.
    WriteBodyText(StrEnsureFinalPeriod(p.Value) + (n < 3 ? LineBreak : QString()), 2, false, false);
  }

  if (!WriteNextChapter(true))
    return false;
  WritePropertyTable(5, 11);

  if (!WriteNextChapter(true))
    return false;
  WritePropertyTable(12, 17);

  if (!WriteNextChapter(false))
    return false;
  WriteBodyText(StrEnsureFinalPeriod(data_.Properties[18].Value), 2, false, false);
  return true;
}
