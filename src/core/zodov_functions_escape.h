#pragma once
#include <QString>
#include <QtGlobal>

// Texts shaped for the places they leave the program through (table dumps,
// report files, SQL aliases, web pages) and for the program's own captions.

// --- Escaping ---------------------------------------------------------------------

// A value as it goes into one table-dump row: line breaks become the markers
// "<<CL>>" (CR LF and LF CR), "<<CR>>" and "<<LF>>"; tabs and control
// characters become blanks; double quotes and "¤" (the field end) go; blank
// pairs are halved twice. Single quotes are kept as they are, so a dump row
// is data to parse, never SQL text to run.
QString StrEncodeLineMarkers(const QString &text);
// The markers turned back into CR LF, CR and LF; double quotes removed.
QString StrDecodeLineMarkers(const QString &text);
// Control characters (NUL and codes 1 to 31 other than CR and LF) become
// blanks; with alsoLineBreaks set, CR and LF too.
QString StrBlankControlChars(const QString &text, bool alsoLineBreaks);
// A field of a report file or spreadsheet cell: trimmed, cut to 30000
// characters, line breaks kept as LF or turned into blanks, tabs and double
// quotes as blanks, and enclosed in double quotes. A leading "=", "+", "-"
// or "@" is blanked so that no cell is read as a formula; a negative number
// ("-" followed by digits with "." or "," separators) keeps its sign.
QString StrQuoteExportField(const QString &text, bool keepLineBreaks);
// The same field appended to out, for writers of many fields.
void StrAppendQuotedExportField(QString &out, const QString &text, bool keepLineBreaks);
// A column alias made from a caption. The result holds only letters
// (accented ones included), digits and single underscores, never a quote or
// any other character that could end the alias, so it can follow " AS "
// unquoted. It may still be a reserved word or begin with a digit: callers
// that need a valid alias in every dialect quote it with the dialect's
// identifier quotes.
QString StrMakeIdentifier(const QString &text);
// The text as an HTML attribute value: enclosed in double quotes, with
// "&", "<", ">", the double quote and the apostrophe written as character
// references, so a value can never end the attribute. For strings inside a
// script the writer needs a script-string escaper instead.
QString StrDoubleQuote(const QString &text);
// A mask for a password on screen: "" for an empty text, otherwise always
// six asterisks, so that the mask does not tell the password's length.
QString StrMaskPassword(const QString &text);

// --- Titles, captions, wrapping and number texts ------------------------------

// Spaced capitals: every character preceded by a blank, a blank between
// words as three blanks; with lead, two more blanks in front.
QString StrLetterSpaceTitle(const QString &text, bool lead);
// Upper case, spaced like a title when spaced is set, behind indent blanks.
QString StrLetterSpaceIndent(const QString &text, bool spaced, int indent);
// Three blanks and the text in upper case.
QString StrUpperIndented(const QString &text);
// The caption of an object from its type name, name and description, with
// no blank runs and never two line breaks in a row.
QString CaptionJoinWithColon(const QString &typeName, const QString &name,
                             const QString &description);
// The name (blanks normalised), CR LF and the description.
QString CaptionJoinWithLineBreak(const QString &name, const QString &description);
// Lines of at most width characters where words allow, joined by CR LF;
// words are never broken, "/" and "\" (shown as "/") give break points.
QString StrWordWrap(const QString &text, int width);
// The trimmed text, with "." appended unless it ends in . , ? ! : or ;
QString StrEnsureFinalPeriod(const QString &text);
// For a hint that ends with a mark in parentheses: CR LF and its last three
// characters; "" otherwise.
QString StrGetParenSuffixLine(const QString &text);
// The number with the program locale's thousands separator every three
// digits ("1.000.000" under pt_BR, "1,000,000" under C).
QString StrFormatThousands(qint64 value);
// At least one integer digit, thousands separators from four integer digits
// on, exactly `decimals` decimals (no decimal separator for 0), in the
// program locale.
QString StrFormatGroupedFloat(double value, int integerDigits, int decimals);
// Empty or the unset marker "xxZORVxx" (compared exactly).
bool StrIsUnset(const QString &text);
// The unset marker, "0", or a text of at most one character.
bool StrIsUnsetOrZero(const QString &text);
