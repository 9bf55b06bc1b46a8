/*
 * Collects texts and bullets under occurrence ids instead of object pointers and looks the objects
 * up again at each paint, so a mark can outlive the object it was made for.
 */
#include "kanalysisoverlay.h"

#include <QHash>

#include "comtobj.h"
#include "kmodelwindowaccess.h"

void kAnalysisOverlay::AddText(const comTObj &object, const QString &text, std::int32_t color)
{
  marks_.push_back({object.cObjectOccID, text, color, false});
}

void kAnalysisOverlay::AddBullet(const comTObj &object, std::int32_t color)
{
  marks_.push_back({object.cObjectOccID, QString(), color, true});
}

void kAnalysisOverlay::Paint(const kModelWindowAccess &window) const
{
  if (marks_.empty())
    return;
  QHash<QString, comTObj *> byOcc;
  // Where an id occurs twice, the first object in window order gets the marks.
  for (comTObj *o : window.Objects())
    if (!byOcc.contains(o->cObjectOccID))
      byOcc.insert(o->cObjectOccID, o);
  for (const Mark &m : marks_) {
    comTObj *o = byOcc.value(m.ObjectOccID);
    if (!o)
      continue;
    if (m.Bullet)
      o->cDrawBullet(m.Color);
    else
      o->cDrawTextOnRight(m.Text, m.Color);
  }
}
