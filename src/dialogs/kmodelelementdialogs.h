#pragma once
#include <QColor>
#include <array>
#include <functional>

#include "kelementdialogs.h"

class TfrmEditConnector;
class TfrmEditObjName;
class TfrmInsertConnection;

// The main window's answer to the model window's element dialogs: its three
// dialog objects, coloured with the current skin at each showing.
class kModelElementDialogs : public kElementDialogs {
 public:
  using SkinSource = std::function<std::array<QColor, 10>()>;
  kModelElementDialogs(TfrmEditObjName &name, TfrmEditConnector &connector, TfrmInsertConnection &chooser,
                       SkinSource skin);

  bool PrepareObjectName(comTObj &object, bool editable) override;
  void ShowObjectName() override;
  bool PrepareConnectorProperties(comTCxn &connector, bool editable) override;
  bool ShowConnectorProperties() override;
  kConnectorTypeChooser &ConnectorTypeChooser() override;

 private:
  TfrmEditObjName &name_;
  TfrmEditConnector &connector_;
  TfrmInsertConnection &chooser_;
  SkinSource skin_;
};
