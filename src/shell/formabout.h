#pragma once
#include <QDialog>

#include "skindialogcolors.h"

class QFrame;
class QLabel;
class QToolButton;

// What the user may want to know about the installation: version, language,
// collaborative use, the repository in use and the maker's addresses.
class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAbout(QWidget *parent = nullptr);

  void ApplySkinColors(const SkinDialogColors &colors);
  // The repository cell: "   " + the name, cut to 23 characters and "..."
  // (the full name as hint) when longer than 26.
  void ShowRepositoryFile();
  static QString GetInterfaceLanguage() { return QStringLiteral("Português BR"); }
  static QString GetCollaborativeWork() { return QStringLiteral("Requer multiusuário"); }

  // The database name of the current connection; the opener sets it.
  QString RepositoryName = QStringLiteral(" ND");
  // The kind of database behind the repository; the opener sets it.
  QString DatabaseTypeName = QStringLiteral("SQLite");

  QFrame *pnlForm = nullptr;
  QLabel *pnlTop = nullptr;
  QFrame *pnlBottom = nullptr;
  QToolButton *btnOK = nullptr;
  QFrame *pnlApplication = nullptr, *pnlDatabase = nullptr, *pnlInformation = nullptr;
  QLabel *pnlAppl_TitleA = nullptr, *pnlAppl_ValueA = nullptr, *pnlAppl_TitleC = nullptr, *pnlAppl_ValueC = nullptr,
         *pnlAppl_TitleD = nullptr, *pnlAppl_ValueD = nullptr;
  QLabel *pnlData_TitleA = nullptr, *pnlData_ValueA = nullptr, *pnlData_TitleB = nullptr, *pnlData_ValueB = nullptr;
  QLabel *pnlInfo_TitleA = nullptr, *pnlInfo_ValueA = nullptr, *pnlInfo_TitleB = nullptr, *pnlInfo_ValueB = nullptr;

 public Q_SLOTS:
  void btnOKClick();
  void pnlInfo_ValueAClick();
  void pnlInfo_ValueBClick();

 protected:
  void showEvent(QShowEvent *event) override;
  // Enter closes the form as its OK button does (a tool button is no
  // default button).
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QList<QLabel *> headings_, titles_, values_;
};
