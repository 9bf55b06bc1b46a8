#pragma once
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <vector>

#include "kimportinventory.h"

class TfrmModel;
class comTObj;

// What the repository holds of a model after the import's save, by
// occurrence: the account holds the file to it, not to the window, names
// and places alike.
struct kImportStored {
  struct Object {
    QString name, description;
    // Its place as the save wrote it (PositionX, PositionY, SizeX, SizeY),
    // its type, and the head of a band (SizeLane; 0: no band).
    QRect place;
    int occType = 0, sizeLane = 0;
  };
  struct Line {
    QString name, originOcc, destinyOcc;
  };
  QHash<QString, Object> objects;
  QHash<QString, Line> lines;
};

class kAdoQuery;
// What the save stored of a model, read back for the account (bound SQL):
// false when the repository could not be read. Ids and names equal to the
// window's share its texts: a model of 50,000 elements holds them once.
bool ReadImportStored(kAdoQuery &query, const QString &modelId, const TfrmModel &window, kImportStored &out);

// The one account at the end of every import, whatever rules ran before it:
// each element, line and typed text of the file against what the model
// window holds after the dialog and the lane arrangement. An import fills
// it with what the file held and what it made of it; Check reads the
// window as it is then. Whatever is neither in the model as the file gives
// it nor already named in the end box is named here: nothing a rule loses
// or moves goes without a word.
class kImportAccount {
 public:
  void Clear();
  // Room for the entries an import is about to give, made once.
  void Reserve(std::size_t lanes, std::size_t elements, std::size_t lines);

  // A lane (or a pool drawn as a band) the import made, by the caller's key.
  // Given its word ("raia", "pool"), it is one of the file's that the model
  // must hold: where the window holds no occId (empty: none made), it is
  // named.
  void AddLane(const QString &key, const QString &name, const QString &occId, const QString &word = {});
  // An element of the file: the occurrence made for it (empty: none), and
  // whether the end box names it already. laneKey is the lane the file
  // gives it (by the lane's list, a reference or its place; empty: none);
  // drawnOutside tells that the file itself draws it outside that lane.
  void AddElement(const QString &name, const QString &occId, bool named, const QString &laneKey = {},
                  bool drawnOutside = false);
  // A line of the file: the connector made for it between the occurrences
  // of its ends (empty: none made), or named already. word is what the box
  // calls it ("conector", "transição").
  void AddLine(const QString &word, const QString &name, const QString &from, const QString &to,
               const QString &connectorOccId, const QString &fromOccId, const QString &toOccId, bool named);
  // A text a user typed: the name of the element of ownerOccId, or named.
  void AddText(const QString &text, const QString &ownerOccId, bool named);

  // The file's own inventory. Once given, Check compares the model with
  // it, not with what the import recorded above: each item and line of the
  // file is found in the model through what the import says it made for
  // its id.
  void SetInventory(kImportInventory inventory);
  // Or a reading of it started now, on a thread of its own, while the
  // import writes the model: the check takes what it read. read holds
  // copies of all it needs (a path, a language), never the dialog.
  void StartReading(std::function<kImportInventory()> read);
  // Or how to read it at the check, in place of a reading started.
  std::function<kImportInventory()> ReadInventory;
  const kImportInventory &Inventory() const { return inventory_; }
  bool HasInventory() const { return hasInventory_; }
  // The element, pool or lane occurrence made for the file's item of that
  // id; reused when it is a new occurrence of a definition the group held.
  void Made(const QString &fileId, const QString &occId, bool reused = false);
  // The connector occurrence made for the file's line of that id.
  void MadeLine(const QString &fileId, const QString &connectorOccId);
  // The end box names it already, with why it is not in the model.
  void Told(const QString &fileId);
  // Laid out apart by the import, the file giving it no place.
  void Apart(const QString &fileId);
  // The lengths of the name columns of elements and connectors: a longer
  // name is stored cut.
  void SetNameColumns(int object, int connector);
  // A rule of the run that changes a text before it is cleaned (a Visio
  // identifier line taken out); the account cleans every text itself
  // after it, as the import must (CleanText).
  std::function<QString(const QString &)> CleanName;
  // The name of a connector type, for a relationship stored the other way
  // round ("ativa").
  std::function<QString(int)> ConnectorTypeName;
  // Whether the import numbers a new name the group holds already (" #2").
  bool NumbersNames = false;
  // Whether the project held that name (by its comparison key) before the
  // import: only such a name, or one the file itself repeats, may come
  // numbered.
  std::function<bool(const QString &name)> HeldBefore;

