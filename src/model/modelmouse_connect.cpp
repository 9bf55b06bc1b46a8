// Drawing a new connector from one object to another (with Ctrl, a chain
// from the same origin), through the window's connector controller.
#include "adoquery.h"
#include "comtdock.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "modelmouse.h"
#include "modelnames.h"
#include "zodov_functions_messages.h"

using namespace modelmouse;

namespace {

// The controller walks the rules' search state of the methodology.
kClassMethodology *Rules(TfrmModel &w) { return const_cast<kClassMethodology *>(&w.Host().Methodology()); }

}  // namespace

// Both the window's model type and the object's occurrence type go into the question, so the
// answer for an object holds for this kind of model only.
bool kModelMouse::MayConnect(const comTObj &object) const
{
  return window_.Host().Methodology().CanObjectTypeHaveConnectors(window_.ModelType, object.cObjOccType);
}

// Begins no dock gesture: it drops the selection and sets the mode, and StartConnector does the
// rest once an object is pressed. A window that is not editable is left untouched.
void kModelMouse::ArmConnectorTool()
{
  if (!window_.Editable)
    return;
  window_.UnselectAll();
  window_.SetEditMode(kConnectorTool);
  window_.viewport()->setCursor(Qt::CrossCursor);
  window_.viewport()->update();
}

void kModelMouse::StartConnector(Qt::KeyboardModifiers mods)
{
  comTObj *origin = window_.CurrentObject;
  if (!window_.Editable || !origin || !MayConnect(*origin)) {
    // A refused start goes back to the mode it came from: savedMode_ when drawing began from
    // hovering, otherwise the connector tool. The button flag is cleared because no drag follows
    // this press.
    window_.SetEditMode(connectFromHover_ ? savedMode_ : kConnectorTool);
    objectButtonDown_ = false;
    return;
  }
  window_.Host().HideFloatingPalette();
  // Only a first reading of Ctrl. EndConnector reads the key again when it makes the connector and
  // when it decides whether the chain goes on.
  chainConnectors_ = mods & Qt::ControlModifier;
  window_.UnselectAll();
  window_.viewport()->update();
  candidate_ = nullptr;
  // From here the dock holds the origin. EndConnector takes it from there and not from
  // CurrentObject, so this must run before any tracking.
  dock_->cCxnCreateStart(window_.ModelType, client_, origin);
}

// Works out the candidate afresh from client_ on each call and keeps nothing from the previous
// one. EndConnector calls it too, so the release is judged at its own point.
void kModelMouse::TrackConnector()
{
  // Scrolling comes first because the lookup below uses client coordinates: after a scroll,
  // another object may lie under the same pixel.
  AutoScrollUnderPointer();
  // Drawn from an object of a group, or through one: that group is no destiny.
  comTObj *c = window_.FindNonShapeObjectAt((inGroup_ || connectorThroughObject_) ? enclosingGroup_ : nullptr,
                                            client_.x(), client_.y());
  // An object the dock refuses counts as no object: the path is drawn loose and a release there
  // makes no connector.
  candidate_ = c && dock_->cCanCreateDock(Rules(window_), c) ? c : nullptr;
  window_.Host().ShowStatus(candidate_ ? QStringLiteral(" Criando relacionamento com ") + candidate_->cName
                                       : QStringLiteral("..."));
  if (candidate_)
    dock_->cDrawPathDocked(client_, candidate_);
  else
    dock_->cDrawPathUndocked(client_);
}

