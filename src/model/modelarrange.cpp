/*
 * Shifts the objects past a line to open room in a model window, and merges the selected objects'
 * definitions into the first-selected one's. The merge picks its target, collects one control per
 * other definition and asks the user. It then runs all merges in one claimed transaction, and the
 * controls take over the target's definition only after the commit.
 */
#include "modelarrange.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "adoquery.h"
#include "formmodel.h"
#include "kdbmidas_functions_merge.h"
#include "modelclaim.h"
#include "modeltransaction.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

// Level 3 at zoom 50 gives 48 x 50% = 24 pixels; level 1 at zoom 10 comes to less than 2 and is
// raised to 2.
int SpacingPixels(int level, int zoom) { return std::max(2, MathScalePercent(level * 16, zoom)); }

int OpenSpaceGap(bool vertical, int zoom, int level)
{
  // At zoom 100 and level 2 a horizontal gap is 184 + 32 = 216 pixels. The parts are scaled
  // separately, so the 2 pixel minimum applies to the step alone.
  return MathScalePercent(vertical ? 112 : 184, zoom) + SpacingPixels(level, zoom);
}

int OpenSpaceBeyond(TfrmModel &window, bool vertical, int line, int gap, const std::function<void()> &beforeFirst)
{
  int moved = 0;
  for (comTObj *o : window.Objects()) {
    if ((vertical ? o->Top : o->Left) <= line)
      continue;
    // The counter doubles as the first-time flag. The callback must run before the coordinate
    // changes, while all objects still stand at their old places.
    if (moved++ == 0 && beforeFirst)
      beforeFirst();
    (vertical ? o->Top : o->Left) += gap;
    window.MarkObjectMoved(*o);
  }
  return moved;
}

namespace {

const char kTitle[] = " CONSOLIDAR OBJETOS \r\n \r\n";
const char kCheckSublevels[] = "Verifique se os objetos não consolidados possuem subnível";

QString Text(const char *utf8) { return QString::fromUtf8(utf8); }

QString Question(const std::vector<comTObj *> &merging, const comTObj &target)
{
  QString text = Text(kTitle) + Text(" Confirma a consolidação de");
  if (merging.size() == 1)
    text += QStringLiteral("\r\n\r\n ") + StrNormalizeBlanks(merging.front()->cName) + QStringLiteral(" com");
  else
    text += QLatin1Char(' ') + QString::number(merging.size()) + QStringLiteral(" objetos com");
  return text + QStringLiteral("\r\n\r\n") + StrNormalizeBlanks(target.cName) + QStringLiteral(" ?");
}

}  // namespace

bool ConsolidateSelectedObjects(TfrmModel &window, kAdoQuery &query)
{
  comTObj *target = nullptr;
  for (comTObj *o : window.Objects())
    if (o->cSelected && o->cFirstSelected) {
      target = o;
      break;
    }
  if (!target)
    return false;
  // One entry per definition: two occurrences of one object merge once.
  std::vector<comTObj *> merging;
  QSet<QString> seen;
  for (comTObj *o : window.Objects()) {
    if (int(merging.size()) >= kConsolidateLimit)
      break;
    // Further occurrences of the target stay selected but have nothing to merge.
    if (!o->cSelected || o->cObjectID == target->cObjectID)
      continue;
    // Both types must match; the unselecting stays even if the user then answers no.
    if (o->cObjectType != target->cObjectType || o->cObjOccType != target->cObjOccType) {
      o->FSetcSelected(false);
      continue;
    }
    if (!seen.contains(o->cObjectID)) {
      seen.insert(o->cObjectID);
      merging.push_back(o);
    }
  }
  window.viewport()->update();
  if (merging.empty()) {
    MsgShowInfo(Text(kTitle) + Text(" Selecione diferentes objetos para consolidar"));
    return false;
  }
  if (!MsgAskYesNo(Question(merging, *target), 1))
    return false;

  // A refused merge (a sub-level hangs below it) leaves the others to go on;
  // a failed commit leaves every control as it was.
  std::vector<bool> merged(merging.size(), false);
  const bool committed = RunClaimedModelTransaction(window, query, [&] {
    for (std::size_t i = 0; i < merging.size(); ++i)
      merged[i] = SqlMergeObjectInto(query, target->cObjectID, merging[i]->cObjectID);
    // True whatever the single results, so that one refusal does not fail the whole run.
    return true;
  });
  // The flags were set before the commit. Clearing them makes count 0, which skips the updates
  // below and reports that nothing merged.
  if (!committed)
    std::fill(merged.begin(), merged.end(), false);
  int count = 0;
  for (std::size_t i = 0; i < merging.size(); ++i) {
    if (!merged[i])
      continue;
    ++count;
    window.ApplyDefinitionToOccurrences(merging[i], target);
  }
  if (count > 0)
    for (comTObj *o : window.Objects())
      if (o->cObjectID == target->cObjectID)
        window.AssignStatusIcon(*o, target->cIndexIconStatus);
  window.viewport()->update();

  const int n = int(merging.size());
  // n leaves out the target, so n = 1 is reported as two objects.
  if (count == n) {
    MsgShowInfo(Text(kTitle) + (n == 1 ? Text(" Os dois objetos foram consolidados")
                                       : Text(" Todos os objetos foram consolidados")));
    return true;
  }
  if (count == 0)
    MsgShowWarning(Text(kTitle) + Text(" Nenhum objeto pôde ser consolidado \r\n\r\n ") + Text(kCheckSublevels));
  else if (count == 1)
    MsgShowWarning(Text(kTitle) + Text(" Um objeto foi consolidado\r\n\r\n de um total de ") + QString::number(n) +
                   Text(" objetos\r\n\r\n ") + Text(kCheckSublevels));
  else
    MsgShowWarning(Text(kTitle) + QLatin1Char(' ') + QString::number(count) +
                   Text(" objetos foram consolidados\r\n\r\nde um total de ") + QString::number(n) +
                   Text(" objetos\r\n\r\n") + Text(kCheckSublevels));
  // Also reached after a partial merge: with 3 definitions and one refused, 2 are merged and
  // committed, yet the answer is false.
  return false;
}
