#pragma once
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

#include "kclassmsvisio.h"

class comTCxn;
class comTObj;
class kAdoQuery;
class kInterchangeImportHost;
class TfrmModel;

// One mapping rule: shapes of a kind become objects of a type.
struct kVisioImportRule {
  QString Kind;
  std::uint8_t ObjectType = 0;
  std::uint8_t OccurrenceType = 0;
};

// The dialog's copy of a shape row, with the object made for it in a run.
struct kVisioImportShape {
  kVisioShapeRow Row;
  comTObj *Created = nullptr;
  // What the last run made of it, kept past the objects' lives: the
  // occurrence made (empty: none); whether the end box names the shape (or
  // a box refused it), the text it shows, each text it holds.
  QString OccId;
  bool Named = false, TextNamed = false;
  std::vector<bool> HeldNamed;
};

// What the last run made of a connector row: the relationship written
// (empty: none), whether it runs from the row's end shape to its begin
// shape (the model's type goes that way only), whether the box names it.
struct kVisioConnectorMade {
  QString OccId;
  bool Reversed = false, Named = false;
};

// Builds a read drawing into the empty model of the current model window
// through the rules: shapes, then connectors, all in one transaction under
// the model's claim. A failure rolls every row back and takes the created
// elements away again, so the model stays empty.
class kVisioImportBuilder {
 public:
  static constexpr int kRuleCapacity = 120;

  std::vector<kVisioImportShape> Shapes;
  std::vector<kVisioConnectorRow> Connectors;
  std::vector<kVisioImportRule> Rules;
  std::vector<kVisioConnectorMade> ConnectorsMade;  // one for each of Connectors after a run

  bool RuleOccurrence = true;
  bool RuleSize = true;
  bool RuleColor = true;
  bool RuleIdentifier = false;
  int IdentifierLength = 5;  // 1 to 10

  QString ErrorText;          // why the last run failed
  QStringList Restrictions;   // the methodology's refusals of the last run, one per row
  // The shapes with a rule the last run could not place in the model (a
  // place or size the drawing does not give or the model cannot hold), in
  // the drawing's order: each named by its text, or its kind, and why.
  QStringList ShapesLeftOut;
  // The drawing's connectors the last run could not write, in the drawing's
  // order: each named by its text, or by its two shapes' texts, and why.
  QStringList ConnectorsLeftOut;
  // The elements the last run made that the drawing draws in none of the
  // pools and lanes it made (below, beside or between them, or in a pool
  // no rule maps): the lane arrangement keeps them out of the lanes.
  QStringList ApartOccIds;
  // Whether every pool and lane the last run made stands as a column: the
  // drawing draws its lanes side by side, each taller than wide.
  bool LanesAsColumns = false;

  // The end box's text on the shapes and connectors left out: as many by
  // name as the message box shows, the rest counted; empty when everything
  // was written.
  QString LeftOutNote() const;

  bool FindRule(const QString &kind, std::uint8_t &objectType, std::uint8_t &occurrenceType) const;
  // The first of Shapes of each shape id.
  QHash<QString, int> RowsById() const;
  // Whether a rule maps the kind of shape i or of a row holding it (rowOf:
  // RowsById()).
  bool MappedUp(int i, const QHash<QString, int> &rowOf) const;
  static QString CleanShapeText(const QString &text);
  // Centre and size of a row at the zoom (Visio pixels to model pixels).
  static void ShapeGeometry(const kVisioPixelRect &bounds, int zoom, int lane, int &x, int &y, int &width,
                            int &height);

  // False when there was no empty model window or the run was taken back.
  bool Execute(kInterchangeImportHost &host, kAdoQuery &aux2);

  // Called after each shape's object is made, with the count so far (tests
  // stop a run there).
  static void SetObjectMadeHookForTests(std::function<void(int)> hook);

 private:
  void CreateShapeObject(int index, std::uint8_t objectType, std::uint8_t occurrenceType);
  void CreateTextObject(int index);
  void CreateConnectors();
  void FindColumns();
  void FindApart();
  void Fail(const QString &why);
  void ObjectMade(comTObj *o, kVisioImportShape &shape);
  static std::function<void(int)> &ObjectMadeHook();

  TfrmModel *window_ = nullptr;
  kInterchangeImportHost *host_ = nullptr;
  kAdoQuery *aux2_ = nullptr;
  QString groupId_;
  bool failed_ = false;
  std::vector<comTObj *> createdObjects_;
  std::vector<comTCxn *> createdConnectors_;
  // Of each shape row drawn as a column, or as the pool holding columns:
  // the vertical type it is made with (0: its rule's), and for such a pool
  // its band in model units, round the columns it holds.
  std::vector<std::uint8_t> columnType_;
  std::vector<QRect> columnPoolBand_;
};
