#pragma once
#include <QString>
#include <QStringList>

#include "oxbelmanualdata.h"

// The control tables of the Oxbel process manual: their fixed headers,
// widths and alignments, and their cells from the manual's data.

enum class kOxbelTableKind {
  Revision,
  RevisionReason,
  Areas,
  Interfaces,
  Publication,
  Objectives,
  Indicators,
  Periodicity,
  Inputs,
  Outputs,
  Approvals,
  Legislation,
  InternalRules,
  Systems,
  Documents,
  Concepts,
  Activities,
};

// Widths in percent of the usable page width; alignments "Left" or
// "Center"; a header's line break is a vertical tab.
struct kOxbelTable {
  QStringList Widths, HeaderAlignments, HeaderTexts, CellAlignments;
};
const kOxbelTable &OxbelTable(kOxbelTableKind kind);

// The table's cells, row after row: numbered rows "topic.n" in the data's
// order, or the "Não se aplica" row when there is none. The outputs number
// on from the inputs.
QStringList OxbelTableCells(kOxbelTableKind kind, const kOxbelManualData &data, int topicNumber);

// "A partir de " + the text, except for exactly "Não se aplica".
QString OxbelValidityText(const QString &controlText2);
// Origin's name, ": " (when both are there) and its description.
QString OxbelApprovalText(const QString &name, const QString &description);
// Name, ": " and description; either alone; the stand-in when both are empty.
QString OxbelRuleText(const QString &name, const QString &description);
// The non-empty links joined by vertical tabs, one hyperlink each.
QString OxbelLinksText(const QString &link1, const QString &link2, const QString &link3);
// The texts joined by ", ".
QString OxbelJoinCellTexts(const QStringList &cells);
