#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "vsdxdrawing.h"
#include "vsdxread.h"
#include "worddocument.h"  // kAutoRef, kAutomationError

class kClassMethodology;

// What "starting Visio" finds. The drawing model is ours, so it always
// starts; tests make the start fail or make named members raise
// ("Documents.Add", "OpenEx", "SaveAs", "Pages.Add", "Drop", "DrawLine",
// "HeaderRight", "FooterRight") to reach the failure paths of the callers.
struct kVisioStartProbe {
  bool starts = true;
  QStringList failingMembers;
};

class ScopedVisioStartProbe {
 public:
  explicit ScopedVisioStartProbe(const kVisioStartProbe &probe);
  ~ScopedVisioStartProbe();
  ScopedVisioStartProbe(const ScopedVisioStartProbe &) = delete;
  ScopedVisioStartProbe &operator=(const ScopedVisioStartProbe &) = delete;

 private:
  kVisioStartProbe previous_;
};

// The running "application": its open documents (stencils and the
// drawing) and its window.
struct kVisioWindow {
  int windowState = 0;
  double zoom = 1;
  int left = 0, top = 0, width = 0, height = 0;
};

struct kVisioApplication {
  bool visible = false;
  QString stencilPaths;
  std::vector<std::shared_ptr<kVsdxDocument>> documents;
  std::shared_ptr<kVisioWindow> window = std::make_shared<kVisioWindow>();
};

struct kVisioExportMap {
  std::int32_t ObjectType = 0;
  QString MasterName;
  QString MasterNameAlternative;
};

// The screen geometry of every conversion: fixed, so drawings do not
// depend on the monitor.
inline constexpr int kVisioPixelsPerInch = 96;

struct kVisioPixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Why a shape or a connector end has no place in the model, in the words
// the import's end box names it with.
inline const QString kVisioShapeNotANumber = QStringLiteral("posição ou tamanho inválido no desenho");
inline const QString kVisioShapeTooFar = QStringLiteral("posição fora da área do modelo");
inline const QString kVisioShapeTooLarge = QStringLiteral("tamanho maior que a área do modelo");
inline const QString kVisioEndNotANumber = QStringLiteral("uma ponta em posição inválida no desenho");
inline const QString kVisioEndTooFar = QStringLiteral("uma ponta fora da área do modelo");
// A line drawn in a group whose own place or size is no number: the group
// is left out with its lines.
inline const QString kVisioGroupNotANumber = QStringLiteral("num grupo de posição ou tamanho inválido no desenho");
// A line drawn in a group glued to a shape drawn around the group, which
// none of its ends may join.
inline const QString kVisioEndOnShapeAroundGroup =
    QStringLiteral("uma ponta colada a uma figura desenhada em volta do seu grupo");

// A shape held by a group of a master or a text of its own, which the
// group's row stands for with the rest of what it holds.
inline const QString kVisioHeldInGroup = QStringLiteral("num grupo lido como uma só figura");

// A line of such a group between two of the shapes it holds.
inline const QString kVisioEndsOnShapesOfAGroupReadAsOne =
    QStringLiteral("as duas pontas em figuras de um grupo lido como uma só figura");

// A line of a group that is no part of its drawing, whose ends lie inside a
// shape drawn around the group, which none of them may join.
inline const QString kVisioEndInsideShapeAroundGroup =
    QStringLiteral("uma ponta dentro de uma figura desenhada em volta do seu grupo");

// A connector end on no shape at all.
inline const QString kVisioEndOnNoShape = QStringLiteral("uma ponta fora de qualquer figura");

// A connector of a group whose end lies inside a shape, stopping before a
// shape that one holds (a line toward a task in a sub-process, short of it).
inline const QString kVisioEndShortInsideShape =
    QStringLiteral("uma ponta dentro de uma figura, aquém das figuras que ela contém");

