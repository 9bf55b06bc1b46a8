#pragma once
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "elementarena.h"
#include "kzorv_methodology.h"
#include "trackedfield.h"
#include "zcanvas.h"
#include "zodov_functions_convert.h"

class ZCanvas;
class kAdoQuery;
class kObjectTypeStyleSource;
class kZoomSource;

enum enuAlignType : int { eLeft = 0, eRight, eTop, eBottom, eCenter, eMiddle, eSpacedX, eSpacedY };
enum enuPaintMode : int { emPaintNormal = 0, emPaintNothing, emPaintGhost };
enum enuObjectSide : int { eSideLeft = 0, eSideTop = 1, eSideRight = 2, eSideBottom = 3, eSideNone = 255 };

class comTObj;

// A mouse handler of an element, held only once one is set: a model holds
// thousands of elements and sets none.
class comTObjMouseHandler {
 public:
  using Function = std::function<void(comTObj &, Qt::MouseButton, Qt::KeyboardModifiers, int, int)>;
  comTObjMouseHandler() = default;
  template <typename F>
  comTObjMouseHandler &operator=(F &&function)
  {
    function_ = std::make_unique<Function>(std::forward<F>(function));
    return *this;
  }
  explicit operator bool() const { return function_ && *function_; }
  void operator()(comTObj &o, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) const
  {
    if (*this)
      (*function_)(o, b, m, x, y);
  }

 private:
  std::unique_ptr<Function> function_;
};

// One object occurrence on a model: a plain element with bounds (a model
// holds thousands). It never paints by itself: the model window calls cDraw
// with the canvas lent in cCanvas, and dispatches hits to it.
// Taken from a model window's arena (`new (arena) comTObj`) or from the heap.
class comTObj : public kArenaElement {
 public:
  comTObj();
  ~comTObj();
  comTObj(const comTObj &) = delete;
  comTObj &operator=(const comTObj &) = delete;

  // ---- Lent objects ----
  ZCanvas *cCanvas = nullptr;
  kAdoQuery *cQuery = nullptr;
  void cSetMethodology(const kObjectTypeStyleSource *methodology) { methodology_ = methodology; }
  void SetParent(const kZoomSource *parent) { parent_ = parent; }

  // ---- Bounds (at the current zoom) ----
  // These and the fields below that an element's reach is made of count
  // their writes (trackedfield.h).
  Tracked<int> Left{0};
  Tracked<int> Top{0};
  Tracked<int> Width{128};
  Tracked<int> Height{80};
  bool Visible = false;
  QString Hint;

  // The model window's mouse handlers; it hit-tests the elements in z-order
  // and calls the one under the pointer (coordinates relative to it).
  using MouseHandler = comTObjMouseHandler;
  MouseHandler OnMouseDown, OnMouseMove, OnMouseUp;
  // True when (x, y) of the canvas lies on the element's bounds (for a pool
  // or lane: its head band only).
  bool ContainsPoint(int x, int y) const { return x >= Left && x < Left + Width && y >= Top && y < Top + Height; }

