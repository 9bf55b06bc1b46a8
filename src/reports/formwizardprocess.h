/*
 * Holds the state and controls of a dialog that turns ticked rows into the pieces of a report. The
 * scope comes in through SetScope, the type lists are loaded as rows with their codes kept in
 * vectors beside them, and the Build methods serve the two report types. The outcome stays in
 * public strings, to be read together with ReportAccepted. Controls and handlers are public too,
 * so other code can drive the dialog without user input.
 */
#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "reportcolumncatalogue.h"
#include "wizardchoicelists.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QTextEdit;
class QToolButton;
class QPushButton;
class kAdoQuery;
class kWizardScopeHost;
// Returned by value from ScopeChoices, which a forward declaration allows; code that defines or
// calls that method needs the full type.
struct kWizardChoices;

// The report assistant: object and relationship reports composed from the
// user's choices of scope, filters and columns, without writing SQL. The
// result is five texts that the report viewer composes its statement from.
class TfrmWizardProcess : public QDialog {
  Q_OBJECT
 public:
  // The list and caption queries are the main window's, used and never owned.
  TfrmWizardProcess(QWidget *parent, kAdoQuery *listQuery, kAdoQuery *captionQuery, kWizardScopeHost *host,
                    unsigned char dialect);

  // Six strings of one type: the three ids first, then the three names, both in the order project,
  // group, model. A swapped pair still compiles.
  bool SetScope(const QString &projectId, const QString &groupId, const QString &modelId, const QString &projectName,
                const QString &groupName, const QString &modelName);
  void BuildReport();
  void BuildObjectReport();
  void BuildRelationshipReport();

  void ReloadChoiceLists();
  int LoadModelTypes();
  int LoadObjectTypes();
  int LoadRelationshipTypes();
  void LoadRelationshipTypeHints();
  int LoadObjectsOfType(int objectType);
  bool GetModelTypeCodeList(QString &codes) const;

  bool UpdateCustomColumnCaptions();
  bool LoadCustomColumnCaptions(kAdoQuery &query, int objectType);
  void SelectDefaultObjectColumns();
  void SelectDefaultRelationshipColumns();
  static void SetAllChecked(QListWidget *list, bool checked);

  // ---- Result.
  QString ReportTitle;
  QString ReportColumns;
  QString ReportTables;
  QString ReportCondition;
  QString ReportOrder;
  // Starts false while the five texts start empty, so a caller has to check it before using them.
  bool ReportAccepted = false;

  // ---- Controls.
  QRadioButton *rdbReportTypeObj;
  QRadioButton *rdbReportTypeCxn;
  // Radio buttons under one parent exclude each other by default, so these four need a parent or
  // button group apart from the report type pair; otherwise picking a scope would clear the report
  // type.
  QRadioButton *rdbDatabase;
  QRadioButton *rdbGroup;
  QRadioButton *rdbModelList;
  QRadioButton *rdbModelSingle;
  QLabel *txtSelectedScope;
  QTextEdit *lblSource;
  QListWidget *clbModType;
  QFrame *pnlObjFilter;
  QListWidget *clbObjType;
  QComboBox *cboSingleObject;
  QLabel *lblSingleObject;
  QFrame *pnlCxnFilter;
  QListWidget *clbCxnType;
  QFrame *pnlObjFields;
  QListWidget *clbObjProperty;
  QCheckBox *ckbObjDistinct;
  QFrame *pnlCxnFields;
  QListWidget *clbCxnProperty;
  QCheckBox *ckbCxnDistinct;
  QAction *actSave;
  QAction *actClose;
  QAction *actHelp;
  QPushButton *btnSave;
  QPushButton *btnClose;
  QPushButton *btnHelp;
  QToolButton *btnSelectAllModel;
  QToolButton *btnSelectNoneModel;
  QToolButton *btnSelectAllObjType;
  QToolButton *btnSelectNoneObjType;
  QToolButton *btnSelectAllCxnType;
  QToolButton *btnSelectAllNoneType;
  QToolButton *btnSelectDefaultObjFields;
  QToolButton *btnSelectNoneObjFields;
  QToolButton *btnSelectDefaultCxnFields;
  QToolButton *btnSelectNoneCxnFields;

  // ---- Handlers.
  void FormShow();
  // Declared outside any slots section: connect these by member pointer or lambda, as the
  // string-based SLOT() form would not find them.
  void rdbReportTypeObjClick();
  void rdbReportTypeCxnClick();
  void rdbDatabaseClick();
  void rdbGroupClick();
  void rdbModelListClick();
  void rdbModelSingleClick();
  void actSaveExecute();
  void actCloseExecute();
  void actHelpExecute();
  void clbModTypeClickCheck();
  void clbObjTypeClick();
  void clbCxnTypeMouseMove(const QPoint &position);

  // ---- Read by tests.
  int ScopeCode() const { return scopeCode_; }
  // The accessors from here on return references to live members: copy the value if it must
  // outlast a reload or the dialog.
  const QStringList &ModelSubtree() const { return modelSubtree_; }
  const QString &ModelID() const { return modelId_; }
  const std::vector<int> &ObjectTypeCodes() const { return objTypeCodes_; }
  const std::vector<int> &RelationshipTypeCodes() const { return cxnTypeCodes_; }
  const QStringList &RelationshipTypeHints() const { return cxnHints_; }
  const QStringList &ObjectIds() const { return objectIds_; }

 protected:
  // Qt sends a show event each time the dialog is shown, hence firstShow_ for work that belongs to
  // the first one.
  void showEvent(QShowEvent *event) override;
  // Returning true swallows the event before the watched object sees it.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildControls();
  void SetTexts();
  void ScopeChosen(QRadioButton *option, const QString &caption, const QString &source);
  void ReloadTypeLists();
  void ClearSingleObject();
  void FillList(QListWidget *list, const std::vector<kWizardChoice> &choices, std::vector<int> &codes);
  kWizardScope CurrentScope();
  // An empty optional and an empty list are different answers, so test for a value before reading
  // the list.
  std::optional<QStringList> ViewableModels();
  // The choices both report types share: scope, model types, views.
  kWizardChoices ScopeChoices();
  // Rows and codes pair by position: with codes 3, 7, 9 and the first and third rows ticked, the
  // result is 3, 9. Pass the vector that FillList filled for the same list.
  std::vector<int> Ticked(const QListWidget *list, const std::vector<int> &codes) const;
  static std::vector<kReportColumn> TickedColumns(const QListWidget *list, const std::vector<kReportColumn> &catalogue);
  void WriteDefaultCustomCaptions();

  kAdoQuery *listQuery_;
  kAdoQuery *captionQuery_;
  // Held as a plain pointer and not deleted with the dialog, so it must outlive it.
  kWizardScopeHost *host_;
  unsigned char dialect_;
  bool firstShow_ = true;
  int scopeCode_ = 1;
  QString projectId_;
  QString groupId_;
  QString modelId_;
  QString projectName_;
  QString groupName_;
  QString modelName_;
  QStringList modelSubtree_;
  std::vector<kReportColumn> objColumns_;
  std::vector<kReportColumn> cxnColumns_;
  QStringList defaultCustomCaptions_;
  std::vector<int> modelTypeCodes_;
  std::vector<int> objTypeCodes_;
  std::vector<int> cxnTypeCodes_;
  QStringList cxnHints_;
  QStringList objectIds_;
  bool reload_ = true;
};
