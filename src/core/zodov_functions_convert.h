#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <stdexcept>

#include "currency.h"

// Conversions of column values, SQL literals, dates, the regional values and
// small arithmetic.
//
// Values: a QVariant stands for a column or automation value. An invalid
// QVariant() is Empty (never assigned); a valid but null one (what QtSql gives
// for a database NULL) is Null.
//
// Date-times are QDateTime values read as wall-clock time (no time-zone
// arithmetic): adding seconds and measuring distances work on the calendar
// date and time of day, as the serial day count of the stored files does.
// DateTimeToSerial / DateTimeFromSerial convert to and from that count (days
// since 1899-12-30, the time of day as fraction: 2001-06-06 is 37048.0).
//
// Errors: most functions return their fixed fall-back value. The few that
// must let a failure reach the caller (marked "throws") throw ConversionError;
// nothing else here throws.

class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------
// Date-time values and patterns

// Days since 1899-12-30, the time of day as the fraction. 0 for an invalid value.
double DateTimeToSerial(const QDateTime &value);
// The local date-time of a day count; invalid outside the years 1 to 9999.
QDateTime DateTimeFromSerial(double serial);

// Turns the program's date-time patterns (yyyy yy mm dd hh nn ss zzz, with "m"
// after "h" or before "s" meaning minutes, "c" the regional date and time)
// into a Qt pattern: "hh" is the 24-hour clock, "/" becomes the regional date
// separator and ":" the regional time separator, other letters are literal.
// "dd/mm/yyyy hh:nn:ss" gives "dd/MM/yyyy HH:mm:ss" under pt_BR.
QString ProgramDateFormatToQt(const QString &pattern);
// The date-time written with one of those patterns under the program locale;
// the empty text for an invalid date-time.
QString FormatDateTime(const QString &pattern, const QDateTime &value);

// ---------------------------------------------------------------------------
// Variant conversions (the run time's conversions: integers are not grouped,
// floating numbers and dates follow the program locale; a floating value or
// a date-time becomes an integer by rounding halves to even; true is 1)

// True for Null; an Empty variant is not Null.
bool VariantIsNull(QVariant value);
// "" for Null or Empty and when the value has no text (a byte array, a list).
QString VariantToText(QVariant value);
// The current date and time for Null, Empty or a text that is not a regional
// date-time; otherwise the value's text read as one.
QDateTime VariantToDateTime(QVariant value);
// 0 for Null and when the value is not a whole number in range.
int VariantToInt(QVariant value);
// -1 for Null; throws ConversionError when the value does not convert.
int VariantToIntOrMinus1(QVariant value);
// The default for Null, Empty and failures; the integer 0 is false, 1 true,
// every other number the default.
bool VariantToBool(QVariant value, bool defaultValue);
// The value's text ("" for Empty); throws ConversionError for Null and for a
// value that has no text.
QString VariantCastToText(QVariant value);
// The value as an integer; 0 when it does not convert.
int VariantCastToInt(QVariant value);

// ---------------------------------------------------------------------------
// Text and plain values

// 0 for an empty text; "." and "," both count as the decimal separator.
// Throws ConversionError when the text is not a number ("1.234,56" is not).
Currency StrParseCurrency(const QString &text);
// Keeps only the digits; false (text unchanged) when there is none.
bool StrKeepDigits(QString &text);
int BoolToInt(bool value);
bool IntToBool(int value);

// ---------------------------------------------------------------------------
// Dataset fields: a column of an open result with its kind and the display
// properties a grid shows it with.

enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
  ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
  ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

struct DatasetField {
  QString fieldName;
  TFieldType dataType = ftUnknown;
  QVariant value;
  // Number and date patterns in the program's letters ("###,##0.00", "dd/mm/yy hh:mm").
  QString displayFormat;
  QString editFormat;
  // Texts shown for true and false, "true;false".
  QString displayValues;
  int displayWidth = 10;
  TAlignment alignment = taLeftJustify;
};

// Integer kinds: true when the value is not 0 (Null reads 0); booleans as
// stored (Null is false); every other kind false.
bool FieldGetBool(const DatasetField &field);
bool FieldIsDateTime(const DatasetField &field);
bool FieldIsText(const DatasetField &field);
// ftBoolean counts as numeric.
bool FieldIsNumeric(const DatasetField &field);
// Sets the display format, edit format, display values, width and alignment
// that the report grid shows the field's kind with. Blob kinds take the
// width and alignment of the other non-text kinds (16, centred).
void FieldApplyDisplayFormat(DatasetField &field);

