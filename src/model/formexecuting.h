#pragma once
#include <QWidget>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QProgressBar;

// The please-wait form: a borderless window with a title bar and one
// progress bar, shown without blocking while a long operation runs on the
// GUI thread and closed by that operation (or when it loses activation).
class TfrmExecuting : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmExecuting(QWidget *parent = nullptr);

  // Maximum and title (spaced capitals; the default title when empty).
  void Start(int maximum, const QString &title);
  void SetProgress(int position);
  // The ten skin colours of the main window, in the skin's order.
  void ApplySkinColors(const std::array<std::int32_t, 10> &colors);

  QString Title() const;
  int Position() const;
  int Maximum() const;

  QFrame *pnlForm = nullptr;
  QLabel *pnlTop = nullptr;
  QFrame *pnlExecuting_Progress = nullptr;
  QProgressBar *barExecution = nullptr;

 protected:
  void changeEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void SetTexts();
  QString defaultTitle_;
  bool wasActive_ = false;
};