  // What the command said of the save after the import: the save failed
  // (why; empty: it did not), and how to read what it stored (false: it
  // could not be read). Kept by Clear: the command says it again before
  // each end it tells.
  void SetSave(const QString &failure, std::function<bool(const TfrmModel &, kImportStored &)> readStored);

  // Reads the window, and what the save stored where the command said how
  // (names, texts, lines and places are then the stored ones): fills
  // Findings.
  void Check(const TfrmModel &window);

  // What the model does not hold as the file gives it, one line each.
  QStringList Findings;
  // Each element made, with the lane its centre lies in, in the window the
  // last check read as it is now, by the places it read ("nenhuma"):
  // "Nome" em "Raia". Empty once that window is gone.
  QStringList ElementLanes() const;

  // The box's lines for the findings: a heading, as many as fit beside the
  // other lines given, then "e mais ..."; empty when there are none.
  QStringList BoxLines(const QStringList &others = {}) const;
  // "O modelo importado difere do arquivo em N pontos:"
  QString Heading() const;
  // The file could not be read for the check: the first finding says so.
  bool Unread() const { return !unread_.isEmpty(); }
  // The findings that are notes, first: a failed save, a file not read.
  qsizetype Notes() const { return notes_; }

  // Whether the stored name is the text as the file gives it: equal but
  // for blanks and line breaks, cut to its column, or numbered after it.
  static bool NameHoldsText(const QString &stored, const QString &text);
  // A text as the import must clean it into a name: line breaks of every
  // kind as one, tabs as blanks, quotes taken out, runs of blanks as one,
  // blanks and control characters at the ends taken out.
  static QString CleanText(const QString &text);

 private:
  struct Lane {
    QString key, name, occId, word;
  };
  struct Element {
    QString name, occId, laneKey;
    bool named = false, drawnOutside = false;
  };
  struct Line {
    QString word, name, from, to, occId, fromOcc, toOcc;
    bool named = false;
  };
  struct Text {
    QString text, ownerOcc;
    bool named = false;
  };
  std::vector<Lane> lanes_;
  std::vector<Element> elements_;
  std::vector<Line> lines_;
  std::vector<Text> texts_;

  // The file's inventory against the model, one aspect a function.
  struct InventoryCheck;
  void CheckInventory(const TfrmModel &window);
  kImportInventory inventory_;
  bool hasInventory_ = false;
  // The reading started, and the one to run at the check where no thread
  // could be started for it.
  std::future<kImportInventory> reading_;
  std::function<kImportInventory()> readLater_;
  void DropReading();
  // Why the file given could not be read for the check; empty: it was, or
  // none was given.
  QString unread_;
  QString saveFailure_;
  QPointer<const TfrmModel> checked_;
  kImportStored stored_;
  bool hasStored_ = false;
  std::function<bool(const TfrmModel &, kImportStored &)> readStored_;
  // Findings that are no difference (the save failed, a file or the
  // stored model not read): first, each on a line of its own.
  qsizetype notes_ = 0;
  struct MadeFor {
    QString occId;
    bool reused = false;
  };
  QHash<QString, MadeFor> made_;
  QHash<QString, QString> madeLines_;
  QSet<QString> told_, apart_;
  int objectColumn_ = 0, connectorColumn_ = 0;
};

// An import dialog whose end (its box and last status) the command tells
// after its lane arrangement, so that the account sees the model as the
// user gets it.
class kImportEndTeller {
 public:
  virtual ~kImportEndTeller() = default;
  // Set by the command before the dialog runs: the dialog then leaves its
  // end to TellEnd.
  virtual void SetEndToldLater(bool later) = 0;
  // Runs the account on the model as it is now and tells the run's end.
  virtual void TellEnd() = 0;
};
