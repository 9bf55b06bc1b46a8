#pragma once
// An import's whole outcome as lines of an approved record: the end box
// (the dialog's last status, every box shown), the model's rows (kind,
// name, rectangle) and relationships (kind, origin, destination, name) as
// the dialog leaves them, and what the lane arrangement after it changed.
// Sorted, and free of ids, dates and the machine's folders, so a record
// holds on any machine and on both databases.
#include <QDir>
#include <algorithm>
#include <tuple>
#include <QList>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "messageseam.h"
#include "testsupport.h"

namespace zorvtest {

// The text without this machine's folders: each folder of a file the test
// wrote (a fresh folder of a random name) becomes "<pasta>".
inline QString WithoutMachineFolders(QString text)
{
  for (const QString &root : {SandboxDir(), QDir::tempPath()})
    if (!root.isEmpty())
      text.replace(QRegularExpression(QRegularExpression::escape(root) + QStringLiteral("(/[^/\\s\"]+)*/")),
                   QStringLiteral("<pasta>/"));
  return text;
}

inline QString OutcomeRow(int occType, const QString &name, const QRect &r)
{
  return QStringLiteral("row %1 \"%2\" %3,%4 %5x%6")
      .arg(occType)
      .arg(name)
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height());
}

inline QString OutcomeLink(int connectorType, const QString &origin, const QString &destination, const QString &name)
{
  return QStringLiteral("link %1 \"%2\" -> \"%3\" \"%4\"").arg(connectorType).arg(origin, destination, name);
}

// The end box: the status (when the dialog has one) and each box, in the
// order shown.
inline QStringList OutcomeEndBox(const QString &status, bool hasStatus, const QList<MsgRequest> &boxes)
{
  QStringList out;
  if (hasStatus)
    out << QStringLiteral("status \"%1\"").arg(status);
  // A line of the record for each line of a box, so that a change of one
  // named element shows as one line.
  int n = 0;
  for (const MsgRequest &m : boxes) {
    const QString mark = QStringLiteral("box %1 |").arg(++n);
    out << QStringLiteral("box %1, level %2").arg(n).arg(m.level);
    QString text = WithoutMachineFolders(m.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &line : text.split(u'\n'))
      out << mark + QStringLiteral(" \"%1\"").arg(line);
  }
  if (boxes.isEmpty())
    out << QStringLiteral("no box");
  return out;
}

// Rows before relationships, each by its kind's number, then as text.
inline void SortOutcome(QStringList &lines)
{
  const auto key = [](const QString &l) {
    const QStringList parts = l.split(u' ');
    return std::make_tuple(parts.value(0) == QLatin1String("link"), parts.value(1).toInt());
  };
  std::stable_sort(lines.begin(), lines.end(), [&](const QString &a, const QString &b) {
    const auto ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a < b;
  });
}

// The outcome of one import: the end box, the model after the dialog
// (sorted), and after the lane arrangement the lines it took away ("-")
// and those it brought ("+"), or that it changed nothing.
inline QStringList ImportOutcomeLines(const QStringList &endBox, QStringList afterDialog,
                                      const QStringList *afterArrangement)
{
  SortOutcome(afterDialog);
  QStringList out = endBox;
  for (const QString &l : afterDialog)
    out << QStringLiteral("dialog: ") + l;
  if (!afterArrangement)
    return out;
  QStringList arranged = *afterArrangement;
  SortOutcome(arranged);
  QStringList gone = afterDialog, came;
  for (const QString &l : arranged) {
    if (const qsizetype i = gone.indexOf(l); i >= 0)
      gone.removeAt(i);
    else
      came << l;
  }
  if (gone.isEmpty() && came.isEmpty())
    out << QStringLiteral("arranged: as after the dialog");
  for (const QString &l : gone)
    out << QStringLiteral("arranged: - ") + l;
  for (const QString &l : came)
    out << QStringLiteral("arranged: + ") + l;
  return out;
}

}  // namespace zorvtest