  // ---- Published state ----
  bool cPositionChanged = false;
  bool cSelected = false;
  bool cFirstSelected = false;
  enuPaintMode cPaintMode = emPaintNormal;
  int cZOrder = 0;
  bool cDocking = false;
  bool cDockingStatic = false;
  int cDockStatic = 0;
  QString cDefaultName = QStringLiteral("xxZORVxx");
  bool cIsResizable = false;
  int cModObjMaxRight = 0;
  int cGhostDeltaX = 0;
  int cGhostDeltaY = 0;
  QString cObjectID = QStringLiteral("xxZORVxx");
  std::uint8_t cObjectType = 0;
  Tracked<std::uint8_t> cObjOccType{0};
  QString cGroupID = QStringLiteral("xxZORVxx");
  QString cChildModelID = QStringLiteral("xxZORVxx");
  QString cAllocModelID = QStringLiteral("xxZORVxx");
  QString cModelID = QStringLiteral("xxZORVxx");
  QString cObjectOccID = QStringLiteral("xxZORVxx");
  TrackedText cName{QStringLiteral("xxZORVxx")};
  TrackedText cIdentifier;
  TrackedText cDescription;
  QString cHint;
  QString cLink1, cLink2, cLink3;
  enuAlignType cNamePosition = eLeft;
  int cSubtype = eObjSubtypeNone;
  QImage cImageBack, cImageIcon, cImageStatus;
  int cIndexIconStatus = -1;
  // The main window's image lists, lent.
  const QList<QImage> *cImageListIcon = nullptr;
  const QList<QImage> *cImageListStatus = nullptr;
  bool cHasImageBack = false, cHasImageIcon = false, cHasImageStatus = false;
  bool cCanHaveImageBack = false;
  bool cDisplayName = true;
  bool cFlagResizeObjText = false;
  int cMetaWidth = 0, cMetaHeight = 0, cMetaLane = 0, cSizeLane = 0;
  std::int32_t cColor = 0x008000;
  std::int32_t cHeadColor = 0x66FFFF;
  int cBorderLine = psSolid;
  int cBorderSize = 2;
  std::int32_t cBorderColor = 0x000000;
  bool cBorderShadow = true;
  bool cBorderFuzzy = true;
  QString cFontName = QStringLiteral("Verdana");
  Tracked<int> cFontSize{0};
  std::int32_t cFontColor = 0x000000;
  bool cFontBold = true, cFontItalic = false;
  bool cShowVirtualHeaders = false;

  // ---- Type, frame, size ----
  void FSetcObjectType(std::uint8_t type);
  bool cChangeObjType(std::uint8_t objType, std::uint8_t occType);
  void FDefineDefaultName();
  void FDefineColor();
  void FDefineFrame(int width, int height, int headSize);
  void cResize(int width, int height, int headSize);
  QPoint cGetDefaultSize() const;
  std::int32_t cGetDefaultColor() const;
  const NotationOutlinePoints &Outline() const { return outline_; }
  int OutlineCount() const { return outlineCount_; }
  int OutlineLastIndex() const { return outlineLast_; }
  bool VirtualHeadDrawn() const { return virtualHeadDrawn_; }

  // ---- Zoom ----
  int FGetcScale() const;
  int FScaleValue(int value) const;
  int FCalcBorderSize() const;
  int cGetPenWidth() const { return FCalcBorderSize(); }
  int FCalcPenWidth_Border() const;
  int FScaleDockpointSize() const;

  // ---- Drawing ----
  void cDraw();
  void FDrawObjGeneric();
  bool FDrawFrameOnCanvas2018(int x, int y, int mode);
  void FSubdrawShadow();
  void FSubdrawFrame(bool withFrame);
  void FSubdrawImageBack();
  void FSubdrawImageIcon();
  void FSubdrawImageStatus();
  void FSubdrawSublevel();
  void FSubdrawLinks();
  void FDrawObjLink();
  void FDrawResizeTriangles();
  void cDrawDockPoints();
  void cDrawDockStatic();
  void cGhostStart(QPoint p);
  void cGhostDraw(QPoint p);
  void cGhostScrollDraw(QPoint p);

  // ---- Hit tests (relative to the element) ----
  bool cIsOverBorder(int x, int y) const;
  bool cIsOverHorzResizePoint(int x, int y, enuObjectSide &side) const;
  bool cIsOverVertResizePoint(int x, int y, enuObjectSide &side) const;
  bool cIsOverSublevelChild(int x, int y) const;
  bool cIsOverSublevelAlloc(int x, int y) const;
  int cIsOverLink(int x, int y) const;
  bool FIsOverBPMNCollaped(int x, int y) const;

  // ---- Setters and getters ----
  void FcSetHint(const QString &text);
  void FSetcNamePosition(int position);
  void SetDockStatic(int dock);
  void FSetcSelected(bool selected);
  void FSetcImageBack(const QImage &image);
  void FSetcImageIcon(const QImage &bitmap);
  void FSetcImageStatus(const QImage &bitmap);
  void FSetcBorderColor(std::int32_t color) { cBorderColor = color; }
  void FSetcFontName(const QString &name) { cFontName = name; }
  void FSetcFontColor(std::int32_t color) { cFontColor = color; }
  void FSetcRight(int v) { Left = v - Width; }
  void FSetcBottom(int v) { Top = v - Height; }
  int FGetcRight() const { return Left + Width; }
  int FGetcBottom() const { return Top + Height; }

