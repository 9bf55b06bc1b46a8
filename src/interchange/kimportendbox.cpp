/*
 * Shapes an account's findings for display: the account itself fits the short lines, while the
 * full text is joined here from headed lists.
 */
#include "kimportendbox.h"

#include "kimportaccount.h"

namespace importendbox {

QStringList FindingLines(const kImportAccount &account, const QStringList &others)
{
  return account.BoxLines(others);
}

List Findings(const kImportAccount &account)
{
  // With no items, Details skips this list, so no heading stands alone.
  if (account.Findings.isEmpty())
    return {};
  return {account.Heading(), account.Findings};
}

QString Details(const std::vector<List> &lists)
{
  QStringList blocks;
  for (const List &l : lists)
    if (!l.items.isEmpty())
      blocks << (QStringList{l.head} + l.items).join(u'\n');
  return blocks.join(QStringLiteral("\n\n"));
}

QString Counted(qsizetype n, const QString &one, const QString &many)
{
  // Zero takes many; arg runs before many is appended, so a "%1" in many stays as written.
  return n == 1 ? QStringLiteral("1 ") + one : QStringLiteral("%1 ").arg(n) + many;
}

}  // namespace importendbox
