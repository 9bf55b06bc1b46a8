/*
 * Forwards the model window's requests to three dialogs owned elsewhere. An element is handed over
 * by a Prepare call, and the matching Show call colours the dialog and runs it modally.
 */
#include "kmodelelementdialogs.h"

#include "formeditconnector.h"
#include "formeditobjname.h"
#include "forminsertconnection.h"
#include "messageseam.h"
#include "zodov_functions_forms.h"

kModelElementDialogs::kModelElementDialogs(TfrmEditObjName &name, TfrmEditConnector &connector,
                                           TfrmInsertConnection &chooser, SkinSource skin)
    : name_(name), connector_(connector), chooser_(chooser), skin_(std::move(skin))
{
}

bool kModelElementDialogs::PrepareObjectName(comTObj &object, bool editable)
{
  return name_.PrepareForObject(object, editable);
}

void kModelElementDialogs::ShowObjectName()
{
  // The skin source may be empty; the dialog then keeps its present colours.
  if (skin_)
    name_.ApplySkinColors(skin_());
  FormBringToFront(&name_);
  ExecModal(name_);
}

bool kModelElementDialogs::PrepareConnectorProperties(comTCxn &connector, bool editable)
{
  return connector_.PrepareForConnector(connector, editable);
}

bool kModelElementDialogs::ShowConnectorProperties()
{
  if (skin_)
    connector_.ApplySkinColors(skin_());
  ExecModal(connector_);
  // Read after the modal run has ended, so it reflects what the user did in the dialog.
  return connector_.VisibleChange();
}

kConnectorTypeChooser &kModelElementDialogs::ConnectorTypeChooser() { return chooser_; }
