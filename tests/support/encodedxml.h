#pragma once
// Valid texts in the encodings the markup scan takes, and a text behind
// two byte-order marks, for the scan's tests and the readers' own.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

namespace encodedxml {

// The text in the encoding named, its declaration (ASCII, up to its "?>")
// written as it is and the rest through the encoder, as a file in an
// ISO-2022 or HZ encoding holds it: its shifts after the declaration.
inline QByteArray InEncoding(const char *encoding, const QString &text)
{
  const qsizetype end = text.startsWith(QLatin1String("<?xml")) ? text.indexOf(QLatin1String("?>")) + 2 : 0;
  QStringEncoder encode(encoding);
  return text.left(end).toLatin1() + QByteArray(encode(text.mid(end)));
}

// A text behind two byte-order marks: the wide mark, then U+FEFF as its
// first character, a declaration naming UTF-16LE and a comment opened. A
// reader handed that text in UTF-8 takes the second mark for its own,
// obeys the declaration, decodes the bytes again as UTF-16LE and reads on
// from its place in them, twice the declaration's length, where `document`
// (ASCII) stands in UTF-16LE, each of its bytes a character of the
// comment for a reader that decodes once.
inline QByteArray DoubleMarked(const QByteArray &document)
{
  const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>");
  QStringEncoder wide(QStringConverter::Utf16LE);
  const QByteArray inner = wide(QString::fromLatin1(document));
  // EF BB BF, the declaration and "<!--" in UTF-8, then blanks to twice its length.
  const QString text = QChar(0xFEFF) + declaration + QStringLiteral("<!--") +
                       QString(declaration.size() - 3 - 4, u' ') + QString::fromLatin1(inner);
  QStringEncoder marked(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  return marked(text);
}

// UTF-16 in either byte order, with its mark and without: the forms a part
// the readers stream may take.
struct WideForm {
  const char *what;
  QStringConverter::Encoding order;
  bool mark;
  QByteArray operator()(const QString &text) const
  {
    QStringEncoder e(order, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return e(text);
  }
};
inline constexpr WideForm kUtf16Forms[] = {
    {"UTF-16LE with its mark", QStringConverter::Utf16LE, true},
    {"UTF-16LE without a mark", QStringConverter::Utf16LE, false},
    {"UTF-16BE with its mark", QStringConverter::Utf16BE, true},
    {"UTF-16BE without a mark", QStringConverter::Utf16BE, false},
};

}  // namespace encodedxml
