#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

#include "adoquery.h"
#include "joinplan.h"

class kClassMethodology;

// What the Oxbel process manual shows of one sub-process model, read from
// the repository before the document is started: the names of the model,
// its parent and grandparent, the ten control texts of its owner object,
// and the lists behind the control tables.

// The lists a table shows, parallel: entries with one index come from one row.
struct kOxbelNamedList {
  QStringList Names, Descriptions;
};

struct kOxbelManualData {
  QString ModelID;
  QString ModelName, ParentName, GrandparentName;  // the not-found name where a level is missing
  QString ModelCode;                               // the first word of the model's name
  QStringList ControlTexts;                        // ten texts, "Não se aplica" for a missing one
  QStringList LaneUnits, LinkEvents;
  kOxbelNamedList Objectives;
  QStringList IndicatorNames, IndicatorFreeText1, IndicatorFreeText2, IndicatorFreeText3;
  QStringList TimerTexts, TimerFreeText2, TimerFreeText3;
  QStringList InputNames, InputTypeNames, OutputNames, OutputTypeNames;
  // Approvals: destiny's name, origin's name and description.
  QStringList ApprovalNames, ApprovalOriginNames, ApprovalOriginDescriptions;
  kOxbelNamedList Legislation, InternalRules, Systems, Concepts;
  QStringList DocumentNames, DocumentLink1, DocumentLink2, DocumentLink3;
  QStringList ActivityNames, ActivitySteps;
  bool PictureWanted = true;  // false in tests that want the document without it
};

// The repository queries of the manual, every id bound. Names are ordered
// by the program locale's collator, so both databases give one order. Each
// list query clears its outputs, and on a failure leaves them empty and
// returns false; nothing here throws. One object serves one reading: a
// model's name and parent, a model's owner and a sub-process's allocation
// models are read once, by the first query that needs them, and kept.
class kOxbelQueries {
 public:
  kOxbelQueries(kAdoConnection *connection, const kClassMethodology *methodology,
                QString nameNotFound = QStringLiteral("Nome não encontrado"));

  // The cleaned name and true; the not-found name and false without a row;
  // "ModelName" and false on a failure.
  bool GetModelName(const QString &modelId, QString &name);
  // The parent id as read ("" without a row or parent) and true; false on a failure.
  bool GetParentModelId(const QString &modelId, QString &parentId);
  // The first owning object's id ("" without one) and true; false on a failure.
  bool GetOwnerObjectId(const QString &modelId, QString &objectId);
  bool HasOccurrenceOfType(const QString &modelId, int occurrenceType);

  bool GetLaneUnits(const QString &modelId, QStringList &names, QStringList &descriptions);
  bool GetLinkEvents(const QString &modelId, QStringList &names, QStringList &descriptions);
  bool GetFlowActivities(const QString &modelId, QStringList &names, QStringList &descriptions);
  bool GetDetailedActivities(const QString &modelId, QStringList &names, QStringList &steps);
  bool GetTimerEvents(const QString &modelId, QStringList &texts, QStringList &freeTexts2,
                      QStringList &freeTexts3);
  bool GetModelObjectsOfType(const QString &modelId, int objectType, QStringList &names,
                             QStringList &descriptions);
  bool GetAllocationModelIds(const QString &modelId, QStringList &ids);
  bool GetAllocatedObjects(const QString &modelId, int objectType, QStringList &names, QStringList &descriptions);
  bool GetAllocatedObjectsWithLinks(const QString &modelId, int objectType, QStringList &names,
                                    QStringList &descriptions, QStringList &links1, QStringList &links2,
                                    QStringList &links3);
  bool GetAllocatedConnections(const QString &modelId, int connectorType, QStringList &firstNames,
                               QStringList &firstDescriptions, QStringList &secondNames,
                               QStringList &secondDescriptions, bool destinyFirst);
  bool GetActivityInputsOutputs(const QString &modelId, QStringList &names, QStringList &descriptions,
                                QStringList &typeNames, bool outputs);
  bool GetOwnerTargets(const QString &modelId, int objectType, QStringList &names, QStringList &descriptions);
  bool GetOwnerTargetsWithFreeTexts(const QString &modelId, int objectType, QStringList &names,
                                    QStringList &descriptions, QStringList &freeTexts1, QStringList &freeTexts2,
                                    QStringList &freeTexts3);
  // FreeText01..10 of the owner object as read (not cleaned); "Não se aplica"
  // for an empty one, and for all ten without an owner or on a failure.
  QStringList LoadControlTexts(const QString &modelId);

  // Whether the name still is its type's name (blanks folded, ASCII
  // letters compared without case), or empty.
  bool NamedLikeType(const QString &name, int objectType) const;

  // Everything the manual shows, in as few statements as the lists allow:
  // what LoadOxbelManualData gives.
  kOxbelManualData Load(const QString &modelId);

  int StatementCount() const { return statements_; }

