#pragma once
#include <QString>

#include <algorithm>

class QCollator;

// Texts and file names shared by the customer manual forms and their
// document builders.

// The title line of every box of a manual run.
extern const QString kManualBoxTitle;  // " CRIAR DOCUMENTAÇÃO MS-WORD "
// The lines of a box are laid out with this between them.
extern const QString kManualBoxBreak;  // " \r\n \r\n "
// The placeholder of a project, group or model that was not handed in.
extern const QString kManualNotDefined;  // "NOT DEFINED"

// A name or description from the repository made fit for a document:
// trimmed; with lineBreaks, CR LF, CR, LF and TAB become blanks; a vertical
// tab always does; runs of blanks become one; trimmed again; with
// finalPeriod a period closes a text that does not end in ".", "?" or "!".
QString CleanText(QString text, bool lineBreaks, bool finalPeriod);

// collator.compare(a, b), answered without the collator where the texts
// first differ in a digit after the same plain ASCII characters, or where
// one is the other and a letter or digit more (numbered names and
// identifiers): there the collator orders them as those characters do.
int CollatedCompare(const QCollator &collator, const QString &a, const QString &b);

// The program locale's collator, made once a thread and again when the
// locale changes: making one opens the locale's collation rules, which
// costs more than ordering a short list.
const QCollator &ProgramCollator();

// A stable sort by less. The few elements of a short range are put in place
// one by one, sparing the buffer std::stable_sort takes; each stays after
// its equals, as there.
template <typename It, typename Less>
void SmallStableSort(It first, It last, Less less)
{
  if (last - first > 16) {
    std::stable_sort(first, last, less);
    return;
  }
  for (It i = first + (first == last ? 0 : 1); i < last; ++i)
    for (It j = i; j > first && less(*j, *(j - 1)); --j)
      std::iter_swap(j, j - 1);
}

// A part of a file name that came from the repository or the user: the
// characters no file name may hold, control characters and characters
// beyond the basic plane become "-", and so do leading dots (no hidden file,
// no "." or ".." of a folder). Never empty ("filename").
QString SafeFileNamePart(const QString &text);

// The base name cut at a character boundary so that base + suffix stays
// within 255 bytes of UTF-8, the longest file name the file system takes.
QString FitFileName(const QString &base, const QString &suffix);

// Whether the file's folder is exactly the folder (no name reaching out of it).
bool FileStaysInFolder(const QString &folder, const QString &fileName);
