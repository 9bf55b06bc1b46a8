#pragma once
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>

#include "kdialogconnection.h"

class QAction;
class QFrame;
class QPlainTextEdit;
class QToolButton;
class comTObj;
class kAdoQuery;
class kClassMethodology;

// What the in-place name editor needs of the main window and of the open
// model window. The main window implements it (forwarding to the model
// window); tests pass a double.
class kObjectNameHost : public kDialogConnection {
 public:
  // The model type of the open model window.
  virtual std::uint8_t CurrentModelType() const = 0;
  // The change stamp of a renamed object (each cut to 60 characters).
  virtual QString ChangeUserName() const = 0;
  virtual QString ComputerName() const = 0;
  // The main window's unique-name routine with asking allowed: it may keep
  // the name, number it (" #01"), or, when the user wants a new occurrence
  // of the existing object of that name, write that object's id into the
  // control's cObjectID; false when the user cancelled.
  virtual bool MakeObjectNameUnique(QString &name, comTObj &object) = 0;
  // The model window's reload of a control from its object's row.
  virtual bool LoadObjectDefinition(const QString &objectId, comTObj &object) = 0;
  // A renamed detail or allocation model: its explorer node and caption.
  virtual void ModelRenamed(const QString &modelId, const QString &name) = 0;
  virtual void SetModelModified() = 0;
  // Screen point where the model window's canvas area starts (the main
  // window's corner plus the explorer, palette and toolbar panels), and the
  // model window's client size; they place the editor over the object.
  virtual QPoint ModelAreaOrigin() const = 0;
  virtual QSize ModelClientSize() const = 0;
};

// The in-place name editor: a small borderless memo over the object in the
// object's colours and font. Saving (F2, Ctrl+S, leaving the memo or a
// double click) renames the object definition, so every occurrence takes
// the name; names stay unique where the type asks for it, an existing
// object of that name may be reused, the default name is guarded, and an
// object used in several places asks first. Created once and reused.
class TfrmEditObjName : public QDialog {
  Q_OBJECT
 public:
  TfrmEditObjName(kAdoQuery &query, const kClassMethodology &methodology, kObjectNameHost &host,
                  QWidget *parent = nullptr);

  // False (no dialog) when the connection check fails, the model may not be
  // edited, the model type does not let the type's objects be defined here,
  // or the object's row has no name.
  bool PrepareForObject(comTObj &object, bool editable);
  void ApplySkinColors(const std::array<QColor, 10> &colors);
  bool Prepared() const { return prepared_; }
  QString LoadedName() const { return loadedName_; }
  QString LoadedId() const { return loadedId_; }

  // The dialog's size for an occurrence type and meta size (before the
  // limits 183..640 x 120..300 are applied by SizeFor).
  static QSize SizeFor(std::uint8_t occurrenceType, int metaWidth, int metaHeight);
  static bool IsFixedSizeType(std::uint8_t occurrenceType);
  static bool IsFreeStandingType(std::uint8_t occurrenceType);
  // The top-left corner: centred on the object (its bounds in the model
  // window), or at the cursor for free-standing types; then kept inside the
  // model area.
  static QPoint PlaceFor(QSize size, const QRect &objectBounds, QPoint areaOrigin, QSize clientSize,
                         bool freeStanding, QPoint cursor);

  void FormActivate();

  QFrame *pnlForm = nullptr;
  QPlainTextEdit *edtName = nullptr;
  QToolButton *btnSave = nullptr;
  QToolButton *btnClose = nullptr;
  QAction *actSave = nullptr;
  QAction *actClose = nullptr;

 public Q_SLOTS:
  void actSaveExecute();
  void actCloseExecute();

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FormCreate();
  void SetCaptions();
  void LayOverObject();
  void RestoreObject();
  void Finish();

  kAdoQuery &query_;
  const kClassMethodology &methodology_;
  kObjectNameHost &host_;
  comTObj *object_ = nullptr;
  QString loadedName_;
  QString loadedId_;
  bool editable_ = true;
  bool prepared_ = false;
  bool saving_ = false;
};
