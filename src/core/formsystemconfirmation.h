#pragma once
#include <QDialog>

#include "skindialogcolors.h"

class QAction;
class QFrame;
class QLabel;
class QPushButton;

// The program's question box: a borderless, always-on-top box with the
// question and two or three buttons (Yes, No, Cancel).
class TfrmSystemConfirmation : public QDialog {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 473;
  static constexpr int DesignHeight = 354;

  explicit TfrmSystemConfirmation(QWidget *parent = nullptr);
  ~TfrmSystemConfirmation() override;

  void SetMessage(const QString &text);
  void ArrangeYesNo(bool yesFirst);
  void ArrangeYesNoCancel(bool yesFirst);
  void SetCaptions();
  void ApplySkinColors(const SkinDialogColors &colors);

  void FormActivate();
  void actYesExecute();
  void actNoExecute();
  void actCancelExecute();
  void pnlTopMouseDown(Qt::MouseButton button);

  bool YesChosen = false;
  bool CancelChosen = false;

  QFrame *pnlForm = nullptr;
  QFrame *pnlTop = nullptr;
  QLabel *pnlTopCaption = nullptr;  // the title bar's caption
  QFrame *pnlBottom = nullptr;
  QPushButton *btnYes = nullptr;
  QPushButton *btnCancel = nullptr;
  QPushButton *btnNo = nullptr;
  QFrame *pnlMessage = nullptr;
  QLabel *txtMessage = nullptr;
  QAction *actYes = nullptr;
  QAction *actNo = nullptr;
  QAction *actCancel = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FormCreate();
  // Grows the box from its designed size until the wrapped question, as
  // measured in the font actually used, fits, within the screen.
  void FitToText();
  void Arrange(int extraWidth, int extraHeight);
  int extraWidth_ = 0;
};

// The program's one question box; null until the start-up creates it.
extern TfrmSystemConfirmation *frmSystemConfirmation;
