#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "officepackage.h"

// A Visio drawing of our own, written as .vsdx: the document (colours,
// fonts, style sheets, header and footer), its masters and its pages of
// shapes and connects. Lengths are inches. Formulas are kept without a
// leading "=" and every cell written carries a value.

// A cell or unit name, kept once for the whole program (names are few), so
// that a cell holds a pointer where it held a text of its own.
class kVsdxName {
 public:
  kVsdxName() = default;
  kVsdxName(const QString &name) : p_(name.isEmpty() ? nullptr : Intern(name)) {}  // NOLINT: a name is a text
  const QString &Text() const { return p_ ? p_->text : Empty(); }
  operator const QString &() const { return Text(); }  // NOLINT
  bool isEmpty() const { return !p_; }
  void clear() { p_ = nullptr; }
  bool operator==(const QString &s) const { return Text() == s; }
  bool operator==(QLatin1String s) const { return Text() == s; }
  // The name as an attribute value carries it: escaped, in UTF-8, made once.
  const QByteArray &AttributeBytes() const;

 private:
  struct Interned {
    QString text;
    QByteArray attribute;
  };
  static const Interned *Intern(const QString &name);
  static const QString &Empty();
  const Interned *p_ = nullptr;
};

struct kVsdxCell {
  // The value as text, when it was not set as a number: a number is kept as
  // a number alone and made text only where it is written or asked for, so
  // that the many numbers set (and set again) on a page cost no text each.
  QString text;
  QString formula;
  kVsdxName unit;
  // What the texts say as numbers, kept by those who set them so that
  // readers and the writer do not parse them back: the value when it was set
  // as a number, and k of a formula "Width*k" (sized 1) or "Height*k" (2).
  double number = 0;
  double factor = 0;
  bool numeric = false;
  std::uint8_t sized = 0;

  // The value as the file carries it.
  QString Value() const;
  void SetValue(const QString &text);
  void SetNumber(double v);  // the value as VsdxNumber writes it
  void SetFormula(const QString &f);
  // A formula "Width*k" (which 1) or "Height*k" (2) made by the caller from
  // k: the same as SetFormula, without reading k back from the text.
  void SetSizedFormula(const QString &f, std::uint8_t which, double k)
  {
    formula = f;
    sized = which;
    factor = k;
  }
};

// Cells in the order they were first set, found by name.
class kVsdxCells {
 public:
  kVsdxCell *Find(const QString &name);
  const kVsdxCell *Find(const QString &name) const;
  kVsdxCell &Get(const QString &name);  // added empty when missing
  void Set(const QString &name, const QString &value, const QString &formula = {}, const QString &unit = {});
  void SetNumber(const QString &name, double value, const QString &unit = {});
  double Number(const QString &name, double fallback = 0) const;
  const QList<QPair<kVsdxName, kVsdxCell>> &List() const { return cells_; }
  bool IsEmpty() const { return cells_.isEmpty(); }
  // Room for `more` cells beyond those held, taken at once.
  void Reserve(qsizetype more) { cells_.reserve(cells_.size() + more); }

 private:
  QList<QPair<kVsdxName, kVsdxCell>> cells_;
};

// A row: named (Property and User rows) or indexed by its position;
// geometry rows carry their type (MoveTo, LineTo, Ellipse).
struct kVsdxRow {
  QString name;
  QString type;
  kVsdxCells cells;
};

struct kVsdxSection {
  QString name;  // Character, Property, User, Connection, Geometry
  int index = -1;  // written as IX when >= 0 (Geometry sections)
  kVsdxCells cells;
  QList<kVsdxRow> rows;
};

struct kVsdxShape {
  int id = 0;
  QString nameU;
  int master = 0;  // the master's ID, 0 for none
  QString type = QStringLiteral("Shape");
  int lineStyle = -1, fillStyle = -1, textStyle = -1;  // -1: not written
  kVsdxCells cells;
  QList<kVsdxSection> sections;
  bool hasText = false;
  QString text;
  QString data1;

  kVsdxSection *Section(const QString &name, int index = -1);
  kVsdxSection &AddSection(const QString &name, int index = -1);
};

