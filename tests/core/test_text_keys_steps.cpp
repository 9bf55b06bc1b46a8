#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "zodov_functions_text.h"

namespace {

// The comparison key and blank normalisation are computed in one pass; here
// they are checked against the steps written out one replacement at a time.

QString trimmedSlow(QString t)
{
  while (!t.isEmpty() && t.front().unicode() <= 32)
    t.remove(0, 1);
  while (!t.isEmpty() && t.back().unicode() <= 32)
    t.chop(1);
  return t;
}

QString normalizeSlow(const QString &text)
{
  QString t = trimmedSlow(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
  t.replace(QStringLiteral("\r"), QStringLiteral(" "));
  t.replace(QStringLiteral("\n"), QStringLiteral(" "));
  t.remove(QStringLiteral("\t"));
  t.remove(QStringLiteral("\v"));
  for (int n = 9; n >= 2; --n)
    t.replace(QString(n, QLatin1Char(' ')), QStringLiteral(" "));
  return t;
}

QString compareKeySlow(const QString &text)
{
  if (text.isEmpty())
    return QString();
  QString t = StrRemoveAccents(normalizeSlow(trimmedSlow(text)));
  for (QChar c : QStringLiteral("\\/^%&'\".,-_+@#$* "))
    t.remove(c);
  return StrToUpper(t);
}

TEST(TextKeySteps, OnePassMatchesTheStepByStepRules)
{
  const QString alphabet = QString::fromUtf8("aZé É\r\n\t\v\f\x01.,-_#+@$*\\/^%&'\"ç ÿîß") + QChar(0) + QChar(0xD83D) + QChar(0x0153);
  QRandomGenerator rng(20261212);
  for (int round = 0; round < 20000; ++round) {
    const int len = int(rng.bounded(30));
    QString text;
    for (int i = 0; i < len; ++i) {
      // Blanks are frequent so that long runs occur.
      text.append(rng.bounded(3) == 0 ? QChar(u' ') : alphabet.at(int(rng.bounded(alphabet.size()))));
    }
    ASSERT_EQ(StrNormalizeBlanks(text), normalizeSlow(text)) << round;
    ASSERT_EQ(StrMakeCompareKey(text), compareKeySlow(text)) << round;
  }
}

}  // namespace
