#pragma once
#include <QHash>
#include <QRectF>
#include <QString>
#include <vector>

// What a file holds, read a second time for the account at the end of an
// import: ids, names, references and places only. It shares no rule with
// the readers that build the model, so that whatever goes wrong between the
// file and the saved model is caught against the file itself.
struct kInventoryItem {
  enum Kind : unsigned char { Element, Pool, Lane };
  Kind kind = Element;
  // A text annotation's text (kept as the description of its element).
  bool hasText = false;
  // A pool or lane the file marks as not shown (an XPDL pool drawn without
  // its boundary): the model need not hold it.
  bool hidden = false;
  // An element that is not a flow node (annotation, group, data object, a
  // Visio free shape): the file's drawing alone gives its lane and pool.
  bool artifact = false;
  // The diagram that draws it (0 the first, -1 none); rect is where, in
  // the file's own frame. The small fields come first: an item is kept per
  // element of a file, and padding between them would cost a tenth of it.
  int drawnIn = -1;
  QRectF rect;
  QString id;
  // The name as the file writes it (the account cleans it as the import
  // must).
  QString name;
  QString text;
  // The lane that lists it (an element), or the lane holding it (a lane).
  QString laneId;
  // The pool whose process holds it (an element or a lane).
  QString poolId;
  // A kind the import does not read: what the box calls it ("evento de
  // borda") and why the model lacks it. Empty: the import reads it.
  QString word;
  QString notRead;
};

struct kInventoryLine {
  QString id;
  // What the box calls it: "conector", "mensagem", "associação".
  QString word;
  QString sourceId, targetId, name;
  // An association the file gives no direction joins its ends either way.
  bool directed = true;
  // Why the import does not read this line; empty: it does (a line at an
  // item it does not read takes that item's reason).
  QString notRead;
};

class kImportInventory {
 public:
  std::vector<kInventoryItem> Items;
  std::vector<kInventoryLine> Lines;
  // Why the file could not be read; empty when it was.
  QString Error;

  // languageTag: the language the user chose to read names in (BPMN files
  // with translations), empty for the file's own.
  bool ReadBpmn(const QString &path, const QString &languageTag = {});
  bool ReadXpdl(const QString &path);
  // The same from bytes (tests, and the readers' bounded read).
  bool ReadBpmnBytes(const QByteArray &bytes, const QString &languageTag = {});
  bool ReadXpdlBytes(const QByteArray &bytes);

  void Clear();
  // The item of that id; -1 when none.
  int Find(const QString &id) const;
  void Index();
  // The id the account knows a line by: a line id the file writes again
  // (a process copied with its transitions) by its place among those of
  // that id (1 the first, kept as written).
  static QString ScopedLineId(const QString &id, int occurrence);

 private:
  // The items by id: per slot, the index of the first item of an id, -1
  // for none (open addressing; at most half the slots are filled).
  std::vector<int> slots_;
  std::size_t indexed_ = 0, filled_ = 0;
  void Place(int item);
};
