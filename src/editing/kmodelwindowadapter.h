#pragma once
#include <functional>
#include <memory>

#include "adoquery.h"
#include "kmodelwindowaccess.h"

class TfrmModel;

// The undo stack's and the smart model's view of a real model window. It
// holds no pointer past the window's life: the shell makes one for the
// window it finds again by model id on every undo and redo.
class kModelWindowAdapter : public kModelWindowAccess {
 public:
  explicit kModelWindowAdapter(TfrmModel &window);
  ~kModelWindowAdapter() override;

  // How the shell reloads the model after a rolled-back restore (the
  // window cannot reopen itself); unset: reloading answers false.
  std::function<bool()> Reload;

  QString ModelId() const override;
  QString GroupId() const override;
  int ModelLevel() const override;
  std::uint8_t ModelType() const override;
  int Zoom() const override;
  int HorzScroll() const override;
  int VertScroll() const override;
  kAdoQuery &Query() override { return query_; }
  const kClassMethodology &Methodology() const override;
  std::vector<kWindowElement> Elements() const override;
  void RaiseObject(comTObj &object) override;
  bool Modified() const override;
  void SetModified() override;
  void Repaint() override;
  void ClearObjectPress() override;
  void SetAnalysisOverlay(std::shared_ptr<const kAnalysisOverlay> overlay) override { overlay_ = std::move(overlay); }
  const kAnalysisOverlay *AnalysisOverlay() const { return overlay_.get(); }
  comTObj *RestoreObjectOccurrence(const kObjectOccurrenceRestore &occurrence) override;
  comTCxn *RestoreConnector(const QString &connectorId, const QString &connectorOccId, comTObj &origin,
                            eDock originDock, comTObj &destiny, eDock destinyDock, std::uint8_t connectorType,
                            bool &definitionKept) override;
  bool DeleteConnector(comTCxn &connector) override;
  bool DeleteObjectOccurrence(comTObj &object) override;
  int SaveConnectorDefinition(comTCxn &connector) override;
  bool ReloadModel() override { return Reload ? Reload() : false; }
  bool MakeObjectNameUnique(QString &name, comTObj &object, bool ask) override;

 private:
  TfrmModel &window_;
  kAdoQuery query_;
  std::shared_ptr<const kAnalysisOverlay> overlay_;
};
