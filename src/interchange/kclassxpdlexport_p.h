#pragma once
// Small helpers shared by the XPDL writer's source files.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QStringBuilder>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <iterator>

#include "adorowreader.h"
#include "zodov_functions_convert.h"

namespace xpdlwrite {

// That many blanks (at most 64), without a string of their own.
inline QStringView Ind(int blanks)
{
  static constexpr char16_t kBlanks[] = u"                                                                ";
  return QStringView(kBlanks, qsizetype(std::clamp(blanks, 0, int(std::size(kBlanks)) - 1)));
}
// One attribute: a blank, the name, "=" and the value in double quotes.
QString Attr(const char *name, const QString &value);
QString Attr(const char *name, int value);
// A number in decimal as one piece of a string built in one go.
struct Number {
  explicit Number(qint64 value) : size(qsizetype(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)) {}
  char digits[24];
  qsizetype size;
};

// Appending pieces to a block under construction, without a string per
// piece: a number in decimal, and attributes as Attr writes them.
inline void PutNumber(QString &out, qint64 value)
{
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out += QLatin1String(digits, qsizetype(end - digits));
}
inline void PutAttr(QString &out, const char *name, QStringView value)
{
  out += u' ';
  out += QLatin1String(name);
  out += QStringView(u"=\"");
  out += value;
  out += u'"';
}
inline void PutAttr(QString &out, const char *name, QLatin1String value)
{
  out += u' ';
  out += QLatin1String(name);
  out += QStringView(u"=\"");
  out += value;
  out += u'"';
}
inline void PutAttr(QString &out, const char *name, qint64 value)
{
  out += u' ';
  out += QLatin1String(name);
  out += QStringView(u"=\"");
  PutNumber(out, value);
  out += u'"';
}
// The pool marker, in our namespace declared on the Package.
QString MisteryAttr();
// "&", "<", ">" and both quotes as character references.
QString EscapeMarkup(const QString &text);
// value x factor, formed exactly in extended precision, truncated toward zero.
inline int TruncMul(int value, double factor)
{
  if (factor == 1.0)
    return value;
  if (factor == 0.5)  // exact in double too: halving loses no bit
    return static_cast<int>(std::trunc(value * 0.5));
  const long double product = static_cast<long double>(value) * static_cast<long double>(factor);
  return static_cast<int>(std::trunc(product));
}
// Whether the stored value is a whole number within int (not NULL, not real).
bool IsWholeNumber(const QVariant &value);
// A stored date as the program locale shows it; "" for NULL.
QString StoredDateText(const QVariant &value);
// VariantToInt and VariantToText for a read field, without their copy and
// checks where the field is a plain integer or text; the same values.
inline int FieldInt(const QVariant &value)
{
  if (value.isNull())
    return 0;
  switch (value.metaType().id()) {
  case QMetaType::Int:
    return *static_cast<const int *>(value.constData());
  // MariaDB hands small integer columns over as such.
  case QMetaType::Short:
    return *static_cast<const short *>(value.constData());
  case QMetaType::UShort:
    return *static_cast<const unsigned short *>(value.constData());
  case QMetaType::Char:
    return *static_cast<const char *>(value.constData());
  case QMetaType::SChar:
    return *static_cast<const signed char *>(value.constData());
  case QMetaType::UChar:
    return *static_cast<const unsigned char *>(value.constData());
  case QMetaType::LongLong: {
    const qlonglong v = *static_cast<const qlonglong *>(value.constData());
    return v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ? 0 : int(v);
  }
  default:
    return VariantToInt(value);
  }
}
inline QString FieldText(const QVariant &value)
{
  if (value.metaType().id() == QMetaType::QString)
    return value.isNull() ? QString() : *static_cast<const QString *>(value.constData());
  return VariantToText(value);
}

// The points a route has for its stored count: one to six.
inline int RouteLength(int count) { return std::clamp(count, 1, 6); }

// FieldInt, IsWholeNumber and FieldText of reader.Field(index), taken
// where the field lies; the general conversions where it is not a plain
// integer or text.
inline int ReadInt(const kAdoRowReader &reader, int index, bool &whole)
{
  qint64 v = 0;
  if (reader.WholeAt(index, v)) {
    whole = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    return whole ? int(v) : 0;
  }
  const QVariant value = reader.Field(index);
  whole = IsWholeNumber(value);
  return FieldInt(value);
}
inline int ReadInt(const kAdoRowReader &reader, int index)
{
  qint64 v = 0;
  if (reader.WholeAt(index, v))
    return v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ? 0 : int(v);
  return FieldInt(reader.Field(index));
}
inline QString ReadText(const kAdoRowReader &reader, int index)
{
  QString text;
  if (reader.TextAt(index, text))
    return text;
  return FieldText(reader.Field(index));
}

}  // namespace xpdlwrite

template <>
struct QConcatenable<xpdlwrite::Number> {
  using type = xpdlwrite::Number;
  using ConvertTo = QString;
  enum { ExactSize = true };
  static qsizetype size(const type &n) { return n.size; }
  static inline void appendTo(const type &n, QChar *&out)
  {
    for (qsizetype i = 0; i < n.size; ++i)
      *out++ = QLatin1Char(n.digits[i]);
  }
};