  // ---- Captions ----
  static constexpr int kCaptionLineCapacity = 200;
  void FCaptionFontPrepare();
  void FCaptionPrepare(bool wrap);
  void FLineWrap(const QString &text, int &count);
  void FLineWrapVert(const QString &text, int &count);
  void FDrawObjCaption(int alignment, bool prepare);
  void FDrawTextTitle(int alignment);
  void FDrawObjIdentifier();
  void FDrawObjText();
  // A text object whose frame is to fit its text (cFlagResizeObjText) takes
  // that size now, as its first drawing would; true when it did.
  bool FFitTextFrame();
  void FDrawObjTitle();
  void FDrawHorzLaneCaption();
  void FDrawVertLaneCaption();
  void FDrawOutsideCaption(int position, bool prepare);
  // Where the caption drawn beside, above or below the symbol lies, in
  // window pixels at the element's place; empty for captions drawn inside
  // and for a name the type's own name leaves undrawn.
  QRect cOutsideCaptionRect();
  void FSubdrawCaption();
  void FSubdrawIdentifier();
  void cNameAutoBreak();
  QString cGetCaptionPrintedRows() const;
  void cDrawTextOnRight(const QString &text, std::int32_t color);
  void cDrawBullet(std::int32_t color);
  int CaptionLineCount() const { return lineCount_; }
  const QString &CaptionLine(int i) const;

 private:
  void RefreshEdges();
  void WrapInto(const QString &text, int &count, int limit);
  bool IsOutsideCaption() const;
  void OutsideCaptionPlace(int position, int &top, int &blockLeft, bool &centredInBlock, int &widest);
  std::int32_t SelectionOr(std::int32_t color) const;
  bool DeriveTypeDefaults();

  const kObjectTypeStyleSource *methodology_ = nullptr;
  const kZoomSource *parent_ = nullptr;
  NotationOutlinePoints outline_{};
  int outlineCount_ = 0;
  int outlineLast_ = 0;
  bool virtualHeadDrawn_ = false;
  int keptRight_ = 0;
  int keptBottom_ = 0;
  // The prepared lines, only as many as the caption has, with their width
  // and height in the font they were prepared in (-1: not measured yet).
  // The line's glyphs as shaped for one paint device and font, so a frame
  // draws them without shaping the text again.
  struct ShapedLine;
  struct PreparedLine {
    QString text;
    int width = -1;
    int height = -1;
    std::shared_ptr<const ShapedLine> shaped;
  };
  std::vector<PreparedLine> lines_;
  int lineCount_ = 0;
  void AddLine(int &count, const QString &line);
  struct CaptionKey {
    QString text;
    bool wrap = false;
    int width = 0, height = 0;
    std::uint8_t occType = 0;
    const ZCanvas *canvas = nullptr;
    QString fontName;
    int fontHeight = 0, fontStyle = 0;
    bool operator==(const CaptionKey &) const = default;
  };
  // Made by the first preparation: most elements of a large model are
  // never drawn at a zoom that shows their caption.
  std::unique_ptr<CaptionKey> captionKey_;
  bool CaptionMetricsCurrent() const;
  int LineWidth(int i);
  int LineHeight(int i);
  void DrawCaptionLine(int i, int x, int y);
  // The other texts (identifier, text on the right, title lines, the widths
  // of the caption font's margins), kept as last measured and drawn; made
  // on the first draw.
  struct KeptTexts;
  std::shared_ptr<KeptTexts> keptTexts_;
  KeptTexts &Kept();
};

// Whether caption lines keep their shaped glyphs between paints (tests
// compare against shaping every line afresh). On by default.
void SetCaptionGlyphsKept(bool kept);
bool CaptionGlyphsKept();
// Captions are drawn from kept glyphs only on painter canvases of these exact
// types (a canvas with a TextOut of its own sees every line through it):
// ZPainterCanvas and ZImageCanvas, and those added here.
void DrawCaptionGlyphsOn(const std::type_info &canvasType);
// Lines drawn from kept glyphs so far (tests: the kept path is taken).
long CaptionLinesDrawnFromKeptGlyphs();

// The platform's word wrap of tooltips: lines of at most maxCol characters,
// broken after the last break character that fits.
QString WrapText(const QString &line, const QString &breakStr, const QString &breakChars, int maxCol);