// A text typed into a shape a row stands for but does not show as its name
// (a second text typed into a master's picture, the text of the one shape a
// captioned group holds), with the kinds of that shape and of the groups
// read as one shape between it and the row, the shape's first.
struct kVisioHeldText {
  QString Text;
  QStringList Kinds;
};

// One two-dimensional shape or group of the page read.
struct kVisioShapeRow {
  QString Kind, ShapeId, Text, Description, Identifier;
  kVisioPixelRect Bounds;
  // The same rectangle before rounding, when read from a shape (not a
  // group): where a connector end lies on a connection point of its own.
  bool Unrounded = false;
  double ULeft = 0, UTop = 0, URight = 0, UBottom = 0;
  std::int32_t FillColor = 0xFFFFFF;
  // Why the shape has no place on the page (a cell not a number, or beyond
  // any page); empty when it has one. Such a row has no rectangle and holds
  // no connector end.
  QString PlaceFault;
  // Of a shape held by a group read as one shape that holds two or more
  // (a group of a master or a text of its own): the id of the row that
  // stands for that group, and why the shape is no element of the model.
  // The row offers its kind to the rules and is named where one maps it;
  // a connector end on it joins it, never the group.
  QString HeldBy, LeftOut;
  // Of a group's row: the texts typed into what it stands for that it does
  // not show, in the drawing's order, each named where a rule maps one of
  // its kinds or the row's (or that of a row holding it); and, when the
  // text it shows was typed into a shape it holds, that shape's kinds, so
  // that the text is named where the row is left out and they are mapped.
  std::vector<kVisioHeldText> HeldTexts;
  QStringList TextKinds;
  // Of a group's row: the rectangles on the page of the shapes it is drawn
  // with, at any depth. A line's end on the outline of one lies on the
  // group's drawing, not merely inside it.
  std::vector<kVisioPixelRect> Parts;
};

// One line or connector of the page read, with the shapes under its ends.
struct kVisioConnectorRow {
  QString Kind, ShapeId, Text;
  int BeginX = 0, BeginY = 0, EndX = 0, EndY = 0;
  // The same points before rounding, when read from a drawing: of two
  // shapes touching where an end lies, the end is glued to a connection
  // point of its own.
  bool Unrounded = false;
  double BeginUx = 0, BeginUy = 0, EndUx = 0, EndUy = 0;
  QString FromShapeId = QStringLiteral("0"), ToShapeId = QStringLiteral("0");
  std::uint8_t FromDock = 0, ToDock = 0;
  // Why an end has no place on the page, as for a shape; its ends are then
  // attached to nothing.
  QString PlaceFault;
  // The shape each end is glued to in the drawing (the id of the page's
  // shape it is or belongs to); empty where the end is not glued. An end
  // glued to a shape row joins that row, whether or not it has a place.
  QString FromGlueId, ToGlueId;
  // The page's group a line is drawn in, empty for a line of the page. Its
  // ends are joined as it is read: to a shape outside the group, or to the
  // group for an end on the group's own shape.
  QString GroupId;
  // An end without glue that lies inside a shape but not on its outline: it
  // may have been meant for a shape left out.
  bool FromInsideOnly = false, ToInsideOnly = false;
  // Why a line of a group whose ends have a place joins no shapes: named
  // with it, by the shapes its ends lie on.
  QString JoinFault;
};

// The Visio automation class over our own drawing model, written as
// .vsdx. Operations keep the results and plain messages of Visio's
// automation; each catches kAutomationError where Visio's would fail.
class kClassMSVisio {
 public:
  kClassMSVisio();
  ~kClassMSVisio();
  kClassMSVisio(const kClassMSVisio &) = delete;
  kClassMSVisio &operator=(const kClassMSVisio &) = delete;

  static constexpr int kExportMapCapacity = 222;
  std::vector<kVisioExportMap> FExportMap;  // the records in use
  int ExportMapCount() const { return int(FExportMap.size()); }

