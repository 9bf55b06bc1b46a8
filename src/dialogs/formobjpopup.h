#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class kAdoQuery;
class kClassCertifyUser;
class kClassMethodology;

// Which of the project's objects the signed-in user may be offered: those
// the explorer would show the user a way to.
class kObjectPickerFilter {
 public:
  virtual ~kObjectPickerFilter() = default;
  // True when every object of the project may be offered (the user sees the
  // whole project); the models of the objects are then not read.
  virtual bool ListsEveryObject(const QString &projectId) const = 0;
  virtual bool IsObjectListed(const QString &projectId, const QString &groupId,
                              const QStringList &modelIds) const = 0;
};

// The filter of the signed-in user: everything with the right to see every
// project or a view on the project; otherwise an object whose group the
// user holds a view on, or one occurring in a model the user's views reach.
// No one signed in is offered nothing.
class kUserViewObjectFilter : public kObjectPickerFilter {
 public:
  explicit kUserViewObjectFilter(const kClassCertifyUser &user) : user_(user) {}
  bool ListsEveryObject(const QString &projectId) const override;
  bool IsObjectListed(const QString &projectId, const QString &groupId, const QStringList &modelIds) const override;

 private:
  const kClassCertifyUser &user_;
};

// The existing-object picker: the project's objects of one type, to place a
// new occurrence of one of them. Up to 16 are listed flat; more are grouped
// by their first letter. Created once and reused; the caller reads the
// state, the chosen id and the chosen name after it closes.
class TfrmObjPopup : public QDialog {
  Q_OBJECT
 public:
  enum State : std::uint8_t { StateClosed = 0, StateExisting = 2, StateNone = 3 };
  static constexpr int kListCap = 9999;
  static constexpr int kFlatLimit = 16;

  TfrmObjPopup(kAdoQuery &query, const kClassMethodology &methodology, const kObjectPickerFilter &filter,
               QWidget *parent = nullptr);

  // 1 when there is something to offer (the popup is then placed beside the
  // palette button and filled), else 0: a type whose names are not unique,
  // or no object of the type the user may be offered in the project.
  int PrepareForObjectType(const QWidget *button, std::uint8_t objectType, const QString &projectId);
  void ApplySkinColors(const std::array<QColor, 10> &colors);

  State ResultState() const { return state_; }
  QString ChosenId() const { return chosenId_; }
  QString ChosenName() const { return chosenName_; }
  int ListedCount() const { return int(ids_.size()); }
  // 1 flat list, 2 grouped by first letter.
  int ListMode() const { return listMode_; }

  QFrame *pnlForm = nullptr;
  QLabel *pnlTop = nullptr;
  QLabel *imgObjType = nullptr;
  QFrame *pnlContents = nullptr;
  QLabel *pnlTitle = nullptr;
  QTreeWidget *treObjDefNames = nullptr;
  QFrame *pnlBottom = nullptr;
  QToolButton *btnHelp = nullptr;
  QToolButton *btnCreateObjOcc = nullptr;
  QToolButton *btnClose = nullptr;
  QAction *actSave = nullptr;
  QAction *actClose = nullptr;
  QAction *actHelp = nullptr;

 public Q_SLOTS:
  void actSaveExecute();
  void actCloseExecute();
  void actHelpExecute();
  void treObjDefNamesClick();
  void treObjDefNamesDblClick();

 private:
  void FormCreate();
  void SetCaptions();
  bool FillFlatList(const std::vector<std::pair<QString, QString>> &rows);
  bool FillGroupedTree(const std::vector<std::pair<QString, QString>> &rows);
  void AddListed(QTreeWidgetItem *node, const QString &id);

  kAdoQuery &query_;
  const kClassMethodology &methodology_;
  const kObjectPickerFilter &filter_;
  int listMode_ = 1;
  QString chosenId_;
  QString chosenName_;
  State state_ = StateClosed;
  QString typeName_;
  std::vector<QString> ids_;
};
