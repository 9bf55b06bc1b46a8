#pragma once
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "processspec.h"

// What the Marivel process document shows of a BPMN model and the
// three value-added-chain models above it, read before Word starts.

struct kMarivelLink {
  QString title;    // "" when the link has none
  QString address;
};

struct kMarivelData {
  kSpecModelData BpmnModel, VacLevel3Model, VacLevel2Model, VacLevel1Model;
  QString ScenarioBenefits;  // the scenario object's FreeText04
  QString Configuration;     // the process object's FreeText05
  QString Impacts;           // the process object's FreeText06
  kSpecTable Indicators, Steps, Integration, Profiles;
  // (name, description) of each master data object; empty when none.
  std::vector<std::pair<QString, QString>> MasterData;
  std::vector<kMarivelLink> Links;
};

// The four tables' columns and levels.
const std::vector<kSpecColumn> &MarivelIndicatorColumns();
const std::vector<kSpecColumn> &MarivelStepColumns();
const std::vector<kSpecColumn> &MarivelIntegrationColumns();
const std::vector<kSpecColumn> &MarivelProfileColumns();
const std::vector<kSpecColumn> &MarivelSignOffColumns();

// Reads the document's rows on queries of its own, every id bound; never throws.
class kMarivelLoader {
 public:
  explicit kMarivelLoader(kAdoConnection *connection);

  // The four models of the hierarchy: "" when all were found, else the
  // message of the first missing one ("Data for the BPMN model not found",
  // "Data for the VAC model Level 3 not found", ... Level 2, Level 1).
  QString LoadHierarchy(const QString &sourceModelId, kMarivelData &d);
  // Every section's rows and texts, for a hierarchy that was found.
  void LoadSections(kMarivelData &d);

  // The sections one by one; each leaves its table with placeholder rows
  // when its key is empty, nothing is found or the query fails.
  bool QueryIndicators(const QString &modelId, kSpecTable &t);
  bool QueryProcessSteps(const QString &modelId, kSpecTable &t);
  bool QueryIntegrationPoints(const QString &modelId, kSpecTable &t);
  bool QueryAccessProfiles(const QString &modelId, kSpecTable &t);
  bool QueryMasterData(const QString &modelId, std::vector<std::pair<QString, QString>> &rows);
  bool QueryObjectLinks(const QString &objectId, std::vector<kMarivelLink> &links);

  kProcessSpecReader &Reader() { return reader_; }
  int StatementCount() const { return reader_.StatementCount(); }

 private:
  void Empty(kSpecTable &t) const;
  QString OrEmpty(const QString &text) const;
  kProcessSpecReader reader_;
};
