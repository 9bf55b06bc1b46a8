#pragma once
#include "formexportmanual.h"
#include "kvarnmanualdata.h"

// The Kvarn procedures manual as the form's document run writes it: the
// whole model read before Word starts, then the document from that reading.
class kKvarnManualBuilder : public kManualDocumentBuilder {
 public:
  // The form's texts for what the repository does not hold.
  kKvarnTexts Texts;

  bool Prepare(kManualRun &run) override;
  bool Build(kClassMSWord &word, kManualRun &run) override;

 private:
  kKvarnManualData data_;
};