struct kVsdxConnect {
  int fromSheet = 0;
  QString fromCell;
  int fromPart = 0;
  int toSheet = 0;
  QString toCell;
  int toPart = 0;
};

struct kVsdxPage {
  int id = 0;
  QString nameU;
  kVsdxCells pageSheet;
  // Page order: the first is the backmost.
  QList<std::shared_ptr<kVsdxShape>> shapes;
  QList<kVsdxConnect> connects;
  int nextShapeId = 1;
  bool autoSize = true;
  bool untouched = false;  // the blank page of a new drawing

  std::shared_ptr<kVsdxShape> NewShape(bool toBack);
  double Width() const { return pageSheet.Number(QStringLiteral("PageWidth")); }
  double Height() const { return pageSheet.Number(QStringLiteral("PageHeight")); }
};

struct kVsdxMaster {
  int id = 0;
  QString nameU;
  kVsdxShape shape;  // the master's one shape
};

struct kVsdxStyleSheet {
  int id = 0;
  QString nameU;
  int lineStyle = -1, fillStyle = -1, textStyle = -1;
  kVsdxCells cells;
};

class kVsdxDocument {
 public:
  // A new drawing: the default colours, the font "Arial", the style sheets
  // (among them "Guide") and one blank A4 page.
  static std::shared_ptr<kVsdxDocument> NewDrawing();

  QString name;      // the file name without folder
  int type = 1;      // 1 drawing, 2 stencil
  bool closed = false;
  QStringList colors;     // "#rrggbb", by index
  QStringList faceNames;  // by position, 1-based in the automation calls
  QList<kVsdxStyleSheet> styleSheets;
  QString headerRight, footerRight;
  std::vector<std::shared_ptr<kVsdxPage>> pages;
  std::vector<std::shared_ptr<kVsdxMaster>> masters;
  kPackageProperties properties;

  std::shared_ptr<kVsdxPage> AddPage();
  std::shared_ptr<kVsdxMaster> MasterById(int id) const;
  int StyleId(const QString &nameU) const;  // -1 when missing
  // The master copied in (once per name) from another document; its ID.
  int AdoptMaster(const kVsdxMaster &master);

  // The package, deterministic for the same content.
  bool Build(kPackageWriter &writer, QString &why) const;
  // Written to a temporary name beside the target and renamed over it.
  bool Save(const QString &path, QString &why) const;

  // A master drawing kept part for part (set by Load): pages are appended
  // after its own and masters after its own.
  bool HasBase() const { return !base_.parts.isEmpty(); }
  // The page names of the master drawing.
  QStringList BasePageNames() const;
  // Reads a .vsdx with every read bounded; false with one Portuguese line.
  bool Load(const QString &path, QString &why);

  struct BasePart {
    QString name, contentType;
    QByteArray data;
  };
  struct Base {
    QList<BasePart> parts;  // kept verbatim
    QString documentPart, pagesPart, mastersPart;
    QByteArray pagesXml, mastersXml;  // rewritten with the new entries
    QString pagesRoot, mastersRoot;   // their root elements as written
    int pageCount = 0, masterCount = 0, maxPageId = -1, maxMasterId = 0;
    QStringList pageNames;
    QHash<QString, int> masterIds;  // by NameU
    QList<kPackageRelation> packageRelations;
    QHash<QString, QList<kPackageRelation>> relations;  // by source part
    QStringList masterNames;  // NameU of the master drawing's own masters
  };

 private:
  Base base_;
  bool BuildOnBase(kPackageWriter &writer, QString &why) const;
};

// The parts of one page or master, and their entries in the page or
// master list (declaring their namespaces, so they can join any list). A
// page's part is produced while the package is written.
std::shared_ptr<kPartProducer> VsdxPageProducer(std::shared_ptr<const kVsdxPage> page);
QByteArray VsdxMasterContentsXml(const kVsdxMaster &master);
QByteArray VsdxPageEntryXml(const kVsdxPage &page, const QString &rid);
QByteArray VsdxMasterEntryXml(const kVsdxMaster &master, const QString &rid);

// Reading a cell value that is a colour: "#rrggbb".
QString VsdxColorText(int red, int green, int blue);
// A number as the files carry it: the shortest exact decimal.
QString VsdxNumber(double value);
