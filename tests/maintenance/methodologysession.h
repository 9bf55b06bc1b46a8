#pragma once

#include "adoquery.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "maintenancehost.h"

// The main window's session as the methodology forms see it: one query over
// the test repository, a methodology of their own and no user or project.
class kTestMethodologySession : public kMaintenanceSession {
 public:
  explicit kTestMethodologySession(kAdoQuery &query) : query_(query) {}
  kAdoQuery &MainQuery() override { return query_; }
  kAdoQuery &AuxQuery() override { return query_; }
  kClassMethodology *Methodology() override { return &methodology_; }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return QString(); }

 private:
  kAdoQuery &query_;
  kClassMethodology methodology_;
  kClassCertifyUser user_;
};
