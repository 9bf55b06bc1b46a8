/*
 * Turns a text into an obscured one and back by exchanging characters one for one through a table
 * chosen by kind. The numbered methods only pass their kind on to Encipher and Decipher, which
 * take the matching direction of a table pair built once and shared by later calls. Decipher
 * undoes the steps of Encipher in reverse: markers off, table, and for kind 2 the random frame.
 * The result doesn't record its kind, so the caller must decipher with the kind used to encipher.
 */
#include "kclassencryptation.h"

#include <QRandomGenerator>

#include <array>

namespace {

// Each table maps the printable ASCII characters, in code order from the
// blank to "~", onto themselves in another order; every other character is
// kept. Stored settings depend on these texts: never change them.
constexpr char16_t kFirst = 0x20;
constexpr int kCovered = 95;
const char kTable1[] = R"zq(3P _UG(|A0"KjLSB&;FbD8^s+duwMIg)V<XvN@Ya`24.tq?1/o=#rW>kE,neQ6*Tc-5\hJl:z}9m!7]'xZR[CpO{~H$%fiy)zq";
const char kTable2[] = R"zq(Z|j83~L6bTO1EA<y@%PmB7JHU?"ouSI`nN5h[tY #{x)k/4f}QM$9qXGa,>l:^]\0's_-D.weip+;rv&VF*Wg!(2Rd=cKCz)zq";
const char kTable3[] = R"zq(nfB#[Vz%Z7W!]laF`-AI@q{QXC"uP~o|pb?8ie;T0= cgS+5t,$:9U>\HNG'hk1wJ6Y/mjy<2)&v*4^M(s.3ORLEdD_rxK})zq";
// 95 characters and the closing zero. A character lost or added while editing a table stops the
// build here; a character that stands twice isn't noticed.
static_assert(sizeof(kTable1) == kCovered + 1 && sizeof(kTable2) == kCovered + 1 &&
              sizeof(kTable3) == kCovered + 1);

// Stored values are recognised by these two texts. With other markers, values already kept would
// count as plain and come back undeciphered.
const QString kPrefix = QStringLiteral("~[Z#");
const QString kSuffix = QStringLiteral("#Z]~");

struct TablePair {
  std::array<char16_t, kCovered> forward{};
  std::array<char16_t, kCovered> inverse{};
};

TablePair MakePair(const char *table)
{
  TablePair p;
  for (int i = 0; i < kCovered; ++i) {
    const auto out = static_cast<char16_t>(static_cast<unsigned char>(table[i]));
    p.forward[i] = out;
    // Entries must lie in the covered range, or the index leaves the array. If entry 1 were "A"
    // (0x41), inverse[0x41 - 0x20] = inverse[33] would get 0x21, "!".
    p.inverse[out - kFirst] = static_cast<char16_t>(kFirst + i);
  }
  return p;
}

const TablePair &PairFor(int kind)
{
  // Built at the first call and then shared, so the references handed out stay valid.
  static const TablePair pairs[3] = {MakePair(kTable1), MakePair(kTable2), MakePair(kTable3)};
  return pairs[kind == 2 ? 1 : kind == 3 ? 2 : 0];
}

QString MapThrough(const QString &text, const std::array<char16_t, kCovered> &table)
{
  QString out = text;
  for (QChar &c : out) {
    const char16_t u = c.unicode();
    if (u >= kFirst && u < kFirst + kCovered)
      c = QChar(table[u - kFirst]);
  }
  return out;
}

}  // namespace

QString kClassEncryptation::Encipher1(const QString &text) { return Encipher(text, 1); }
QString kClassEncryptation::Encipher2(const QString &text) { return Encipher(text, 2); }
QString kClassEncryptation::Encipher3(const QString &text) { return Encipher(text, 3); }
QString kClassEncryptation::Decipher1(const QString &text) { return Decipher(text, 1); }
QString kClassEncryptation::Decipher2(const QString &text) { return Decipher(text, 2); }
QString kClassEncryptation::Decipher3(const QString &text) { return Decipher(text, 3); }

bool kClassEncryptation::IsEnciphered(const QString &text)
{
  if (text.size() < kPrefix.size())
    return false;
  return text.startsWith(kPrefix) && text.endsWith(kSuffix);
}

QString kClassEncryptation::Encipher(const QString &text, int kind)
{
  QString plain = text;
  if (kind == 2)
    plain = RandomLetters(4) + plain + RandomLetters(4);
  return kPrefix + MapThrough(plain, PairFor(kind).forward) + kSuffix;
}

QString kClassEncryptation::Decipher(const QString &text, int kind)
{
  if (!IsEnciphered(text))
    return text;
  const qsizetype markers = kPrefix.size() + kSuffix.size();
  // The markers can share their "#": "~[Z#Z]~" passes IsEnciphered with 7 characters although the
  // markers take 8. The length for mid would then be negative.
  if (text.size() <= markers)
    return QString();
  QString body = text.mid(kPrefix.size(), text.size() - markers);
  // The frame can go before the table is applied, because the exchange keeps every character's
  // position.
  if (kind == 2)
    body = body.size() > 8 ? body.mid(4, body.size() - 8) : QString();
  return MapThrough(body, PairFor(kind).inverse);
}

QString kClassEncryptation::RandomLetters(int count)
{
  if (count <= 0 || count > 100)
    return QString();
  QString out;
  out.reserve(count);
  for (int i = 0; i < count; ++i)
    out += RandomLetter();
  return out;
}

QChar kClassEncryptation::RandomLetter()
{
  // "A" to "Y": the letter "Z" is never drawn.
  return QChar(u'A' + static_cast<char16_t>(QRandomGenerator::global()->bounded(25)));
}
