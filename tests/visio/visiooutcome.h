#pragma once
// The Visio import's whole outcome, as the dialog leaves the model's
// window, for the approved records.
#include <QRect>
#include <QStringList>

#include <vector>

#include "comtcxn.h"
#include "comtobj.h"
#include "formmodel.h"
#include "importoutcome.h"
#include "kclassmethodology.h"
#include "testsupport.h"

namespace vsdximport {

// The window's objects and relationships, one line each, unsorted.
inline QStringList WindowModelOutcome(const TfrmModel &w)
{
  QStringList out;
  for (const comTObj *o : w.Objects())
    out << zorvtest::OutcomeRow(int(std::uint8_t(o->cObjOccType)), o->cName.Text(),
                                QRect(o->Left, o->Top, o->Width, o->Height));
  for (const comTCxn *c : w.Connectors())
    out << zorvtest::OutcomeLink(c->cConnectorType, c->cOrigin() ? c->cOrigin()->cName.Text() : QStringLiteral("?"),
                                 c->cDestiny() ? c->cDestiny()->cName.Text() : QStringLiteral("?"), c->cName.Text());
  return out;
}

// A swimlane's whole band in model units: its head and its length.
inline QRect WindowBandOf(const TfrmModel &w, const comTObj &o)
{
  auto &window = const_cast<TfrmModel &>(w);
  const QPoint at = window.ObjectModelPosition(o);
  const QPoint far = window.ClientToModel(o.Left + o.Width, o.Top + o.Height);
  return QRect(at, far - QPoint(1, 1)) | QRect(at, QSize(o.cMetaWidth, o.cMetaHeight));
}

// Each lane and pool with its band and the pool it lies in, and each
// element with the lane and the pool its centre lies in (the smallest band
// holding it), by name, one line each, sorted.
inline QStringList WindowLaneOutcome(const TfrmModel &w)
{
  struct Band {
    const comTObj *o;
    QRect rect;
    bool pool;
  };
  std::vector<Band> bands;
  for (const comTObj *o : w.Objects())
    if (kClassMethodology::IsSwimlaneType(o->cObjOccType))
      bands.push_back({o, WindowBandOf(w, *o), kClassMethodology::IsPoolType(o->cObjOccType)});
  const auto holding = [&](const comTObj *self, const QPoint &c, bool pool) -> QString {
    const Band *best = nullptr;
    for (const Band &b : bands)
      if (b.o != self && b.pool == pool && b.rect.contains(c) &&
          (!best || qint64(b.rect.width()) * b.rect.height() < qint64(best->rect.width()) * best->rect.height()))
        best = &b;
    return best ? QStringLiteral("\"%1\"").arg(best->o->cName.Text()) : QStringLiteral("-");
  };
  QStringList out;
  for (const Band &b : bands)
    out << QStringLiteral("lanes: %1 \"%2\" %3,%4 %5x%6 no pool %7")
               .arg(b.pool ? QStringLiteral("pool") : QStringLiteral("raia"), b.o->cName.Text())
               .arg(b.rect.x())
               .arg(b.rect.y())
               .arg(b.rect.width())
               .arg(b.rect.height())
               .arg(holding(b.o, b.rect.center(), true));
  for (const comTObj *o : w.Objects())
    if (!kClassMethodology::IsSwimlaneType(o->cObjOccType)) {
      auto &window = const_cast<TfrmModel &>(w);
      const QPoint at = window.ObjectModelPosition(*o);
      const QPoint far = window.ClientToModel(o->Left + o->Width, o->Top + o->Height);
      const QPoint c = QRect(at, far - QPoint(1, 1)).center();
      out << QStringLiteral("lanes: \"%1\" na raia %2 no pool %3")
                 .arg(o->cName.Text(), holding(o, c, false), holding(o, c, true));
    }
  out.sort();
  return out;
}

// One run of the dialog: every box it showed and the model it left, with
// each element's lane and pool (the dialog has no status line; the lane
// arrangement is the command's, not the dialog's).
inline QStringList VisioImportOutcome(const TfrmModel &w)
{
  return zorvtest::ImportOutcomeLines(zorvtest::OutcomeEndBox(QString(), false, zorvtest::MessageLog()),
                                      WindowModelOutcome(w), nullptr) +
         WindowLaneOutcome(w);
}

}  // namespace vsdximport