  kAutoRef<kVisioApplication> AppObject;
  kAutoRef<kVisioWindow> WindowObject;
  kAutoRef<kVisioApplication> DocumentsObject;
  kAutoRef<kVsdxDocument> DocumentObject;
  kAutoRef<kVsdxDocument> PagesObject;
  kAutoRef<kVsdxPage> PageObject;
  kAutoRef<kVsdxPage> PageSheetObject;
  kAutoRef<kVsdxDocument> MastersObject;
  kAutoRef<kVsdxMaster> MasterObject;
  kAutoRef<kVsdxShape> ShapeObject;
  kAutoRef<kVsdxDocument> FontsObject;

  // The program's stencil folder: the stencil is built in, so this names
  // where it is served from; listed once in the stencil paths.
  static QString ExtraStencilFolder();

  // Application, window, documents and pages.
  bool StartApplication(bool withWindow);
  bool QuitApplication();
  bool SetWindowBounds(int left, int top, int width, int height);
  bool MaximizeWindow();
  bool NewDocument(const QString &header);
  bool OpenDocument(const QString &path);
  bool SaveDocumentAs(const QString &path);
  bool SetDocumentHeader(const QString &text);
  bool SetDocumentFooter(const QString &text);
  bool PageExists(const QString &name);
  bool AddNamedPage(const QString &name);
  bool AddPage(double widthMm, double heightMm);
  bool DrawPageHeaderGuide();
  QString GetShapeKind(const kAutoRef<kVsdxMaster> &master);
  static QString StripMasterSuffix(const QString &name);
  bool GetShapeMasterName(const kAutoRef<kVsdxShape> &shape, QString &name);
  void ReportError(const QString &text, int a, int b);

  // Stencils and masters.
  void OpenStandardStencils();
  int OpenStencil(const QString &name);
  bool IsStencilOpen(const QString &name);
  bool SelectMaster(const QString &name);
  bool MasterExists(const QString &name);
  // Also keeps the methodology for the connectors' arrows.
  void LoadMasterMap(const kClassMethodology &methodology);
  QString GetMasterNameForType(std::uint8_t objectType);

  // Shapes, texts, colours and connectors.
  kVisioPixelRect FlipRectToPage(const kVisioPixelRect &r);
  bool PixelRectToPage(const kVisioPixelRect &r, float &x, float &y, float &width, float &height);
  int DropMasterInRect(const QString &occurrenceId, QString masterName, bool toBack, const kVisioPixelRect &r);
  int SetShapeBounds(const kVisioPixelRect &r, const kAutoRef<kVsdxShape> &shape);
  bool FindPoolLaneList(const kAutoRef<kVsdxShape> &shape, kAutoRef<kVsdxShape> &list);
  static bool TextBetween(const QString &text, const QString &start, const QString &end, QString &out);
  static QString ColorToRgbFormula(int color);
  int SetFillFormula(const QString &formula, const kAutoRef<kVsdxShape> &shape);
  bool SetLineFormat(float weightPt, int color, const kAutoRef<kVsdxShape> &shape);
  static bool IsHorizontalSwimlane(int objectType);
  static bool IsVerticalSwimlane(int objectType);
  int SetShapeText(const QString &text, int objectType, bool flatten);
  static QString FlattenText(const QString &text);
  // Where the text of the shape last dropped stands: a pool's or lane's
  // caption in its header band, the name of a symbol named outside it
  // (events, gateways, decisions, drawing shapes) below it, on a block
  // wide enough for a name of a few words.
  void SetShapeTextBlock(int objectType, bool outside);
  static void GetDockGluePoint(int dock, float &x, float &y);
  std::shared_ptr<kVsdxShape> FindShapeByData1(const QString &id);
  int ConnectShapes(int connectorType, const QString &originId, const QString &destinyId, int originDock,
                    int destinyDock, const QString &name);
  int DrawConnector(int connectorType, int beginDock, const std::shared_ptr<kVsdxShape> &begin,
                    const std::shared_ptr<kVsdxShape> &end, int endDock, const QString &name);

