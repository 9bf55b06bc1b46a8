#pragma once
#include <QDialog>

#include "skindialogcolors.h"

class QFrame;
class QLabel;

// The start-up splash: product name, version and the maker's notice, shown
// while the workspace is built.
class TfrmWelcome : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmWelcome(QWidget *parent = nullptr);
  void ApplySkinColors(const SkinDialogColors &colors);
  void SetCaptions();

  QFrame *pnlForm = nullptr;
  QLabel *imgWelcome = nullptr;
  QFrame *pnlContents = nullptr;
  QLabel *lblSoftware = nullptr;
  QLabel *lblVersion = nullptr;
  QLabel *lblNotice = nullptr;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
};
