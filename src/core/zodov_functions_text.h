#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Text helpers: cutting, searching, normalisation and comparison keys.
//
// Positions are 1-based, as callers count them; no function fails on an
// empty text. "Trimming" removes every leading and trailing character whose
// code is 32 or less. "Locale upper case" upper-cases one character at a
// time and keeps the result only when it is a code page 1252 character, so
// that "ß" stays "ß" and "µ" stays "µ"; "ASCII upper case" touches a-z only.

// Files of one build unit share the literal helper below instead of each
// defining its own ("using zorvtext::U;" in their unnamed namespace).
namespace zorvtext {
// A text from the UTF-8 bytes of a literal.
inline QString U(const char *utf8) { return QString::fromUtf8(utf8); }
}  // namespace zorvtext

// --- Cutting a text that is being consumed ---------------------------------

// The part before the first separator; the text keeps the part after it.
// Without the separator (or with an empty one): the whole text, and the
// text becomes empty.
QString StrTakeUntil(QString &text, const QString &separator);
// The first CR LF line; the text keeps the lines after it.
QString StrTakeLine(QString &text);
// The part before the first blank (the whole text when there is none). With
// consume set the text keeps only the part after that blank.
QString StrTakeWord(QString &text, bool consume);
// False when the text is empty. Otherwise the token gets the part before the
// first separator and the text the part after it (the whole text and ""
// when the separator is missing), and the result is true.
bool StrTakeToken(const QString &separator, QString &text, QString &token);

// --- Copying a part of a text -----------------------------------------------

// Before the first separator; "" when missing or at position 1.
QString StrCopyBefore(const QString &text, const QString &separator);
// Before the first separator; the whole text when missing.
QString StrCopyBeforeOrAll(const QString &text, const QString &separator);
// After the first separator; the whole text when missing.
QString StrCopyAfterOrAll(const QString &text, const QString &separator);
// The first position - 1 characters.
QString StrCopyLeftOf(const QString &text, int position);
// The characters after the position; the whole text for a position <= 0.
QString StrCopyRightOf(const QString &text, int position);
// Up to and including the last separator (a file's folder with its final
// backslash); "" when the separator does not occur.
QString StrCopyUpToLast(const QString &text, const QString &separator);

// --- Searching and lists ------------------------------------------------------

// Non-overlapping occurrences, left to right; 0 for an empty pattern.
int StrCountOccurrences(const QString &text, const QString &pattern);
// The part occurs in the text, both in ASCII upper case; false when either
// is empty.
bool StrContainsNoCase(const QString &text, const QString &part);
// Appends a non-empty text the list does not hold yet (letter case ignored,
// by the program's upper case). True when it was added.
bool StringListAddUnique(QStringList &list, const QString &text);
// The text as a NUL-terminated UTF-8 array for C interfaces. The returned
// array owns its bytes (constData() stays valid while it lives) and ends at
// the first NUL character of the text, as the receiver would read it.
QByteArray StrToCharPtr(const QString &text);

// --- Normalisation --------------------------------------------------------------

// Without leading and trailing characters up to U+0020 (blanks and controls).
QString StrTrim(const QString &text);
// CR LF, LF CR, CR and LF each become one blank; tabs and vertical tabs go.
QString StrReplaceLineBreaks(const QString &text);
// Trimmed, line breaks as blanks, tabs removed, blank runs reduced to one.
QString StrNormalizeBlanks(const QString &text);
// Folds the 44 accented letters of the program's table (case kept).
QString StrRemoveAccents(const QString &text);
// The key that decides whether two names are the same: no blanks, no line
// breaks, accents folded, 16 punctuation characters removed, upper case.
QString StrMakeCompareKey(const QString &text);
// The key of the object search: like the comparison key, but single blanks
// and "+", "@", "#", "$", "*" stay, and only a-z are upper-cased.
QString StrMakeSearchKey(const QString &text);
// Typed names and descriptions cleaned of quotes (apostrophes and double
// quotes removed, tabs as blanks, blank runs reduced). Not a defence for
// SQL: values reach SQL only through the literal helpers or bound values.
QString StrRemoveQuotes(const QString &text);
// The program's (locale) upper case.
QString StrToUpper(const QString &text);
// The trimmed text is exactly one of 0-9, A-Z.
bool StrIsSingleAlnum(const QString &text);
// Digits only, not empty and not exactly "0" ("00" counts).
bool StrIsNumberNotZero(const QString &text);
