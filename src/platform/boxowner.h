#pragma once
#include <QPointer>
#include <QWidget>

// The window a box shown now belongs to: the topmost modal dialog, else the
// active window, never the box itself; null when there is neither.
QWidget *BoxOwnerWindow(const QWidget *box);

// While it lives, the box is a child window of the window the user is in
// (BoxOwnerWindow), so the window manager keeps the box above that window
// and gives the focus back to it, not to the main window, when the box
// closes. Closing hands the box back to no parent (the boxes outlive any
// one dialog) and brings its owner to the front again.
class kBoxOwnerScope {
 public:
  explicit kBoxOwnerScope(QWidget &box);
  ~kBoxOwnerScope();
  kBoxOwnerScope(const kBoxOwnerScope &) = delete;
  kBoxOwnerScope &operator=(const kBoxOwnerScope &) = delete;

 private:
  QPointer<QWidget> box_;
  QPointer<QWidget> owner_;
  QPointer<QWidget> formerParent_;
  Qt::WindowFlags flags_;
  bool reparented_ = false;
};
