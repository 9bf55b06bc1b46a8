#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "kclasseditfind.h"
#include "skindialogcolors.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QTableView;
class QToolButton;
class kAdoQuery;
class kClassMethodology;
class kFindResultModel;

// What the find dialog needs of the main window and its explorer.
class kFindHost {
 public:
  virtual ~kFindHost() = default;
  // Probes the repository connection (reopening it when allowed); true
  // when it can be used.
  virtual bool CheckConnection(bool reconnect) = 0;
  // The model and every model below it in the explorer, the model first.
  virtual QStringList GetModelSubtreeIdList(const QString &modelId) = 0;
  // Opens the model, selects the occurrence and centres it; true when the
  // occurrence was found and selected.
  virtual bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId) = 0;
};

// Finds objects in the repository and jumps to one of their occurrences:
// 1 scope, 2 filters, 3 find, 4 results and navigation. Created once; the
// scope, filters and results stay between openings.
class TfrmEditFind : public QDialog {
  Q_OBJECT
 public:
  TfrmEditFind(kAdoQuery *query, const kClassMethodology *methodology, kFindHost *host, QWidget *parent = nullptr);
  ~TfrmEditFind() override;

  // The explorer's selection: project, group, model and the model's level
  // (negative until a model was selected). True when the dialog may be shown.
  bool SetScope(const QString &projectId, const QString &groupId, const QString &modelId, int level);
  void ApplySkinColors(const SkinDialogColors &colors);
  // Rows of models the filter does not list are left out; without a filter
  // every model is listed.
  void SetModelFilter(const kFindModelFilter *filter) { filter_ = filter; }
  // The locale whose collator orders the results.
  void SetSortLocale(const QLocale &locale) { sortLocale_ = locale; }

  // Read back by callers and tests.
  int ResultCount() const { return resultCount_; }
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return ascending_; }
  bool Searching() const { return searching_; }
  int SelectedScope() const;
  int GetSelectedType() const;
  const std::vector<std::uint8_t> &TypeCodes() const { return typeCodes_; }
  kFindResultModel *Results() const { return results_; }
  const kClassEditFind &Engine() const { return engine_; }
  // The statement of the last search as it ran.
  const kFindStatement &LastStatement() const { return lastStatement_; }
  // Selects the grid row (1-based) as a click would.
  void SelectResultRow(int row);
  // A release on the header of the grid column (1 name, 2 type, 3 model).
  void ClickHeader(int column);

  QFrame *pnlForm = nullptr;
  QFrame *pnlMenu = nullptr;
  QLabel *lblFormTitle = nullptr;
  QToolButton *btnAbort = nullptr;
  QToolButton *btnNavigate = nullptr;
  QToolButton *btnFind = nullptr;
  QToolButton *btnClose = nullptr;
  QLabel *pnlTitle_1 = nullptr, *pnlTitle_2 = nullptr, *pnlTitle_3 = nullptr, *pnlTitle_4 = nullptr;
  QPlainTextEdit *edtScope = nullptr;
  QRadioButton *rdbDatabase = nullptr;
  QRadioButton *rdbGroup = nullptr;
  QRadioButton *rdbModelList = nullptr;
  QRadioButton *rdbModelSingle = nullptr;
  QLabel *lblFilterText = nullptr, *lblTextPosition = nullptr, *lblObjType = nullptr, *lblObjStatus = nullptr;
  QLineEdit *edtFilterText = nullptr;
  QComboBox *cboTextPosition = nullptr;
  QComboBox *cboObjType = nullptr;
  QComboBox *cboObjStatus = nullptr;
  QToolButton *btnFind2 = nullptr;
  QToolButton *btnNavigate2 = nullptr;
  QProgressBar *barExecution = nullptr;
  QLabel *pnlQuantResults = nullptr;
  QTableView *grdResults = nullptr;
  QLabel *pnlSorterAsc = nullptr;
  QLabel *pnlSorterDesc = nullptr;
  QAction *actFind = nullptr;
  QAction *actAbort = nullptr;
  QAction *actNavigate = nullptr;
  QAction *actClose = nullptr;

  // Texts of the form.
  QString TextAllTypes, TextHeaderHint, TextRowHint, TextTooMany, TextSearchFailed;

 public Q_SLOTS:
  void actFindExecute();
  void actAbortExecute();
  void actNavigateExecute();
  void actCloseExecute();
  void rdbDatabaseClick();
  void rdbGroupClick();
  void rdbModelListClick();
  void rdbModelSingleClick();
  void cboObjTypeChange();
  void grdResultsDblClick();

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void reject() override;

 private:
  void FormCreate();
  void FormActivate();
  void SetCaptions();
  bool SelectScope(int scope);
  bool FillTypeList(const kFindStatement &statement, bool withModelIds);
  bool SelectListText(QComboBox *combo, const QString &text);
  void BeginSearch();
  bool PumpMessages();
  void EndSearch();
  void ShowResultCount(int n);
  void ClearResults();
  void ResetFilters();
  void PlaceSorterMark(int column, bool ascending);
  void HideSorterMarks();
  void ChangeSort(int column);
  void UpdateHints();
  bool FilterActive() const { return filter_ && !filter_->ListsEveryModel(); }

  std::array<QFrame *, 4> blocks_{}, contents_{};
  std::array<QLabel *, 4> numbers_{};
  bool waitCursor_ = false;
  kAdoQuery *query_ = nullptr;
  const kClassMethodology *methodology_ = nullptr;
  kFindHost *host_ = nullptr;
  const kFindModelFilter *filter_ = nullptr;
  QLocale sortLocale_;
  kFindResultModel *results_ = nullptr;
  kClassEditFind engine_;
  QString projectId_ = QStringLiteral("Invalid_Value_XYZ");
  QString projectName_, groupId_, groupName_, modelId_, modelName_;
  QStringList modelIdList_;
  std::vector<std::uint8_t> typeCodes_;
  QString rememberedTypeText_;
  int resultCount_ = 0;
  int sortColumn_ = 1;
  bool ascending_ = true;
  bool abortRequested_ = false;
  bool searching_ = false;
  bool fillingTypes_ = false;
  int pumpCounter_ = 0;
  kFindStatement lastStatement_;
};
