#pragma once
#include <QPoint>
#include <QString>
#include <cstdint>

// What the object drawing asks the methodology about an object type: its
// name, default size and colours, and its drawing flags. The methodology in
// memory answers these; tests give a double.
class kObjectTypeStyleSource {
 public:
  virtual ~kObjectTypeStyleSource();

  // Single line: line breaks and blank runs folded to single blanks.
  virtual QString GetObjectTypeName(std::uint8_t type, bool singleLine) const = 0;
  virtual QPoint GetObjectTypeSize(std::uint8_t type) const = 0;
  virtual std::int32_t GetObjectTypeColor(std::uint8_t type) const = 0;
  virtual std::int32_t GetObjectTypeColorLaneHead(std::uint8_t type) const = 0;
  virtual std::int32_t GetObjectTypeBorderColor(std::uint8_t type) const = 0;
  virtual std::int32_t GetObjectLineColor(std::uint8_t type) const = 0;
  virtual bool GetObjectTypeNameAutobreak(std::uint8_t type) const = 0;
  virtual bool GetObjectTypeDrawShadow(std::uint8_t type) const = 0;
  virtual bool GetObjectTypeDraw3D(std::uint8_t type) const = 0;

  // Fixed code sets; the methodology keeps the same ones.
  virtual bool IsSwimlaneType(std::uint8_t type) const;
  virtual bool IsHorizontalSwimlaneType(std::uint8_t type) const;
  virtual bool IsVerticalSwimlaneType(std::uint8_t type) const;
  virtual bool IsOutsideCaptionType(std::uint8_t type) const;
};

// Where a diagram element reads its zoom: the model window's zoom percent
// (its Tag). Zero or less counts as 100.
class kZoomSource {
 public:
  virtual ~kZoomSource();
  virtual int ZoomTag() const = 0;
};