  // Object shapes and BPMN properties.
  int DropObjectShape(const QString &occurrenceId, int objectType, int subtype, QString masterName,
                      const kVisioPixelRect &r, int color);
  static bool GetBpmnMasterName(int objectType, QString &name);
  int SetBpmnProperties(int objectType, int subtype);
  int SetPropIndexFormula(int row, int index, int count, const kAutoRef<kVsdxShape> &shape);
  static bool ReplaceIndexArguments(const QString &formula, int index, int count, QString &out);
  int SetPropBoolean(int row, bool value, const kAutoRef<kVsdxShape> &shape);
  void SetBpmnEventFormulas(int kind, int trigger, const kAutoRef<kVsdxShape> &shape);
  int SetBpmnLoopSubtype(int subtype, const kAutoRef<kVsdxShape> &shape);
  static int GetBpmnTaskTypeIndex(int objectType);
  static int GetBpmnGatewayTypeIndex(int objectType);
  static int GetBpmnStartEventIndex(int objectType);
  static int GetBpmnIntermediateEventIndex(int objectType);
  static int GetBpmnEndEventIndex(int objectType);

  // The shape-sheet cell (section, row, column) of a shape: its value and
  // formula. Unknown cells raise, as Visio does for a missing row.
  static kVsdxCell &CellsSRC(kVsdxShape &shape, int section, int row, int column);
  void SetCellResult(kVsdxShape &shape, int section, int row, int column, double value);
  void SetCellFormula(kVsdxShape &shape, int section, int row, int column, const QString &formula);

  // ---- Reading a drawing. The .vsdx the user picked stands in for the
  // running application's active page; the read records stand in for
  // the automation handles of a shape.
  static constexpr int kShapeCapacity = 6000;
  static constexpr int kConnectorCapacity = 5000;
  std::vector<kVisioShapeRow> ShapeRows;
  std::vector<kVisioConnectorRow> ConnectorRows;
  int ShapeCount() const { return int(ShapeRows.size()); }
  int ConnectorCount() const { return int(ConnectorRows.size()); }
  QString DrawingPath;  // the drawing to read
  kVsdxReadPage ReadPage;
  // Why the last read failed, one Portuguese sentence; empty otherwise.
  QString ReadError;

  bool AttachApplication();  // nothing to attach to: always true
  bool GetActiveDocument();  // reads DrawingPath, bounded
  bool GetActivePage();      // true when the read found a page
  bool ReadPageShapes();
  kVisioPixelRect GetShapeBounds(const kVsdxReadShape &shape) const;
  void PageToScreenPoint(int &x, int &y) const;
  void GetConnectorBegin(const kVsdxReadShape &shape, int &x, int &y) const;
  void GetConnectorEnd(const kVsdxReadShape &shape, int &x, int &y) const;
  // The shape whose rectangle, widened by 4 pixels, holds the point: one on
  // whose outline (within 4 pixels of an edge) the point lies before one
  // that only covers it, a swimlane only when no other shape holds it. Of
  // two outlines the one with a connection point (a quarter of a side)
  // nearer to (ux, uy), the point before rounding; then the front-most.
  bool FindShapeAtPoint(int x, int y, QString &shapeId, std::uint8_t &dock) const;
  bool FindShapeAtPoint(int x, int y, double ux, double uy, QString &shapeId, std::uint8_t &dock) const;
  // The two ends of every line of the page: to the shape row an end is
  // glued to, else as FindShapeAtPoint attaches them.
  void AttachConnectorEnds();
  std::int32_t GetShapeFillColor(const kVsdxReadShape &shape) const;
  std::int32_t ParseColorFormula(const QString &formula) const;
  static std::int32_t HslToRgb(int hue, int saturation, int lightness);
  static QString GetShapeKind(const kVsdxReadShape &shape);
  static QString GetConnectorKind(const kVsdxReadShape &shape);
  static QString GetContainerKind(const QString &kind);
  static bool IsImportableKind(const QString &kind);
  // Pools, lanes and the bands of cross-functional drawings.
  static bool IsSwimlaneKind(const QString &kind);

