#pragma once
#include <QDialog>
#include <QString>
#include <functional>

#include "skindialogcolors.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;
class QVBoxLayout;
class kProjectToolsHost;

// What the borderless project forms (reorganise, defragment, statistics)
// share: the frame panel, the title bar that drags the form, the bottom
// panel with OK (F2), and the rule that nothing closes the form while its
// run lasts.
class kProjectToolForm : public QDialog {
  Q_OBJECT
 public:
  kProjectToolForm(kProjectToolsHost *host, const QString &windowCaption, QWidget *parent);

  bool Running() const { return running_; }
  // OK: closes the form unless a run is going on.
  void actOKExecute();
  QString TitleText() const;
  // Escape and the window system's close: ignored, OK ends the form.
  void reject() override;

 protected:
  // The caption of the main window's command, in spaced capitals.
  void SetTitleFromCommand(const QString &actionName, const QString &fallbackCaption);
  void SetRunning(bool running);
  void mousePressEvent(QMouseEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void CenterOverParent();

  static QLabel *CounterPanel(QWidget *parent, const char *name, Qt::Alignment alignment);
  static QProgressBar *ProgressBar(QWidget *parent, const char *name);
  // A section: a panel with its caption line above its own rows.
  struct Section {
    QWidget *panel = nullptr;
    QLabel *caption = nullptr;
    QVBoxLayout *rows = nullptr;
  };
  Section AddSection(const char *name);
  // The one-shot timer that starts the run once the form shows, and the
  // line beside OK that tells why a run failed.
  void AddRunParts(const std::function<void()> &tick);
  void StartRunTimer();
  void ShowRunMessage(const QString &text);
  void HideRunMessage();
  QString RunMessageText() const;

  kProjectToolsHost *host_ = nullptr;
  QWidget *pnlForm = nullptr;
  QLabel *pnlTop = nullptr;
  QVBoxLayout *contents_ = nullptr;
  QWidget *pnlBottom = nullptr;
  QHBoxLayout *bottom_ = nullptr;
  QToolButton *btnOK = nullptr;
  QAction *actOK = nullptr;
  QLabel *pnlMessage = nullptr;
  QTimer *tmrExecution = nullptr;

 private:
  bool running_ = false;
};
