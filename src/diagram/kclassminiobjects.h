#pragma once
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <array>
#include <cstdint>

class QToolButton;
class ZCanvas;
class kObjectTypeStyleSource;

// An image list of the program: equal-sized pictures, transparent where
// their mask colour was.
struct kMiniImageList {
  int Width = 48;
  int Height = 32;
  QList<QImage> Images;  // ARGB32
};

// The small picture of an object type: a 48 x 32 cell with the type's shape
// in its colours and, for BPMN tasks, gateways and events and the logic
// operators, a marker glyph. A strip of four cells (up, disabled, pressed,
// latched) serves the palette buttons; one cell serves image lists. One
// object is reused for any number of drawings.
class kClassMiniObjects {
 public:
  static constexpr int kCellWidth = 48;
  static constexpr int kCellHeight = 32;
  static constexpr std::int32_t kTransparentColor = 0xFAFBFC;
  static constexpr std::int32_t kLatchedColor = 0xD4BBB0;
  static constexpr int kButtonGroupIndex = 333;
  static constexpr int kObjectCursor = 6;
  // Properties a palette button carries.
  static constexpr const char *kTagProperty = "Tag";
  static constexpr const char *kOccTypeProperty = "OccType";
  static constexpr const char *kGroupIndexProperty = "GroupIndex";
  static constexpr const char *kCursorProperty = "CursorIndex";

  kClassMiniObjects();

  // Colours and names come from here; without it every type answers with
  // the methodology's fall-backs for an unknown type.
  void SetMethodology(const kObjectTypeStyleSource *methodology) { methodology_ = methodology; }
  // The marker pictures (the main window's list); the built-in list when null.
  void SetMarkerList(const QList<QImage> *markers) { markers_ = markers; }

  // ---- Public operations; every one catches its own failures.
  // A strip of four cells for a button; the occurrence type (when not 0)
  // gives shape, colours and name.
  bool DrawButtonGlyph(std::uint8_t objectType, std::uint8_t occurrenceType);
  bool AssignToButton(QToolButton *button);
  // One cell.
  bool DrawTypeIcon(std::uint8_t objectType);
  int AddToImageList(kMiniImageList &list);
  bool ReplaceInImageList(kMiniImageList &list, int index, std::uint8_t objectType, std::int32_t fill,
                          std::int32_t band, std::int32_t pen);
  // Draws the cells of a type on any canvas (the picture's own when the
  // canvas is null), preparing it first.
  bool DrawOn(ZCanvas *canvas, std::uint8_t objectType, std::uint8_t occurrenceType, int stateCount);

  const QImage &Picture() const { return picture_; }

  // ---- Inner steps.
  bool SetMargins();
  bool ComputeGeometry();
  bool ShiftRight(int pixels);
  bool GetMarkerGlyph();
  bool DrawMarkerGlyph(ZCanvas *canvas);
  bool PrepareCanvas(ZCanvas *canvas);
  bool DrawIcon(ZCanvas *canvas);
  bool ReplaceListImage(kMiniImageList &list, int index);

  // Read-outs of the last drawing.
  std::uint8_t RequestedType() const { return requestedType_; }
  std::uint8_t DrawnType() const { return drawnType_; }
  int DrawMethod() const { return method_; }
  int HorizontalMargin() const { return hMargin_; }
  int VerticalMargin() const { return vMargin_; }
  int InnerWidth() const { return innerWidth_; }
  int InnerHeight() const { return innerHeight_; }
  int CornerRadius() const { return radius_; }
  int BandSize() const { return bandSize_; }
  int MarkerIndex() const { return markerIndex_; }
  int VertexCount() const { return vertexCount_; }
  QPoint Vertex(int i) const { return vertices_[i]; }
  int MarkCount() const { return markCount_; }
  QPoint MarkStart(int i) const { return marks_[i][0]; }
  QPoint MarkEnd(int i) const { return marks_[i][1]; }

  // The draw method of a type (1-19), 0 for a type without a shape.
  static int DrawMethodOf(std::uint8_t type);
  // The marker glyph of a type, -1 for none.
  static int MarkerGlyphOf(std::uint8_t type);

 private:
  QImage ScaledMaskedCopy(const kMiniImageList &list) const;
  void DrawState(ZCanvas *canvas, int state);
  void DrawMarks(ZCanvas *canvas);

  const kObjectTypeStyleSource *methodology_ = nullptr;
  const QList<QImage> *markers_ = nullptr;
  std::uint8_t requestedType_ = 0;
  std::uint8_t drawnType_ = 0;
  QImage picture_;
  int stateCount_ = 1;
  int hMargin_ = 6, vMargin_ = 5;
  int markerIndex_ = 0;
  int innerWidth_ = 36, innerHeight_ = 22;
  std::int32_t fillColor_ = 0xFFFFFF, penColor_ = 0, bandColor_ = 0xFFFFFF;
  int bandSize_ = 0;
  int radius_ = 0;
  int method_ = 0;
  std::array<QPoint, 20> vertices_{};
  int vertexCount_ = 0;
  std::array<std::array<QPoint, 2>, 10> marks_{};
  int markCount_ = 0;
  bool givenColors_ = false;
  std::int32_t givenFill_ = 0, givenBand_ = 0, givenPen_ = 0;
};