  // BPMN shape kinds.
  bool ResolveBpmnKind(const kVsdxReadShape &shape, QString &kind);
  bool ReadCustomPropertyIndex(int row, const kVsdxReadShape &shape, int &index);
  bool ReadCustomPropertyBool(int row, const kVsdxReadShape &shape);
  static bool ParseIndexFormula(const QString &formula, int &index);
  bool ReadTaskType(const kVsdxReadShape &shape, std::uint8_t &type);
  bool ReadGatewayType(const kVsdxReadShape &shape, std::uint8_t &type);
  bool ReadEventType(const kVsdxReadShape &shape, std::uint8_t &eventClass, std::uint8_t &trigger);
  static QString GetTaskKindName(std::uint8_t type);
  static QString GetGatewayKindName(std::uint8_t type);
  static QString GetEventKindName(std::uint8_t eventClass, std::uint8_t trigger);
  static std::uint8_t TaskKindToObjectType(std::uint8_t type);
  static std::uint8_t GatewayKindToObjectType(std::uint8_t type);
  static std::uint8_t EventKindToObjectType(std::uint8_t eventClass, std::uint8_t trigger);
  bool BuildBpmnKindTable();
  int GetBpmnKindCount() const { return BpmnKindCount; }
  bool GetBpmnKind(int index, QString &name, std::uint8_t &objectType, std::uint8_t &occurrenceType) const;
  static constexpr int kBpmnKindCapacity = 120;
  QString BpmnKindNames[kBpmnKindCapacity];
  std::uint8_t BpmnObjectTypes[kBpmnKindCapacity] = {};
  std::uint8_t BpmnOccurrenceTypes[kBpmnKindCapacity] = {};
  int BpmnKindCount = 0;

  // Why the last document save or open failed (one Portuguese line).
  QString LastError() const { return lastError_; }

 private:
  QString lastError_;
  const kClassMethodology *methodology_ = nullptr;
  // Masters found by key, valid while the open documents stay the same.
  QHash<QString, std::pair<std::shared_ptr<kVsdxDocument>, std::shared_ptr<kVsdxMaster>>> masterCache_;
  QHash<QString, std::pair<std::shared_ptr<kVsdxDocument>, std::shared_ptr<kVsdxMaster>>> masterBySpelling_;
  qsizetype masterCacheStamp_ = -1;
  // Shapes of the current page by Data1, the first in page order.
  const kVsdxPage *data1Page_ = nullptr;
  QHash<QString, std::shared_ptr<kVsdxShape>> data1Index_;
  // The containers sent to the back of the current page, in page order,
  // with their areas: a container goes behind the shapes it holds, and
  // behind the smaller containers already there.
  const kVsdxPage *backPage_ = nullptr;
  std::vector<std::pair<const kVsdxShape *, qint64>> back_;
  // The fill formula of the colour last dropped.
  int fillColor_ = 0;
  QString fillFormula_;

  bool FindMaster(const QString &name, std::shared_ptr<kVsdxDocument> &doc, std::shared_ptr<kVsdxMaster> &master);
  void IndexData1(const std::shared_ptr<kVsdxShape> &shape, bool toBack);
  std::shared_ptr<kVsdxShape> DropOnPage(const std::shared_ptr<kVsdxMaster> &master, double x, double y,
                                         bool toBack);
  void GlueEnd(kVsdxShape &connector, bool begin, kVsdxShape &target, float fx, float fy);
  // A shape's or group's row with its kind, id, text and fill; false for a
  // kind never imported.
  bool StartShapeRow(const kVsdxReadShape &shape, kVisioShapeRow &row);
};
