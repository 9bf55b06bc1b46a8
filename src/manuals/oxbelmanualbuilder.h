#pragma once
#include "formexportmanual.h"
#include "oxbelmanualdata.h"

// The Oxbel process manual as the form's document run writes it: every
// list read before Word starts, then the document from that reading.
class kOxbelManualBuilder : public kManualDocumentBuilder {
 public:
  bool Prepare(kManualRun &run) override;
  bool Build(kClassMSWord &word, kManualRun &run) override;

  const kOxbelManualData &Data() const { return data_; }

 private:
  kOxbelManualData data_;
};
