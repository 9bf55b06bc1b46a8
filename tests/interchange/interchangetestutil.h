#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <vector>

#include "testsupport.h"

namespace interchangetest {

// Writes the bytes to a fresh file of the sandbox and gives its path.
inline QString WriteFixture(const QByteArray &bytes, const QString &name)
{
  const QString path = zorvtest::MakeTempDir(QStringLiteral("ix")) + QLatin1Char('/') + name;
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    f.write(bytes);
  return path;
}

// Variants of a fixture for the mutation tests: truncated at many points,
// bytes flipped, and one marked span repeated or dropped.
inline std::vector<QByteArray> Mutations(const QByteArray &fixture, const QByteArray &spanOpen,
                                         const QByteArray &spanClose)
{
  std::vector<QByteArray> out;
  const int n = int(fixture.size());
  const int step = std::max(1, n / 97);
  for (int cut = 0; cut < n; cut += step)
    out.push_back(fixture.left(cut));
  static const char flips[] = {'\0', '<', '>', '&', '"', '\'', '/', char(0xC3), char(0xFF), ' '};
  int k = 0;
  for (int at = 0; at < n; at += std::max(1, n / 151), ++k) {
    QByteArray m = fixture;
    m[at] = flips[k % int(sizeof flips)];
    out.push_back(m);
    QByteArray x = fixture;
    x[at] = char(x[at] ^ 0x20);
    out.push_back(x);
  }
  for (qsizetype from = fixture.indexOf(spanOpen); from >= 0;
       from = fixture.indexOf(spanOpen, from + 1)) {
    const qsizetype to = fixture.indexOf(spanClose, from);
    if (to < 0)
      break;
    const qsizetype end = to + spanClose.size();
    const QByteArray span = fixture.mid(from, end - from);
    out.push_back(fixture.left(end) + span + fixture.mid(end));
    out.push_back(fixture.left(from) + fixture.mid(end));
  }
  return out;
}

// A billion-laughs document: nested entity definitions.
inline QByteArray NestedEntities(const QByteArray &root)
{
  QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY a \"aaaaaaaaaa\">\n";
  QByteArray prev = "a";
  for (char c = 'b'; c <= 'j'; ++c) {
    QByteArray def = "<!ENTITY " + QByteArray(1, c) + " \"";
    for (int i = 0; i < 10; ++i)
      def += "&" + prev + ";";
    doc += def + "\">\n";
    prev = QByteArray(1, c);
  }
  return doc + "]>\n<" + root + " Name=\"&j;\">&j;</" + root + ">\n";
}

}  // namespace interchangetest
