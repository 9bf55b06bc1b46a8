#pragma once
// The Visio import's whole outcome, as the dialog leaves the model's
// window, for the approved records.
#include <QStringList>

#include "comtcxn.h"
#include "comtobj.h"
#include "formmodel.h"
#include "importoutcome.h"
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

// One run of the dialog: every box it showed and the model it left (the
// dialog has no status line; the lane arrangement is the command's, not
// the dialog's).
inline QStringList VisioImportOutcome(const TfrmModel &w)
{
  return zorvtest::ImportOutcomeLines(zorvtest::OutcomeEndBox(QString(), false, zorvtest::MessageLog()),
                                      WindowModelOutcome(w), nullptr);
}

}  // namespace vsdximport
