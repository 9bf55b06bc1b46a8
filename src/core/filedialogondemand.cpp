/*
 * Holds a file dialog's settings until something needs the dialog, then builds it and replays
 * them. Before that each setter stores its value in an optional or, for options, in a list;
 * afterwards it writes to the dialog and leaves the store as it was. Dialog() is the one place
 * that builds, so running or reading the dialog has to go through it.
 */
#include "filedialogondemand.h"

kFileDialogOnDemand::kFileDialogOnDemand(QWidget *parent, const QString &objectName)
    : parent_(parent), objectName_(objectName)
{
}

void kFileDialogOnDemand::setOption(QFileDialog::Option option, bool on)
{
  if (IsMade()) {
    dialog_->setOption(option, on);
    return;
  }
  // One entry is kept per option: on followed by off leaves a single off.
  for (auto &kept : options_)
    if (kept.first == option) {
      kept.second = on;
      return;
    }
  options_.emplace_back(option, on);
}

void kFileDialogOnDemand::setAcceptMode(QFileDialog::AcceptMode mode)
{
  if (IsMade())
    dialog_->setAcceptMode(mode);
  else
    acceptMode_ = mode;
}

void kFileDialogOnDemand::setFileMode(QFileDialog::FileMode mode)
{
  if (IsMade())
    dialog_->setFileMode(mode);
  else
    fileMode_ = mode;
}

void kFileDialogOnDemand::setWindowTitle(const QString &title)
{
  if (IsMade())
    dialog_->setWindowTitle(title);
  else
    title_ = title;
}

void kFileDialogOnDemand::setNameFilter(const QString &filter)
{
  if (IsMade()) {
    dialog_->setNameFilter(filter);
    return;
  }
  filter_ = filter;
  // The later of the two filter calls wins, so only one of them is replayed.
  filters_.reset();
}

void kFileDialogOnDemand::setNameFilters(const QStringList &filters)
{
  if (IsMade()) {
    dialog_->setNameFilters(filters);
    return;
  }
  filters_ = filters;
  filter_.reset();
}

void kFileDialogOnDemand::setDefaultSuffix(const QString &suffix)
{
  if (IsMade())
    dialog_->setDefaultSuffix(suffix);
  else
    suffix_ = suffix;
}

void kFileDialogOnDemand::setDirectory(const QString &directory)
{
  if (IsMade())
    dialog_->setDirectory(directory);
  else
    directory_ = directory;
}

void kFileDialogOnDemand::WhenMade(std::function<void(QFileDialog &)> step)
{
  if (IsMade())
    step(*dialog_);
  else
    steps_.push_back(std::move(step));
}

QFileDialog &kFileDialogOnDemand::Dialog()
{
  if (IsMade())
    return *dialog_;
  auto *d = new QFileDialog(parent_);
  // Set before the steps run, so IsMade() is true inside them: a step that calls WhenMade has its
  // own step run at once instead of added to the list being looped over.
  dialog_ = d;
  if (!objectName_.isEmpty())  // else the dialog keeps the name it gives itself
    d->setObjectName(objectName_);
  for (const auto &[option, on] : options_)
    d->setOption(option, on);
  if (acceptMode_)
    d->setAcceptMode(*acceptMode_);
  if (fileMode_)
    d->setFileMode(*fileMode_);
  if (title_)
    d->setWindowTitle(*title_);
  if (filter_)
    d->setNameFilter(*filter_);
  if (filters_)
    d->setNameFilters(*filters_);
  if (suffix_)
    d->setDefaultSuffix(*suffix_);
  if (directory_)
    d->setDirectory(*directory_);
  for (const auto &step : steps_)
    step(*d);
  steps_.clear();
  return *d;
}
