#pragma once
#include <QString>

#include "processspec.h"
#include "trevanpdddata.h"
#include "trevanrun.h"

// The process definition document (PDD) of a BPMN model and the three
// value-added-chain models above it, and the simulation document: the
// PDD's frame, cover and chapter plan with fixed sample texts.
//
// PDD: the four models and every table are read before Word starts (a
// missing level stops the run with its message); then the cover, nine
// chapters in twenty steps, page breaks before chapters 1, 2, 4 and 9.
// Simulation: nothing is read; nine chapters each on a new page, the
// sections of chapters 1, 2, 3 and 9 with three sample items each.
class kTrevanPddBuilder : public kTrevanDocumentBuilder {
 public:
  // TrevanModePdd or any other mode for the simulation document.
  explicit kTrevanPddBuilder(int mode = TrevanModePdd);

  // The captions of the cover blocks and the custom properties.
  static const QString MacroprocessCaption;  // "Macroprocesso"
  static const QString ScenarioCaption;      // "Cenário B2E e B2C"
  static const QString ProcessCaption;       // "Processo"

  // The codes and columns the tables read, set by the layout.
  kTrevanPddParameters Parameters;
  // The hierarchy of the last PDD run (level 1 is loaded, never printed).
  kSpecModelData BpmnModel, VacLevel3Model, VacLevel2Model, VacLevel1Model;
  const kTrevanPddSections &Sections() const { return sections_; }
  // Statements the last reading ran.
  int StatementCount() const { return statements_; }

 protected:
  bool PrepareLayout() override;
  bool LoadData(kManualRun &run) override;
  bool WriteCover() override;
  bool WriteSections() override;

 private:
  // The four models from the source model up; "" when all were found,
  // else the message of the first level missing.
  QString LoadModelHierarchy(kTrevanPddLoader &loader, const QString &sourceModelId);
  bool WritePddSections();
  bool WriteSimulationSections();
  void WriteModelPicture(const QString &modelId);

  kTrevanPddSections sections_;
  int statements_ = 0;
};
