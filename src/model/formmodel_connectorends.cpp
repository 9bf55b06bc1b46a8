// Selecting one element alone, the connectors' hot spot (its handle, the
// percent under the pointer, the immediate write of a dragged one), and the
// connector popup with its hot-spot presets.
#include <QAction>
#include <QMenu>
#include <algorithm>

#include "adoquery.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "modelclaim.h"
#include "modeleditbracket.h"
#include "modelmouse.h"
#include "modelmousemodes.h"
#include "modeltransaction.h"
#include "zodov_functions_messages.h"

// A null object still clears the old selection, and the method then returns false. The result says
// only whether an object was passed: an exception during selection is swallowed and does not
// change it.
bool TfrmModel::SelectOnlyObject(comTObj *object, bool repaint)
{
  try {
    UnselectAll();
    if (object) {
      object->FSetcSelected(true);
      object->cFirstSelected = true;
      ShowFloatingPalette(object);
    }
    if (repaint)
      viewport()->update();
  } catch (...) {
  }
  return object != nullptr;
}

bool TfrmModel::SelectOnlyConnector(comTCxn *connector, bool repaint)
{
  UnselectAll();
  if (connector)
    connector->SetcSelected(true);
  // This must follow the selection change, because the handle rule counts the cSelected flags as
  // they stand now.
  UpdateConnectorHotSpots();
  if (repaint)
    viewport()->update();
  return connector != nullptr;
}

bool TfrmModel::ClearSelection(bool repaint)
{
  UnselectAll();
  if (repaint)
    viewport()->update();
  return true;
}

// Only a connector selected alone shows its handle. With two or more selected, each selected one
// has its handle hidden; with none selected, no flag is touched.
void TfrmModel::UpdateConnectorHotSpots()
{
  int selected = 0;
  comTCxn *first = nullptr;
  for (const auto &c : connectors_)
    if (c->cSelected) {
      ++selected;
      if (!first)
        first = c.get();
    }
  if (selected == 1) {
    first->cHotSpotVisible = true;
  } else if (selected > 1) {
    for (const auto &c : connectors_)
      if (c->cSelected)
        c->cHotSpotVisible = false;
  }
}

namespace {

// Works along either axis and in either direction, because the signs cancel. With ends at 300 and
// 100, position 250 gives -50 * 100 / -200 = 25. Integer division drops the fraction, and a
// position beyond the ends gives a value below 0 or above 100.
int PercentAlong(const comTCxn &c, int position)
{
  const int from = c.cHotSpotBreak_0(), to = c.cHotSpotBreak_100();
  // Ends with equal coordinates would divide by zero, so the connector keeps its present percent,
  // as it does when it has no hot spot.
  if (!c.cHotSpotExists() || from == to)
    return c.cHotSpotPercent();
  return (position - from) * 100 / (to - from);
}

}  // namespace

int TfrmModel::HotSpotPercentFromX(const comTCxn &connector, int x, int) { return PercentAlong(connector, x); }

int TfrmModel::HotSpotPercentFromY(const comTCxn &connector, int, int y) { return PercentAlong(connector, y); }

// Changes the connector in memory only. The row is written separately, by WriteConnectorHotSpot or
// by the preset's transaction.
void TfrmModel::SetConnectorHotSpot(comTCxn &connector, int percent)
{
  connector.SetcHotSpotPercent(percent);
  connector.FCalcFrame(QPoint(0, 0), false);
}

bool TfrmModel::WriteConnectorHotSpot(const comTCxn &connector)
{
  kAdoQuery q(connection_);
  // Any result that is not negative counts as success here, while the preset below insists on
  // exactly one updated row.
  return SqlExecute(q, QStringLiteral("UPDATE dbConnectorOcc SET BreakX = ? WHERE ConnectorOccID = ?"),
                    {connector.cHotSpotPercent(), connector.cConnectorOccID}) >= 0;
}