// ---------------------------------------------------------------------------
// SQL literals. These are the only way values enter SQL text; everything
// else goes through bound parameters.
//
// Text literal contract (SqlQuoteTextOrNull):
//  - the empty text gives NULL, without quotes;
//  - otherwise the text is cleaned as typed names are (trimmed, blank runs
//    reduced, every ' and " removed, tabs made blanks), any single quote that
//    might still be left is doubled, and the result is put in single quotes;
//    a text of only quotes or blanks gives '';
//  - a text holding a NUL character is refused: the result is NULL, so no
//    statement ever carries a cut or broken literal;
//  - backslashes, line breaks, "%", ";" and "--" are ordinary characters of
//    the literal. Backslashes are literal only where the server reads them
//    so: MariaDB/MySQL sessions must run with NO_BACKSLASH_ESCAPES in their
//    sql_mode (the connection sets it); SQLite, SQL Server and Oracle always
//    read them literally.
// Number literals are written from typed numbers, never from typed text.
// Date literals never carry locale-dependent characters.

// '2024-03-15 14:05:09' (with the quotes); NULL for an invalid date-time.
QString SqlFormatDateTime(const QDateTime &value);
// '2024-03-15 00:00:00': the day of the value; NULL for an invalid date-time.
QString SqlFormatDate(const QDateTime &value);
// CVDATE('2024-03-15 00:00:00'); NULL for an invalid date-time.
QString SqlFormatAccessDate(const QDateTime &value);
QString SqlQuoteTextOrNull(const QString &text);
// The exact literal of a text that must be stored as given (ids, seed texts,
// font names): in single quotes with every quote doubled and nothing else
// changed; '' for the empty text; NULL for a text holding NUL.
QString SqlQuoteTextExact(const QString &text);
QString SqlFormatInteger(int value);
// The shortest decimal text with "." as the decimal point: 1234.5, -0.25, 7.
QString SqlFormatCurrency(Currency value);

// Appends "field='text'" (or field=amount, field=NULL, field='', field=0) to
// the SET list of an UPDATE when the new value differs from the old one, with
// ", " before it when the list is not empty; true when something was added.
// The new text is cleaned as typed names are. A numeric new value is read as
// an amount ("." or the regional decimal separator) and written with
// SqlFormatCurrency. Throws ConversionError, leaving the list unchanged, when
// a numeric text present is not a number or the new text holds a NUL; throws
// std::invalid_argument when the field name is not a plain SQL name.
bool SqlAppendChangedField(QString &setList, const QString &fieldName, const QString &oldText,
                           const QString &newText, bool numeric, bool emptyAsValue);

// Reads a day/month/year text with a time ("15/03/2024 14:30:00", "." or "-"
// between the date parts, quotes ignored, a month-first text swapped).
// False, with the current date and time, for a text of the wrong shape or
// with a part that is not a whole number; dates that cannot be built, years
// before 1889 and moments before 2001-06-06 give 2001-06-06 00:00:00 and true.
bool StrParseDateTimeDmy(const QString &text, QDateTime &value);

// The date-time moved by the seconds; unchanged when invalid or out of range.
QDateTime DateTimeAddSeconds(int seconds, const QDateTime &value);
// True when the whole milliseconds between the two are at most the given
// number; false for an invalid date-time.
bool DateTimeIsWithinMs(int milliseconds, const QDateTime &first, const QDateTime &second);
// Today as "yyyy-mmdd-" (2024-0315-), the front of exported file names.
QString DateTimeFormatFilePrefix();
// "dd/mm/yyyy hh:nn:ss": how date-times are shown.
QString DateTimeGetDisplayFormat();
// "dd/mm/yyyy hh:nn:ss": how table dumps write date-times.
QString DateTimeGetDumpFormat();

// The program locale's values, read on every call; "R$", "." and "," when
// the locale gives none.
QString LocaleGetCurrencySymbol();
QString LocaleGetThousandSeparator();
QString LocaleGetDecimalSeparator();

// ---------------------------------------------------------------------------
// Small arithmetic, version text and key state

int MathMax(int a, int b);
int MathMin(int a, int b);
// 0 for 0; otherwise floor(value + 0.5): 2.5 gives 3, -2.5 gives -2. NaN
// gives 0 and values beyond the 32-bit range give its nearest end.
int MathRoundToInt(double value);
// True when value divided by divisor (truncating) leaves no remainder;
// false for a divisor of 0.
bool MathIsDivisible(int value, int divisor);
// A pseudo-random whole number from minimum to maximum, both included; with
// reseed the program-wide generator restarts from the current second.
int MathRandomInt(int minimum, int maximum, bool reseed);
// pixels * 72 / the screen's pixels per inch, towards zero (96 without a screen).
int PixelsToPoints(int pixels);

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
// True while Shift (VK_SHIFT) or Ctrl (VK_CONTROL) is held; every other key
// and a missing application give false.
bool SysIsKeyDown(int virtualKey);

// The program's version text "4.93", the same for display and file headers.
QString VersionGetText(bool forDisplay);
