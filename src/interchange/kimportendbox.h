#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class kImportAccount;

// The end box of an import shows the first lines of each list it names;
// its details (behind "Mostrar detalhes") hold every line of every list,
// so that nothing the box counts goes unread.
namespace importendbox {

struct List {
  QString head;  // as the box heads it
  QStringList items;
};

// The account's findings as the box shows them below the other lines: the
// account's heading, as many as fit, then how many more and where they are.
QStringList FindingLines(const kImportAccount &account, const QStringList &others = {});

// The account's findings whole, under the account's heading.
List Findings(const kImportAccount &account);

// Every list with items, its heading first, a blank line between lists.
QString Details(const std::vector<List> &lists);

// "1 <one>" or "N <many>", as the box heads a list.
QString Counted(qsizetype n, const QString &one, const QString &many);

}  // namespace importendbox
