#pragma once
#include "../reports/reporttestdb.h"
#include "kclasscertifyuser.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "testsupport.h"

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

}  // namespace pptxmastertest
