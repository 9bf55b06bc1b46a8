#pragma once
#include <QString>

#include "reportscopehost.h"

// What the risk report form needs beyond the other report forms: the
// signed-in user, who owns the exported rows, and whether that user has the
// administrator profile that sees the work-table buttons.
class kRiskReportHost : public kReportScopeHost {
 public:
  virtual QString CurrentUserId() = 0;
  virtual bool HasFullAccess() = 0;
};
