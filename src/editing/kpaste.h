#pragma once
#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "kclipboard.h"
#include "zorder.h"

class comTCxn;
class comTObj;
class kAdoBatchUpdate;
class kAdoQuery;
class kClassMethodology;
class kClassUndoStack;
class kDeferredInserts;
class kModelWindowAccess;

// What a paste needs of the main window beyond the model window: the
// methodology, the signed-in user, the explorer and the window's project.
// The shell implements it; tests pass a fake.
class kPasteHost {
 public:
  virtual ~kPasteHost();
  virtual kClassMethodology &Methodology() = 0;
  virtual QString UserName() const = 0;
  virtual QString MachineName() const = 0;
  // The project of the open model.
  virtual QString ProjectId() const = 0;
  // The explorer's current group (objects of copied allocation models go there).
  virtual QString ExplorerGroupId() const = 0;
  // The user may change the open model (right and lock).
  virtual bool Editable() const = 0;
  // A copied allocation model was made: its explorer node under the node
  // selected when the paste began. Called after the paste was committed.
  virtual void AddAllocationModelNode(const QString &modelId, const QString &name, std::uint8_t modelType) {}
  // The type and status icons of a pasted object after its data was copied.
  virtual void RefreshIcons(comTObj &object) {}
  // After a conversion paste, inside its transaction: captions of events
  // and gateways move away from the connectors. False: the paste fails.
  virtual bool FinishConversion() { return true; }
};

// The six paste commands' modes.
enum ePasteMode : int {
  ePasteStructure = 0,
  ePasteDefinition = 1,
  ePasteOccurrence = 2,
  ePasteVask = 3,
  ePasteWithFad = 4,
  ePasteConvert = 5
};

// Object type of the other flow notation; 0 when there is none.
int GetEpcTypeOfBpmnType(int objectType);
int GetBpmnTypeOfEpcType(int objectType);
bool IsEpcFamilyModel(int modelType);
bool IsBpmnFamilyModel(int modelType);

// How a paste ended, for the command and its tests.
struct kPasteResult {
  enum Kind { Nothing, Pasted, ReadOnly, Failed };
  Kind Result = Nothing;
  bool Cascaded = false;
  int Objects = 0;     // pasted objects
  int Connectors = 0;  // pasted connectors
  int Refused = 0;     // copied objects the methodology refused
};

// Pastes the copy buffer into the open model window under the methodology's
// rules. Every paste is one transaction on the window's connection: all of
// its rows or none (a failed row takes back the elements already pasted).
class kClassPaste {
 public:
  kClassPaste(kClassCopyBuffer &buffer, kModelWindowAccess &window, kPasteHost &host);
  ~kClassPaste();

  // The whole paste command: the per-object modes, placement at the cursor
  // (client pixels of the window; none or too near the edges: cascaded), the
  // undo step "Paste" (none with allocation models), the objects, then the
  // connectors through the paste map. The view (zoom, scroll) is the
  // caller's.
  kPasteResult PasteCopiedElements(int mode, std::optional<QPoint> cursorClient, kClassUndoStack *undo);

  // The mode one copied object is pasted with (0, 1, 2 or 5).
  int ObjectPasteMode(const kClassObjData &record, int mode) const;
  // Offsets are pixels at 100 %. 1 when a control was made, else 0.
  int PasteObject(kClassObjData record, int mode, int dx, int dy, bool copyAllocationModel);
  int PasteObjectCascaded(const kClassObjData &record, int mode, int n, bool copyAllocationModel);
  int PasteConnector(kClassCxnData record);

  // Row copies onto the new elements; false when a statement failed.
  bool CopyObjectDefinition(const QString &sourceId, const QString &newId, const QString &name);
  bool CopyOccurrenceFormat(const QString &sourceOccId, const QString &newOccId);
  bool CopyConnectorDefinition(const QString &sourceId, const QString &newId, const QString &name);
  // 1 when the source had an allocation model and a copy was made.
  int PasteAllocationModel(const QString &sourceObjectId, comTObj &object);

  int GetBpmnEventTypeOfCopiedObject(const QString &objectOccId) const;
  bool ConvertCopiedObjectType(kClassObjData &record, int targetModelType) const;

  // True once a statement failed: the paste is then taken back whole.
  bool Failed() const { return failed_; }

  // For tests: false makes the window write each new row at once, as it
  // does where rows go one to a statement.
  static void SetRowsQueued(bool queued);

 private:
  struct NewModel {
    QString id, name;
    std::uint8_t type = 0;
  };
  // The definition copy's statements, built once per paste for its dialect.
  struct DefinitionCopyTexts {
    QString columnList, select, update;
    QStringList columnNames;
    // SQLite only: the row copied inside the database (MariaDB refuses a
    // subquery on the table an UPDATE writes).
    QString copyInPlace;
    int columns = 0;
    bool known = false;  // every column is the table's
  };
  const DefinitionCopyTexts &DefinitionTexts(const kAdoQuery &query);
  // Rows of the copied elements by their id, read once for the paste (the
  // first row an id gives; none when it has no row). Unread tables are read
  // row by row, as when copied allocation models may change rows meanwhile.
  struct SourceRows {
    bool read = false;
    QHash<QString, QVariantList> byId;
  };
  bool ReadSourceRows(const QString &head, const QStringList &ids, SourceRows &rows);
  bool ReadCopiedObjectRows(int mode);
  bool ReadCopiedConnectorRows();
  bool NamesEqualTypeName(const kClassObjData &record) const;
  void Fail() { failed_ = true; }
  // Where rows go many to a statement (MariaDB), the updates of pasted rows
  // that no later read of the paste looks at wait in batches; they are
  // written before anything could read them and before the commit.
  struct Batches;
  kAdoBatchUpdate *BatchFor(std::unique_ptr<kAdoBatchUpdate> &batch, const QString &table, const QString &key,
                            const QStringList &columns);
  // False when a batched row failed or a definition's row was missing.
  bool TakeBatchResults();
  bool FlushBatches();
  // Writes the window's queued new rows; every statement of the paste that
  // could touch them runs after it.
  bool WriteQueuedRows();
  void StopQueuingRows();
  bool RemovePasted();

  kClassCopyBuffer &buffer_;
  kModelWindowAccess &window_;
  kPasteHost &host_;
  bool failed_ = false;
  int refused_ = 0;
  std::vector<comTObj *> pastedObjects_;
  std::vector<comTCxn *> pastedConnectors_;
  std::vector<NewModel> newModels_;
  // Copied occurrence id -> the control pasted for it.
  QHash<QString, comTObj *> sourceToNew_;
  // Methodology refusals, shown once the paste's rows are written.
  QStringList refusals_;
  std::optional<DefinitionCopyTexts> definitionTexts_;
  SourceRows definitions_, formats_, connectorDefinitions_, connectorBreaks_;
  // The window's layer tops while PasteCopiedElements places objects (one
  // scan per paste, not one per object).
  std::optional<kZOrderLayerTops> layerTops_;
  std::unique_ptr<Batches> batches_;
  // Where rows go many to a statement, the window's new rows wait here
  // (without allocation models, whose copies read rows between objects).
  std::unique_ptr<kDeferredInserts> inserts_;
};
