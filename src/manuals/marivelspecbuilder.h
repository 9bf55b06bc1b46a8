#pragma once
#include "formexportmanual.h"
#include "marivelspecdata.h"

// The Marivel process document as the form's document run writes it:
// the hierarchy and every section read before Word starts (a missing
// level stops the run with its message), then the document.
class kMarivelSpecBuilder : public kManualDocumentBuilder {
 public:
  bool Prepare(kManualRun &run) override;
  bool Build(kClassMSWord &word, kManualRun &run) override;

  const kMarivelData &Data() const { return data_; }

 private:
  kMarivelData data_;
};
