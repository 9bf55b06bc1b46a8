/*
 * Declares the adapter between the abstract window access and a TfrmModel, together with the state
 * it keeps beside the window: its query, the opener, the kept names and the overlay. Calls that
 * return something give empty, zero, null or false results once the window is gone, so callers
 * have to check what they get.
 */
#pragma once
#include <QPointer>
#include <memory>

#include "adoquery.h"
#include "kmodelwindowaccess.h"

class TfrmModel;
class kModelOpener;
class kObjectNameBook;

// An open model window as the undo stack and the smart model see it. Every
// write goes through the adapter's own query on the window's connection, so
// it joins the transaction a restore opens there. The window may go away
// before the adapter: every call then does nothing.
class kModelWindowAdapter : public kModelWindowAccess {
 public:
  // The opener reloads the window's elements from the rows (ReloadModel).
  kModelWindowAdapter(TfrmModel &window, kModelOpener *opener);
  ~kModelWindowAdapter() override;

  // Null once the window has been destroyed; do not store the pointer beyond the current use.
  TfrmModel *Window() const { return window_; }

  QString ModelId() const override;
  QString GroupId() const override;
  int ModelLevel() const override;
  std::uint8_t ModelType() const override;
  int Zoom() const override;
  int HorzScroll() const override;
  int VertScroll() const override;
  kAdoQuery &Query() override { return query_; }
  bool RunCommandTransaction(const std::function<bool()> &work) override;
  bool Writable() const override;
  const kClassMethodology &Methodology() const override;

  QPoint ObjectModelPosition(const comTObj &object) const override;
  void SetObjectModelPosition(comTObj &object, QPoint model) override;
  void SetObjectPlace(comTObj &object, QPoint client, QPoint model) override;
  std::vector<kWindowElement> Elements() const override;
  void RaiseObject(comTObj &object) override;

  bool Modified() const override;
  void SetModified() override;
  void Repaint() override;
  void ClearObjectPress() override;
  void SetAnalysisOverlay(std::shared_ptr<const kAnalysisOverlay> overlay) override;
  // Tells whether an overlay is set, not whether the window is currently painting it.
  bool HasAnalysisOverlay() const { return overlay_ != nullptr; }

  comTObj *RestoreObjectOccurrence(const kObjectOccurrenceRestore &occurrence) override;
  comTCxn *RestoreConnector(const QString &connectorId, const QString &connectorOccId, comTObj &origin,
                            eDock originDock, comTObj &destiny, eDock destinyDock, std::uint8_t connectorType,
                            bool &definitionKept) override;
  bool DeleteConnector(comTCxn &connector) override;
  bool DeleteObjectOccurrence(comTObj &object) override;
  int SaveConnectorDefinition(comTCxn &connector) override;
  bool ReloadModel() override;
  bool MakeObjectNameUnique(QString &name, comTObj &object, bool ask) override;
  void KeepObjectNames(bool keep) override;
  void ObjectNameWritten(const comTObj &object) override;
  comTObj *CreateObject(std::uint8_t objectType, std::uint8_t occurrenceType, QPoint centre, const QString &name,
                        const QString &identifier, const QString &description, int width, int height, int lane,
                        std::int32_t color, int zOrder) override;
  comTCxn *CreateConnector(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock,
                           std::uint8_t connectorType, const QString &name, int hotSpot, ePathType pathType,
                           bool snap, int snapMode) override;
  void DeferRowInserts(kDeferredInserts *queue) override;

 private:
  // Call after each change of overlay_ and after a reload.
  void InstallOverlayPainter();

  // QPointer turns null by itself when the window is destroyed, which is what the checks in the
  // methods rely on.
  QPointer<TfrmModel> window_;
  // Not owned and may be null; only ReloadModel uses it.
  kModelOpener *opener_;
  // Stays with the adapter, so Query() still returns a valid reference after the window has gone.
  kAdoQuery query_;
  // Set only between KeepObjectNames(true) and the next call with false. It is built on query_ and
  // declared after it, so it is destroyed first.
  std::unique_ptr<kObjectNameBook> names_;
  // Shared with the painter function, which holds a reference of its own.
  std::shared_ptr<const kAnalysisOverlay> overlay_;
};