// Settles the target, asks for the type, creates the connector, then either restarts the gesture
// from the same origin or closes it. The origin and its dock are copied first, because
// cCxnCreateEnd runs before they are used again.
void kModelMouse::EndConnector(Qt::KeyboardModifiers mods)
{
  TrackConnector();
  comTObj *origin = dock_->cOriginObj(), *destiny = candidate_;
  const eDock originDock = dock_->cOriginDock();
  const auto clearRepeat = [this] {
    if (ClearConnectorRepeat)
      ClearConnectorRepeat();
  };
  if (origin && destiny) {
    const std::uint8_t modelType = window_.ModelType;
    // Without a chooser the answer is 0, the same as when no rule allows the pair.
    const auto ask = [&](const comTObj &a, const comTObj &b) {
      return ChooseConnectorType ? ChooseConnectorType(modelType, a, b) : 0;
    };
    // The opposite direction is passed as a callable, so it is asked only if
    // ResolveConnectorChoice calls it.
    const ConnectorChoice choice = ResolveConnectorChoice(ask(*origin, *destiny), [&] { return ask(*destiny, *origin); });
    if (choice.kind == ConnectorChoice::Cancelled) {
      clearRepeat();
    } else if (choice.kind == ConnectorChoice::Refused) {
      clearRepeat();
      const auto &m = window_.Host().Methodology();
      MsgShowInfo(QString::fromUtf8(" EDIÇÃO DE PROCESSOS \r\n \r\n Sistema não pôde \r\n \r\n criar novo Relacionamento "
                                    "\r\n \r\n Não é possível conectar \r\n \r\n ") +
                  m.GetObjectTypeName(origin->cObjectType, true) + QStringLiteral(" / ") +
                  m.GetObjectTypeName(destiny->cObjectType, true));
    } else {
      // Ctrl as held at the release replaces the reading made at the press.
      chainConnectors_ = mods & Qt::ControlModifier;
      const bool forward = choice.kind == ConnectorChoice::Forward;
      comTCxn *made = nullptr;
      {
        // Opened only after the choice is settled, so a cancelled or refused pair leaves no undo
        // step. The inner block closes it before the action states are refreshed.
        kModelEditBracket step(window_.Host(), QStringLiteral("Insert connection"));
        // When the rule holds the other way round, objects and docks swap together, so each dock
        // stays with its own object.
        made = forward ? window_.CreateConnector(origin, originDock, destiny, dock_->cDestinyDock(), choice.type,
                                                 QString(), dock_->cHotSpotPercent(), dock_->cPathType(), true, 1)
                       : window_.CreateConnector(destiny, dock_->cDestinyDock(), origin, originDock, choice.type,
                                                 QString(), dock_->cHotSpotPercent(), dock_->cPathType(), true, 1);
        if (made) {
          window_.CurrentConnector = made;
          kAdoQuery q(window_.Connection());
          MoveNameAwayFromConnectors(window_, q, *origin, true);
          MoveNameAwayFromConnectors(window_, q, *destiny, true);
          // A lane arrangement that ran took the step's closing snapshot:
          // one undo takes back the connector and the arrangement.
          if (!chainConnectors_ && window_.Host().ReapplyLaneFormat())
            step.ClosedByCommand();
          // Only a turned-round connector outside a chain ends up selected; a forward one, or one
          // made with Ctrl held, is left unselected.
          made->SetcSelected(!forward && !chainConnectors_);
        }
      }
      window_.Host().UpdateActionStates();
    }
  }
  // A chain goes on from the same origin and dock while Ctrl is held.
  if (chainConnectors_ && (mods & Qt::ControlModifier) && origin) {
    // The finished gesture is closed before the next begins. A release over empty canvas also gets
    // here if Ctrl was down at both press and release: nothing was made, but the chain continues.
    dock_->cCxnCreateEnd();
    dock_->FCxnCreateStart(window_.ModelType, origin, originDock);
    window_.SetEditMode(kDrawConnector);
  } else {
    dock_->cCxnCreateEnd();
    chainConnectors_ = false;
    window_.SetEditMode(connectFromHover_ ? savedMode_ : kConnectorTool);
    window_.viewport()->setCursor(Qt::CrossCursor);
  }
  candidate_ = nullptr;
  objectButtonDown_ = false;
  window_.viewport()->update();
  window_.Host().UpdateActionStates();
}

// Closes the dock gesture without making a connector. It clears the canvas button flag, where
// EndConnector clears the object one.
void kModelMouse::EndChain()
{
  dock_->cCxnCreateEnd();
  chainConnectors_ = false;
  window_.SetEditMode(connectFromHover_ ? savedMode_ : kConnectorTool);
  canvasButtonDown_ = false;
  window_.viewport()->update();
  window_.Host().UpdateActionStates();
}
