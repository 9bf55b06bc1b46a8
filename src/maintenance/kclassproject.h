#pragma once
#include <QString>

class kAdoQuery;

// Makes a project self-contained before a whole-project backup: every object
// or connector definition that occurs in one of the project's models but
// belongs to a group outside the project moves into the project's
// "ZORV_Objects_Repository" group (created when the project has none). Only
// the owning group changes, so a definition shared by two projects belongs
// afterwards to the one consolidated last. A pass takes up at most 1000
// object occurrences and 500 connector occurrences; passes repeat until one
// finds nothing. The whole consolidation is one transaction.
class kClassProject {
 public:
  static constexpr int kObjectOccsPerPass = 1000;
  static constexpr int kConnectorOccsPerPass = 500;
  static constexpr int kMaxPasses = 100;

  bool SetQuery(kAdoQuery *query);
  // True when the project is self-contained afterwards. False when no query
  // was given, a statement failed (nothing is moved then), or a pass found
  // definitions it could not move.
  bool Consolidate(const QString &databaseId);
  // One pass: the occurrences it took up; -1 when a statement failed.
  int ConsolidatePass();
  bool MoveObjectToRepository(const QString &objectOccId);
  bool MoveConnectorToRepository(const QString &connectorOccId);
  // Passes the last Consolidate ran.
  int Passes() const { return passes_; }

 private:
  kAdoQuery *query_ = nullptr;
  QString databaseId_;
  QString repositoryGroupId_;
  int passes_ = 0;
};
