#pragma once
#include <QDialog>

#include "kclasssysmessage.h"
#include "skindialogcolors.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The program's message box: a borderless, always-on-top box of fixed size
// with a title bar, the level's icon, the laid-out body and one button;
// a message with details adds the button that shows them below the body.
class TfrmSystemMessage : public QDialog {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 482;
  static constexpr int DesignHeight = 322;

  explicit TfrmSystemMessage(QWidget *parent = nullptr);
  ~TfrmSystemMessage() override;

  static constexpr int DetailsHeight = 220;

  void SetMessage(const QString &text, unsigned char level, const QString &details = {});
  void SetTitledMessage(const QString &title, const QString &text, bool indent, unsigned char level);
  void ShowLevelIcon(unsigned char level);
  void SetCaptions();
  void ApplySkinColors(const SkinDialogColors &colors);

  void btnOKClick();
  // Shows the details below the body, or hides them again.
  void btnDetailsClick();
  void pnlTopMouseDown(Qt::MouseButton button);

  QFrame *pnlForm = nullptr;
  QFrame *pnlTop = nullptr;
  QLabel *lblTitle = nullptr;
  QLabel *imgInfo = nullptr;
  QLabel *imgWarning = nullptr;
  QLabel *imgError = nullptr;
  QFrame *pnlBottom = nullptr;
  QPushButton *btnOK = nullptr;
  QPushButton *btnDetails = nullptr;
  QFrame *pnlMessage = nullptr;
  QLabel *lblBody = nullptr;
  QPlainTextEdit *memDetails = nullptr;

  kClassSysMessage Layout;

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FormCreate();
  // Grows the box from its designed size until the title and the body as
  // measured in the font actually used fit, within the screen.
  void FitToText();
  void Arrange(int extraWidth, int extraHeight);
  void SetDetails(const QString &details);
  int extraWidth_ = 0, extraHeight_ = 0;
};

// The program's one message box; null until the start-up creates it.
extern TfrmSystemMessage *frmSystemMessage;
