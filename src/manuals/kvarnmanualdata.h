#pragma once
#include <QCollator>
#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

#include "adoquery.h"
#include "manualtexts.h"

// What the Kvarn procedures manual shows of one process model, read from
// the repository before the document is started: the model and its place
// in the hierarchy, the control information of its owner object, the
// department, system and reference-document lists, the activities and
// the flow list told as text.

// The texts that stand in for missing data and label the flow entries.
struct kKvarnTexts {
  QString NameNotFoundText = QStringLiteral("Nome não encontrado");
  QString DescriptionNotFoundText = QStringLiteral("Descrição não encontrada");
  QString DescriptionEmptyText = QStringLiteral("Descrição não preenchida");
  QString FlowStartMark = QStringLiteral("INÍCIO");
  QString FlowEndMark = QStringLiteral("FIM");
  QString FlowActivityWord = QStringLiteral("Atividade");
  QString FlowEventWord = QStringLiteral("Evento");
  QString FlowSplitWord = QStringLiteral("de Divisão");
  QString FlowJoinWord = QStringLiteral("de Junção");
};

struct kKvarnActivity {
  QString Name;         // cleaned, with the positions and systems suffixes
  QString Description;  // cleaned, with the final period
  QString OccID;
  QString ObjectID;
  QString Identifier;   // " " + identifier as read; empty when NULL
};

struct kKvarnFlowEntry {
  QString Text;
  QString Description;  // may be empty
};

struct kKvarnManualData {
  QString ProcessModelID;
  QString ProcessName, ProcessDescription;
  int ProcessLevel = -1;
  QString ParentModelID;
  QString ParentName = QStringLiteral("---"), ParentDescription = QStringLiteral("---");
  int ParentLevel = -1;
  QString GrandparentModelID;
  QString MacroprocessModelID;
  QString MacroprocessName = QStringLiteral("---"), MacroprocessDescription = QStringLiteral("---");
  QString DocumentNumber, DocumentVersion, ValidFrom, ValidTo, ResponsibleDepartment;
  // Lists grow with the model: nothing is dropped.
  QStringList DepartmentNames, SystemNames, ReferenceDocumentNames;
  std::vector<kKvarnActivity> Activities;
  std::vector<kKvarnFlowEntry> Flow;
};

// Reads the manual of one process model on queries of its own over the
// repository connection, every value bound. Each step leaves its members
// in a defined state whatever the database answers, and never throws.
class kKvarnManualLoader {
 public:
  explicit kKvarnManualLoader(kAdoConnection *connection, kKvarnTexts texts = kKvarnTexts());

  // Every read, in the order the manual needs them.
  kKvarnManualData Load(const QString &modelId);

  // Statements the last Load ran, for the tests that count them.
  int StatementCount() const { return statements_; }

 private:
  // A model's row and its owner objects, read together once per Load:
  // the hierarchy's headers, the climb to the macroprocess, the control
  // information and the allocation model all come from it.
  struct ModelRows {
    bool opened = false;  // the statement ran
    bool found = false;   // the model row is there
    QString name, description, parentId;
    int level = -1;
    int owners = 0;
    // Of the first owner by id, as read.
    QString ownerName, ownerDescription, allocationModelId;
    QString control[5];
  };
  const ModelRows &Model(const QString &modelId);
  void Header(const QString &modelId, QString &name, QString &description, int &level, QString &parentId);
  // False when the climb could not be made (no model to name).
  bool FindMacroprocessModel(const QString &modelId, QString &macroprocessId);
  void LoadControlInformation(kKvarnManualData &d);
  void LoadLists(kKvarnManualData &d);
  bool LoadActivities(kKvarnManualData &d, const QString &modelId);

  // The program locale's collator, made once for a loader.
  const QCollator &Collator();

  kKvarnTexts texts_;
  std::optional<QCollator> collator_;
  std::vector<std::pair<QString, ModelRows>> models_;  // the few read in one Load
  kAdoQuery lookup_;
  int statements_ = 0;
};