 private:
  // Each row of the statement, in the database's order, given to row as
  // its values (the reading's own cells).
  template <typename Row>
  bool ForEachRow(const QString &sql, const QVariantList &values, Row &&row);
  // Every row of the statement as texts (NULL as ""), in the database's order.
  bool Rows(const QString &sql, const QVariantList &values, std::vector<QStringList> &rows);

  // One list's statement (its columns counted) and, once read, its rows
  // as Rows gives them.
  struct Part {
    QString sql;
    QVariantList values;
    int columns = 0;
    std::vector<QStringList> rows{};
  };
  // The parts' rows by one statement; on a failure every part is left
  // without rows and false is answered.
  bool Read(const std::vector<Part *> &parts);

  // "SELECT " (with "DISTINCT ") and the join plan's order word.
  QString Select(bool distinct = false) const;
  // " FROM " the model, its object occurrences and their objects, or its
  // connector occurrences, their connectors and both ends' objects (Origin,
  // Destiny), each entered as the plan says.
  QString ObjectSources() const;
  QString ConnectorSources() const;
  Part ObjectListPart(bool distinct, const QString &columns, const QString &conditions,
                      const QVariantList &values) const;
  Part OccurrencePart(const QString &modelId, int occurrenceType) const;
  Part LaneUnitsPart(const QString &modelId) const;
  Part LinkEventsPart(const QString &modelId) const;
  Part ModelObjectsPart(const QString &modelId, int objectType) const;
  Part TimerEventsPart(const QString &modelId) const;
  QString AllocationIdsSql(bool distinct) const;
  // False, part untouched, without allocation models (the lists are then
  // empty) or without the owner's ids (a failure).
  bool AllocatedObjectsPart(const QString &modelId, int objectType, bool links, Part &part);
  bool AllocatedConnectionsPart(const QString &modelId, int connectorType, bool destinyFirst, Part &part);
  bool InputsOutputsPart(const QString &modelId, bool outputs, Part &part);
  bool OwnerTargetsPart(const QString &modelId, int objectType, Part &part);

  // The read rows ordered and cleaned into the lists (appended to them,
  // except NamedRows and TimerRows, which clear them first).
  static void NamedRows(std::vector<QStringList> &rows, QStringList &names, QStringList &descriptions);
  // The part read alone into the lists, as NamedRows orders them.
  bool NamedList(Part part, QStringList &names, QStringList &descriptions);
  void ModelObjectRows(std::vector<QStringList> &rows, int objectType, QStringList &names,
                       QStringList &descriptions) const;
  void TimerRows(std::vector<QStringList> &rows, QStringList &texts, QStringList &freeTexts2,
                 QStringList &freeTexts3) const;
  static void AllocatedRows(std::vector<QStringList> &rows, QStringList &names, QStringList &descriptions,
                            QStringList *const *links);
  static void ConnectionRows(std::vector<QStringList> &rows, QStringList &firstNames, QStringList &firstDescriptions,
                             QStringList &secondNames, QStringList &secondDescriptions);
  void InputOutputRows(std::vector<QStringList> &rows, QStringList &names, QStringList &descriptions,
                       QStringList &typeNames) const;
  static void TargetRows(std::vector<QStringList> &rows, QStringList &names, QStringList &descriptions,
                         QStringList &freeTexts1, QStringList &freeTexts2, QStringList &freeTexts3);

  bool DetailedActivities(const QString &modelId, bool horizontal, QStringList &names, QStringList &steps);
  bool AllocationScope(const QString &modelId, QString &scope, QVariantList &values);
  // The sub-process's allocation models kept from the rows of their ids.
  void KeepScope(const QString &modelId, const std::vector<QStringList> &rows);
  // The model, its parent and grandparent kept, as far as found, and its
  // first owner with its control texts (as LoadControlTexts gives them),
  // by one statement; false, texts untouched, where the model was known
  // already, is missing or the statement failed.
  bool ReadHead(const QString &modelId, QStringList &controlTexts);
  struct KnownModel {
    QString name, parent;  // as read
  };
  // The model's row, read once: found false without a row; false on a failure.
  bool ReadModel(const QString &modelId, bool &found, KnownModel &model);

  kAdoConnection *connection_ = nullptr;
  kJoinPlan plan_;
  const kClassMethodology *methodology_ = nullptr;
  QString nameNotFound_;
  int statements_ = 0;
  QHash<QString, KnownModel> models_;
  QHash<QString, QString> owners_;  // models with an owner only
  // The allocation models of the last sub-process asked for, as read.
  QString scopeModel_;
  QStringList scopeIds_;
  bool scopeRead_ = false;
};

// Everything the manual shows of the model: queries.Load(modelId).
kOxbelManualData LoadOxbelManualData(kOxbelQueries &queries, const QString &modelId);

// The control texts' stand-in.
extern const QString kOxbelNotApplicable;  // "Não se aplica"
