/*
 * Answers questions about connectors from type codes and names alone, with no state but a few
 * constant tables. Three tests take the origin and destiny object types and say whether such a
 * connector carries a given figure; they depend on direction, so the arguments cannot be swapped
 * freely. The rest recognise default names and turn codes into texts.
 */
#include "kzorv_methodology_connectors.h"

#include "zodov_functions_text.h"

namespace {

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Activities, processes and tasks.
bool IsActivityKind(int t)
{
  return t == 5 || t == 7 || t == 10 || t == 11 || t == 16 || t == 17 || InRange(t, 130, 135) || InRange(t, 190, 197);
}

}  // namespace

bool NotationIsDefaultConnectorName(const QString &name)
{
  // The keys are made once, on the first call. The name goes through the same StrMakeCompareKey,
  // so that function decides which spellings count as equal.
  static const QString kKeys[] = {StrMakeCompareKey(QStringLiteral("Relacionamento")),
                                  StrMakeCompareKey(QStringLiteral("Relación")),
                                  StrMakeCompareKey(QStringLiteral("Relationship"))};
  const QString key = StrMakeCompareKey(name);
  for (const QString &k : kKeys)
    if (key == k)
      return true;
  return false;
}

bool NotationCxnHasFte(int o, int d)
{
  // From 20 to 130 holds, from 130 to 20 does not.
  return (InRange(o, 20, 25) || o == 220) && IsActivityKind(d);
}

bool NotationCxnHasQuantity(int o, int d)
{
  if (IsActivityKind(o) && (d == 40 || d == 41))
    return true;
  // From 40 or 41 the last range stops at 122: 40 to 122 holds, 40 to 123 does not.
  if ((o == 40 || o == 41) && (IsActivityKind(d) || d == 40 || d == 41 || InRange(d, 120, 122)))
    return true;
  // Here both ends run to 124, so 120 to 123 holds.
  if (InRange(o, 120, 124) && (IsActivityKind(d) || InRange(d, 120, 124)))
    return true;
  return false;
}

bool NotationCxnHasProbability(int o, int d)
{
  // Written out rather than using IsActivityKind, because it leaves out 135, which that set
  // includes, and adds 13, 15 and 90 to 92.
  if (o == 15)
    return d == 5 || d == 7 || d == 10 || d == 11 || d == 13 || d == 15 || d == 16 || d == 17 || InRange(d, 90, 92) ||
           InRange(d, 130, 134) || InRange(d, 190, 197);
  // 90 is accepted as a destiny but not as an origin.
  if (o == 91 || o == 92)
    return d == 13 || d == 15 || InRange(d, 90, 92);
  // Likewise 151 counts only as a destiny.
  if (o == 150 || InRange(o, 152, 156))
    return IsActivityKind(d) || InRange(d, 150, 156) || InRange(d, 160, 168) || InRange(d, 170, 197) ||
           InRange(d, 205, 216);
  return false;
}

// Values outside 1 to 5 give a null string, which is also empty.
QString NotationAdherenceGrade(int value)
{
  switch (value) {
    case 1: return QStringLiteral("A+");
    case 2: return QStringLiteral("A");
    case 3: return QStringLiteral("M");
    case 4: return QStringLiteral("B");
    case 5: return QStringLiteral("B-");
    default: return QString();
  }
}

QString NotationConnectorVerb(int type)
{
  struct Verb {
    int type;
    const char *text;
  };
  // The numbers have gaps: 1, 4 and 7, for example, fall through to the text for unsupported
  // types. Some texts repeat, as for 13 and 14, so a text does not lead back to one type.
  static constexpr Verb kVerbs[] = {
      {0, "not possible"}, {2, "accesses"}, {3, "activates"}, {5, "archives"}, {6, "can be user"},
      {8, "supports"}, {9, "can use"}, {10, "changes"}, {11, "contributes to"}, {12, "corresponds to"},
      {13, "creates"}, {14, "creates"}, {15, "creates output to"}, {16, "decides on"}, {17, "deletes"},
      {18, "distributes"}, {19, "carries out"}, {20, "has consulting role in"}, {21, "has output of"},
      {22, "has state"}, {23, "is checked by"}, {24, "is compared to"}, {25, "is composed of"},
      {26, "is disciplinary superior to"}, {27, "is IT responsible for"}, {28, "is evaluated by"},
      {30, "is approved by"}, {31, "is input for"}, {34, "is owner of"}, {37, "is predecessor of"},
      {38, "is responsible for"}, {40, "is responsible for development of"}, {42, "is superior"},
      {43, "is technically responsible for"}, {46, "is technical superior to"}, {47, "is used by"},
      {48, "is consumed by"}, {49, "is used by"}, {51, "leads to"}, {52, "leads to"}, {53, "lies on"},
      {54, "links"}, {55, "must be informed about"}, {59, "produces"}, {60, "provides input for"},
      {61, "provides"}, {64, "substitutes for"}, {65, "supports"},
  };
  for (const Verb &v : kVerbs)
    if (v.type == type)
      return QString::fromLatin1(v.text);
  return QStringLiteral("not supported type");
}
