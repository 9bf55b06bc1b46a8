#pragma once
// Well-formed XML that costs a reader far more than its bytes: elements
// nested level in level (each level declaring a namespace prefix, or
// plain), one tag of many attributes, and, for the slowest files a reader
// still takes, runs of nests and tags at its bounds. The tests and the
// benchmarks put them into otherwise valid files.
#include <QByteArray>

#include <algorithm>

namespace hostilexml {

// levels nested elements, each declaring a prefix of its own while its name
// stays in the namespace declared above them all: an XML reader looks that
// namespace up through every declaration in between.
inline QByteArray PrefixedLevels(int levels)
{
  return QByteArray("<x xmlns:a=\"urn:a\">").repeated(levels) + QByteArray("</x>").repeated(levels);
}

inline QByteArray PlainLevels(int levels)
{
  return QByteArray("<x>").repeated(levels) + QByteArray("</x>").repeated(levels);
}

// One empty tag of that many attributes, named a0, a1, ...
inline QByteArray Attributes(int count)
{
  QByteArray tag = "<x";
  tag.reserve(12 * count + 4);
  for (int a = 0; a < count; ++a)
    tag += " a" + QByteArray::number(a) + "=\"1\"";
  return tag + "/>";
}

// About `bytes` of nests `depth` levels deep, each level declaring a prefix.
inline QByteArray Nests(int depth, qint64 bytes)
{
  const QByteArray nest = PrefixedLevels(depth);
  return nest.repeated(qsizetype(std::max<qint64>(1, bytes / nest.size())));
}

// About `bytes` of empty tags of `count` attributes each.
inline QByteArray WideTags(int count, qint64 bytes)
{
  const QByteArray tag = Attributes(count);
  return tag.repeated(qsizetype(std::max<qint64>(1, bytes / tag.size())));
}

}  // namespace hostilexml
