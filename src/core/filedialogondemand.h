#pragma once
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// A form's file dialog, made the first time it is used. A Qt file dialog
// builds its file model, watcher thread and icons as it is made, which a
// form the user may never open should not pay at start-up.
// The setters below may run before the dialog exists: the last value of
// each is kept and applied when it is made (they do not depend on one
// another), and once it exists they go straight to it. Everything else
// (selectFile, selectedFiles, running it) goes through Dialog(), which
// makes it.
class kFileDialogOnDemand {
 public:
  // An empty name leaves the dialog the name it gives itself.
  kFileDialogOnDemand(QWidget *parent, const QString &objectName);
  kFileDialogOnDemand(const kFileDialogOnDemand &) = delete;
  kFileDialogOnDemand &operator=(const kFileDialogOnDemand &) = delete;

  void setOption(QFileDialog::Option option, bool on = true);
  void setAcceptMode(QFileDialog::AcceptMode mode);
  void setFileMode(QFileDialog::FileMode mode);
  void setWindowTitle(const QString &title);
  void setNameFilter(const QString &filter);
  void setNameFilters(const QStringList &filters);
  void setDefaultSuffix(const QString &suffix);
  void setDirectory(const QString &directory);
  // Runs on the dialog when it is made (at once when it already is).
  void WhenMade(std::function<void(QFileDialog &)> step);

  bool IsMade() const { return !dialog_.isNull(); }
  QFileDialog &Dialog();
  QFileDialog *operator->() { return &Dialog(); }
  QFileDialog &operator*() { return Dialog(); }

 private:
  QWidget *parent_;
  QString objectName_;
  QPointer<QFileDialog> dialog_;
  std::vector<std::pair<QFileDialog::Option, bool>> options_;
  std::optional<QFileDialog::AcceptMode> acceptMode_;
  std::optional<QFileDialog::FileMode> fileMode_;
  std::optional<QString> title_;
  std::optional<QString> filter_;
  std::optional<QStringList> filters_;
  std::optional<QString> suffix_;
  std::optional<QString> directory_;
  std::vector<std::function<void(QFileDialog &)>> steps_;
};