// Runs in three stages: check the target, store the row in a transaction, then repeat the change
// on screen inside one undo step. False means that the change was refused or that an exception was
// caught.
bool TfrmModel::SetCurrentConnectorHotSpotPreset(int percent)
{
  // CurrentConnector is a raw pointer, so it is compared with the pointers owned by connectors_
  // before anything reads through it.
  comTCxn *c = CurrentConnector;
  if (!c || !Editable ||
      std::none_of(connectors_.begin(), connectors_.end(), [c](const auto &k) { return k.get() == c; }))
    return false;
  try {
    // The row first, under the claim: a refused write leaves the connector
    // on screen as it was, and no undo step behind.
    kAdoQuery q(connection_);
    // Declared outside the transaction so that the reason for a failure survives it: -1 means the
    // claim was not asked about, 0 that it is lost, 1 that it is held. Zero gets its own handling
    // below instead of the general error message.
    int held = -1;
    const bool ok = RunModelTransaction(q, [&] {
      held = RefreshModelClaim(*this, q);
      if (held != 1)
        return false;
      // BreakY 50 is the stored partner of SetcNamePosition(50) further down, so a preset also
      // puts the name position back to 50. An update that matches no row counts as a failure.
      return SqlUpdateRows(q, QStringLiteral("dbConnectorOcc"),
                           {{QStringLiteral("BreakX"), percent}, {QStringLiteral("BreakY"), 50}},
                           {QStringLiteral("ConnectorOccID = ?"), {c->cConnectorOccID}}) == 1;
    });
    if (held == 0) {
      ModelClaimLost(*this);
      return false;
    }
    if (!ok) {
      MsgShowError(QString::fromUtf8(" RELACIONAMENTO \r\n \r\n Não foi possível mudar a quebra do relacionamento. "
                                     "\r\n \r\n O relacionamento ficou como estava. "));
      return false;
    }
    {
      // The bracket lives only in this block, so it is closed before the repaint and before the
      // action states are refreshed.
      kModelEditBracket step(host_, QStringLiteral("Change HotSpot"));
      SetConnectorHotSpot(*c, percent);
      c->SetcNamePosition(50);
      c->cPositionChanged = true;
      SyncOtherConnectorOccurrences(c);
      Modified = true;
    }
    viewport()->update();
    host_.UpdateActionStates();
    return true;
  } catch (...) {
    return false;
  }
}

// Returns true once the menu has closed, even if nothing was chosen.
bool TfrmModel::ShowConnectorPopup(comTCxn &connector, QPoint screen)
{
  try {
    if (EditMode != modelmouse::kEdit)
      Mouse().ReturnToEditMode();
    SetEditMode(modelmouse::kEdit);
    // The preset actions take no connector argument and work on CurrentConnector, so it has to be
    // set before the menu opens.
    CurrentConnector = &connector;
    SelectOnlyConnector(&connector, true);
    host_.HideFloatingPalette();
    // A read-only window offers only what reads; the presets re-check when they run.
    for (QAction *preset : {actCxnShape15, actCxnShape35, actCxnShape50, actCxnShape65, actCxnShape85}) {
      preset->setVisible(Editable);
      preset->setEnabled(Editable);
    }
    presetSeparator_->setVisible(Editable);
    host_.UpdateActionStates();
    // PopupRunner, when set, stands in for the menu's blocking exec. It only returns the chosen
    // action, which must therefore be triggered here; exec triggers it by itself.
    if (PopupRunner) {
      if (QAction *chosen = PopupRunner(*popConnector, screen))
        chosen->trigger();
    } else {
      popConnector->exec(screen);
    }
    return true;
  } catch (...) {
    return false;
  }
}

// Must run before ShowConnectorPopup, which uses the menu, the separator and the five preset
// actions without checking them. actCxnEditProperties has to exist already, as it is added first.
void TfrmModel::CreateConnectorCommands()
{
  popConnector = new QMenu(this);
  popConnector->setObjectName(QStringLiteral("popConnector"));
  popConnector->addAction(actCxnEditProperties);
  presetSeparator_ = popConnector->addSeparator();
  struct Preset {
    QAction *TfrmModel::*action;
    const char *name;
    const char *caption;
    void (TfrmModel::*execute)();
  };
  // Each row ties an action member to its object name, caption and handler. The ampersands give
  // the presets five different shortcut letters: o, b, m, t and d.
  static const Preset kPresets[] = {
      {&TfrmModel::actCxnShape15, "actCxnShape15", "Break near the &origin", &TfrmModel::actCxnShape15Execute},
      {&TfrmModel::actCxnShape35, "actCxnShape35", "Break &between middle and origin",
       &TfrmModel::actCxnShape35Execute},
      {&TfrmModel::actCxnShape50, "actCxnShape50", "Break in the &middle (default)", &TfrmModel::actCxnShape50Execute},
      {&TfrmModel::actCxnShape65, "actCxnShape65", "Break be&tween middle and destiny",
       &TfrmModel::actCxnShape65Execute},
      {&TfrmModel::actCxnShape85, "actCxnShape85", "Break near the &destiny", &TfrmModel::actCxnShape85Execute},
  };
  for (const Preset &p : kPresets) {
    auto *action = new QAction(QLatin1String(p.caption), this);
    action->setObjectName(QLatin1String(p.name));
    const auto execute = p.execute;
    connect(action, &QAction::triggered, this, [this, execute] { (this->*execute)(); });
    popConnector->addAction(action);
    // Stores the new action in the member named by the row, which is how the popup code later
    // reaches it to show or hide it.
    this->*p.action = action;
  }
}

void TfrmModel::actCxnShape15Execute() { SetCurrentConnectorHotSpotPreset(15); }
void TfrmModel::actCxnShape35Execute() { SetCurrentConnectorHotSpotPreset(35); }
void TfrmModel::actCxnShape50Execute() { SetCurrentConnectorHotSpotPreset(50); }
void TfrmModel::actCxnShape65Execute() { SetCurrentConnectorHotSpotPreset(65); }
void TfrmModel::actCxnShape85Execute() { SetCurrentConnectorHotSpotPreset(85); }
