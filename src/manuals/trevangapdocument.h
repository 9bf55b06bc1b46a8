#pragma once
#include <QStringList>

#include "trevangapdata.h"
#include "trevanrun.h"

// The functional GAP document of one GAP object: a cover with its name and
// first two values, then five chapters (the information table, three
// detail sections, the classification and impact tables with their option
// lists, the alternatives considered).
class kTrevanGapBuilder : public kTrevanDocumentBuilder {
 public:
  kTrevanGapBuilder();

  const kTrevanGapData &Data() const { return data_; }

  // A property's cell: its choices with the value marked, or the value
  // with a final period when it has no choices.
  static QString PropertyCell(const kTrevanGapProperty &p);

 protected:
  bool PrepareLayout() override;
  bool LoadData(kManualRun &run) override;
  bool WriteCover() override;
  bool WriteSections() override;

 private:
  void WriteInfoTable();
  void WritePropertyTable(int first, int last);
  kTrevanGapData data_;
};
