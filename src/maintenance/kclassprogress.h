#pragma once
#include <QString>
#include <array>

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;

// A running operation in a form's status bar: texts in its first two
// panels, the hourglass, and a progress bar laid over the bar beside the
// first panel. The panels are the status bar's first two labels, in the
// order they were added (MakeProgressStatusBar builds such a bar). The
// controls stay the form's; the hourglass is held from the first text or
// start until Finish.
class kClassProgress {
 public:
  kClassProgress() = default;
  ~kClassProgress();
  kClassProgress(const kClassProgress &) = delete;
  kClassProgress &operator=(const kClassProgress &) = delete;

  bool Attach(QStatusBar *statusBar, QProgressBar *progressBar);
  bool ShowText(const QString &text0, const QString &text1);
  bool Start(const QString &text, int maximum);
  bool SetPosition(int position);
  bool Finish();

  QLabel *Panel(int index) const { return index == 0 || index == 1 ? panels_[size_t(index)] : nullptr; }

 private:
  void Hourglass(bool on);

  QStatusBar *statusBar_ = nullptr;
  QProgressBar *progressBar_ = nullptr;
  std::array<QLabel *, 2> panels_{};
  bool hourglass_ = false;
};

// A status bar of two text panels, the first of the given width, tall
// enough for the progress bar laid over it.
QStatusBar *MakeProgressStatusBar(QWidget *parent, int firstPanelWidth);
