#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "kclassmsvisio.h"
#include "kimportaccount.h"
#include "vsdximportbuilder.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QToolButton;
class kInterchangeHost;
class kInterchangeImportHost;
class TfrmModel;

// Imports a Visio drawing (.vsdx) the user picks into the empty current
// model: lists the drawing's shape and connector kinds and the model
// type's object types, keeps the user's mapping rules and builds through
// them. The rules of an executed import are offered again on the next
// drawing. The import's end (its one box) follows the account of what the
// drawing held against what the model holds, told at once or, when the
// command asks, after its lane arrangement.
class TfrmImportVisio : public QDialog, public kImportEndTeller {
  Q_OBJECT
 public:
  TfrmImportVisio(kInterchangeHost *host, kInterchangeImportHost *importHost, QWidget *parent = nullptr);
  ~TfrmImportVisio() override;

  void SetEndToldLater(bool later) override;
  void TellEnd() override;
  kImportAccount Account;  // the last told end's

  static constexpr int kRuleCapacity = kVisioImportBuilder::kRuleCapacity;
  static constexpr const char *kIniSection = "Import.Visio";

  // Picks the drawing: a file chooser; tests put their own.
  std::function<QString(const QString &folder)> ChooseFile;
  QString DrawingFile;  // the last chosen drawing
  QString LastFolder;

  kClassMSVisio Visio;
  kVisioImportBuilder Builder;  // the shape and connector rows, the rules
  std::vector<std::pair<std::uint8_t, std::uint8_t>> TypeList;
  std::vector<kVisioImportRule> SavedRules;

  QListWidget *lisObjVisio = nullptr, *lisCxnVisio = nullptr, *lisObjZorv = nullptr, *lisObjRule = nullptr;
  QFrame *pnlOptions = nullptr;
  QCheckBox *ckbRuleOccurrence = nullptr, *ckbRuleSize = nullptr, *ckbRuleColor = nullptr,
            *ckbRuleIdentifier = nullptr;
  QComboBox *cboRuleIdentifier = nullptr;
  QAction *actRead = nullptr, *actRuleCreate = nullptr, *actRuleDelete = nullptr, *actRuleDeleteAll = nullptr,
          *actRuleSuggest = nullptr, *actExecute = nullptr, *actHelp = nullptr, *actClose = nullptr;
  QToolButton *btnRead = nullptr, *btnRuleCreate = nullptr, *btnRuleDeleteOne = nullptr,
              *btnRuleDeleteAll = nullptr, *SpeedButton1 = nullptr, *btnExecute = nullptr, *btnHelp = nullptr,
              *btnClose = nullptr, *btnRead2 = nullptr, *btnExecute2 = nullptr;

  bool ReadDiagram(bool choose);
  bool LoadObjectTypes();
  void AddFreeShapeTypes();
  bool ReadVisioPage();
  bool CopyDiagramTables();
  int FindVisioItem(const QString &kind) const;
  int FindObjectType(std::uint8_t objectType, std::uint8_t occurrenceType) const;
  bool CreateRule(int kindIndex, int typeIndex, bool select);
  void RemoveRule(const QString &kind);
  void SaveRules();
  void ReapplySavedRules();
  void SetCaptions();

  void actReadExecute();
  void actRuleCreateExecute();
  void actRuleDeleteExecute();
  void actRuleDeleteAllExecute();
  void actRuleSuggestExecute();
  void actExecuteExecute();
  void actActionsEvaluateExecute();

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void FillAccount();

  kInterchangeHost *host_;
  kInterchangeImportHost *importHost_;
  int modelType_ = 0;
  bool endToldLater_ = false, endPending_ = false;
  QPointer<TfrmModel> endWindow_;  // the window the last run built into
};
