// The main window as a paste sees it, answered from a model test's host.
#pragma once

#include "../model/modeltestsupport.h"
#include "kpaste.h"

namespace modeltest {

class PasteHost : public kPasteHost {
 public:
  explicit PasteHost(FakeHost &host) : host_(host) {}
  kClassMethodology &Methodology() override { return host_.methodology; }
  QString UserName() const override { return host_.user; }
  QString MachineName() const override { return host_.machine; }
  QString ProjectId() const override { return host_.project; }
  QString ExplorerGroupId() const override { return host_.group; }
  bool Editable() const override { return true; }

 private:
  FakeHost &host_;
};

}  // namespace modeltest
