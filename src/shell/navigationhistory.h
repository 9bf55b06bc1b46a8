#pragma once
#include <QString>
#include <QStringList>

// The models opened one after another, oldest first, for back and forward.
// At most 400 entries: the oldest goes first.
class kNavigationHistory {
 public:
  static constexpr int kCapacity = 400;

  // Appends the id when recording is on (always after the last entry,
  // wherever the index stood); the index becomes the last entry.
  void RecordModelNavigation(const QString &modelId);
  // -1 for an empty history; otherwise one step back (forward) unless
  // already at the first (last) entry, and the index.
  int NavigateBackIndex();
  int NavigateForwardIndex();

  int Count() const { return int(entries_.size()); }
  int Index() const { return index_; }
  QString At(int index) const { return entries_.value(index); }
  const QStringList &Entries() const { return entries_; }

  // False only while a model is opened from the history.
  bool RecordNavigation = true;

 private:
  QStringList entries_;
  int index_ = -1;
};
