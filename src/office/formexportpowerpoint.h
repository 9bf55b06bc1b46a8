#pragma once
#include <QString>
#include <QVariantList>

#include "formexportframe.h"
#include "kclassmspowerpoint.h"

class kMaintenanceSession;
class kModelPictureHost;

// The presentation of a scope: an opening slide, a title slide whenever
// the group or the model level changes, and one picture slide per model,
// on our design or on a user's presentation as master.
class TfrmExportPowerpoint : public TfrmExportFrame {
  Q_OBJECT
 public:
  TfrmExportPowerpoint(kMaintenanceSession &session, kReportScopeHost *scopeHost, kModelPictureHost &pictures,
                       kOfficeWindowHost *window, QWidget *parent = nullptr);
  ~TfrmExportPowerpoint() override;

  static kExportDialogKind PowerpointKind();

  // The texts the run writes on slides.
  void SetCaptions();
  QString FooterLevelSlides, SubtitleLevelSlides, FooterLeadSubLevel, PictureNameLead;
  QString ScopeSubtitle[5];  // by scope code

  // The model list: its SQL with one placeholder per bound id, in order.
  bool BuildModelQuery(QString &sql, QVariantList &binds);
  // The run; true when the presentation was saved under the target file.
  bool CreatePresentation();

  // The wrapper the run and the view command use.
  kClassMSPowerPoint &PowerPoint() { return powerPoint_; }
  // The private folder the last run's pictures went through (removed when
  // the run ended).
  QString LastPictureFolder() const { return lastPictureFolder_; }

 protected:
  bool Generate() override { return CreatePresentation(); }
  void ViewCreatedFile() override;

 private:
  QString ErrorBox() const;

  kMaintenanceSession &session_;
  kModelPictureHost &pictures_;
  kClassMSPowerPoint powerPoint_;
  QString lastPictureFolder_;
};
