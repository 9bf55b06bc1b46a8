#pragma once
#include <QDialog>
#include <QFileDialog>
#include <QRadioButton>
#include <memory>

#include "../reports/reporttestdb.h"
#include "formexportpowerpoint.h"
#include "kclasscertifyuser.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "testsupport.h"
#include "zodov_functions_settings.h"

namespace pptxmastertest {

// The session a PowerPoint export runs in: one query, the default methodology.
class Session : public kMaintenanceSession {
 public:
  explicit Session(kAdoQuery &q) : q_(q) {}
  kAdoQuery &MainQuery() override { return q_; }
  kAdoQuery &AuxQuery() override { return q_; }
  kClassMethodology *Methodology() override { return const_cast<kClassMethodology *>(&dlgtest::DefaultMethodology()); }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return {}; }

 private:
  kAdoQuery &q_;
  kClassCertifyUser user_;
};

// No picture at all: the runs here are about the master.
class NoPictures : public kModelPictureHost {
 public:
  bool SaveModelImage(const QString &, const QString &, int) override { return false; }
  bool SaveModelImageWithSize(const QString &, const QString &, int, QPoint &) override { return false; }
  bool SaveWebsiteModelImage(const QString &, const QString &, int, QPoint &origin,
                             WebsiteImageFailure &why) override
  {
    origin = QPoint();
    why = WebsiteImageFailure::NoOccurrences;
    return false;
  }
};

// A repository with one model and the PowerPoint export dialog over it.
class MasterRuns : public dlgtest::FindRepository {
 protected:
  // The export dialog shown for one model ("Alfa" of "Compras" of project
  // "Norte"), writing into folder, with master as the chosen master.
  TfrmExportPowerpoint &ShownWithMaster(const QString &folder, const QString &master)
  {
    IniWriteLastPath(QStringLiteral("Export.Powerpoint"), folder);
    const QString P = Id("P", "p"), G = Id("G", "g"), M = Id("M", "m");
    Project(P, "Norte");
    Group(G, "Compras", P);
    Model(M, G, "Alfa", "0", 1, 20);
    main = std::make_unique<kAdoQuery>(&repo.connection);
    session = std::make_unique<Session>(*main);
    form = std::make_unique<TfrmExportPowerpoint>(*session, &host, pictures, nullptr);
    EXPECT_TRUE(form->SetScope(P, G, M, 1));
    form->FormShow();
    form->rdbModelSingle->click();
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      qobject_cast<QFileDialog *>(&d)->selectFile(master);
      return int(QDialog::Accepted);
    });
    form->actDefineMasterExecute();
    return *form;
  }

  std::unique_ptr<kAdoQuery> main;
  std::unique_ptr<Session> session;
  NoPictures pictures;
  reporttest::FakeScopeHost host;
  std::unique_ptr<TfrmExportPowerpoint> form;
};

}  // namespace pptxmastertest
