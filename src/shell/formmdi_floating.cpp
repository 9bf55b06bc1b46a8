// The floating palette's clicks, the palette's right button (a new
// occurrence of an existing object) and the IT adherence option.
#include <QAction>
#include <algorithm>
#include <exception>

#include "formcertifyuser.h"
#include "formmdi.h"
#include "formmdi_palette_p.h"
#include "formmodel.h"
#include "formobjpopup.h"
#include "explorerpanel.h"
#include "messageseam.h"
#include "modelmouse.h"
#include "zodov_functions_messages.h"

using namespace mdipalette;

void TfrmMDI::actOptionsAdherenceExecute()
{
  ShowOptionState(actOptionsAdherence);
  ShowAdherence = actOptionsAdherence->isChecked();
  // The option is kept even when no window is live; only the redraw depends on one.
  if (LiveModelWindow()) {
    LiveModelWindow()->ShowITAdherence(ShowAdherence);
    LiveModelWindow()->viewport()->update();
  }
}

// ---- Floating palette ----

void TfrmMDI::ObjFloatingButtonClick(QToolButton *button)
{
  if (!button)
    return;
  // Read before Hide(), so the anchor does not depend on what the palette keeps once it is hidden.
  comTObj *anchor = ObjFloating.SelectedObject();
  ObjFloating.Hide();
  CreateArmed = true;
  // "0" means that a new object is to be created, not an occurrence of an existing one.
  CreateExistingObjectID = QStringLiteral("0");
  CreateObjectType = TagOf(button);
  CreateOccurrenceType = OccTypeOf(button);
  RememberFamily(*this);
  TfrmModel *window = LiveModelWindow();
  // The palette's object may have gone since the palette was shaped.
  if (window && anchor) {
    const auto &list = window->ObjectList();
    // Only addresses are compared, so a deleted anchor is never read here. Without this check its
    // cObjectOccID would be read below through a dangling pointer.
    if (std::none_of(list.begin(), list.end(), [anchor](const auto &o) { return o.get() == anchor; }))
      anchor = nullptr;
  }
  if (window && window->Editable && Methodology.CanCreateObjectDef(window->ModelType, CreateObjectType)) {
    SetEditMode(3);
    window->CreationLeftScrollArmed = false;
    window->Mouse().ArmCreation(CreateObjectType, CreateOccurrenceType, CreateExistingObjectID);
    // Without an anchor the id is empty and CreateFromFloatingPalette becomes false, but creation
    // is still armed.
    window->Mouse().FloatingAnchorOccId = anchor ? anchor->cObjectOccID : QString();
    ShowStatus(TextCreateObject + QStringLiteral(": ") + button->toolTip().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    CreateFromFloatingPalette = anchor != nullptr;
  } else {
    // Takes back the arming done above, when there is no editable window or the methodology
    // refuses the type.
    SetEditMode(0);
    CreateFromFloatingPalette = false;
    CreateArmed = false;
  }
  if (window)
    window->viewport()->update();
  UpdateActionStates();
}

// ---- Existing objects (the palette's right button) ----

TfrmObjPopup &TfrmMDI::ObjPopupForm()
{
  if (!frmObjPopup) {
    static kClassCertifyUser nobody;
    // The popup is constructed from this filter, so the filter is made first and held in a member.
    // Both are made once and used again at each opening.
    ObjPopupFilter_ =
        std::make_shared<kUserViewObjectFilter>(frmCertifyUser ? frmCertifyUser->CertifyUser : nobody);
    frmObjPopup = new TfrmObjPopup(qryAux1, Methodology, *ObjPopupFilter_, this);
  }
  return *frmObjPopup;
}

bool TfrmMDI::ChooseExistingObject(QToolButton *entry, std::uint8_t objectType)
{
  // The way out for every refusal: no existing object stays chosen, and the edit mode goes back to
  // 0.
  const auto giveUp = [this] {
    CreateExistingObjectID = QStringLiteral("0");
    SetEditMode(0);
    ReturnToEditMode();
    return false;
  };
  try {
    TfrmModel *window = LiveModelWindow();
    if (!window || !window->Editable)
      return giveUp();
    TfrmObjPopup &popup = ObjPopupForm();
    const QString project = Palette() ? Palette()->DatabaseID : QString();
    // Any result other than 1 skips the dialog and goes on with a new object.
    if (popup.PrepareForObjectType(entry, objectType, project) == 1) {
      popup.ApplySkinColors(DialogColors());
      ExecModal(popup);
      if (popup.ResultState() == TfrmObjPopup::StateClosed)
        return giveUp();
      CreateExistingObjectID = popup.ChosenId();
      if (CreateExistingObjectID.isEmpty())
        CreateExistingObjectID = QStringLiteral("0");
    } else {
      CreateExistingObjectID = QStringLiteral("0");
    }
    // The size test rules out "0", and the marker is ruled out by name: "4711" is an existing
    // object, while "0" and "xxZORVxx" are not.
    const bool existing = CreateExistingObjectID.size() > 1 && CreateExistingObjectID != QLatin1String("xxZORVxx");
    // An existing object may be placed even where the methodology allows no new definition of its
    // type.
    if (existing || Methodology.CanCreateObjectDef(window->ModelType, objectType)) {
      SetEditMode(3);
      window->CreationLeftScrollArmed = false;
      // CreateOccurrenceType is not a parameter; the caller must have set it before this method
      // runs.
      window->Mouse().ArmCreation(objectType, CreateOccurrenceType, CreateExistingObjectID);
      if (existing)
        ShowStatus(QString::fromUtf8(" Criar ocorrência de objeto: ") + popup.ChosenName());
      else
        ShowStatus(TextCreateObject + QStringLiteral(": ") + popup.ChosenName());
      return true;
    }
    MsgShowInfo(TextNoObjectOfType);
    return giveUp();
  } catch (const std::exception &) {
    // A failure while preparing or choosing ends like a cancelled choice, without a message.
    return giveUp();
  }
}
