/*
 * Declares one adapter over two interfaces, so a single object can serve both the object drawing
 * and the connector drawing. It holds only a reference to the methodology, and its overrides are
 * const.
 */
#pragma once
#include "kconnectortypestylesource.h"
#include "kobjecttypestylesource.h"

// A forward declaration is enough for a reference member and spares includers the full class
// header.
class kClassMethodology;

// The object and connector drawing's questions answered by the methodology
// in memory.
class kMethodologyStyleSource : public kObjectTypeStyleSource, public kConnectorTypeStyleSource {
 public:
  // Copies nothing: the methodology must outlive this object.
  explicit kMethodologyStyleSource(const kClassMethodology &methodology) : methodology_(methodology) {}

  QString GetObjectTypeName(std::uint8_t type, bool singleLine) const override;
  QPoint GetObjectTypeSize(std::uint8_t type) const override;
  std::int32_t GetObjectTypeColor(std::uint8_t type) const override;
  std::int32_t GetObjectTypeColorLaneHead(std::uint8_t type) const override;
  std::int32_t GetObjectTypeBorderColor(std::uint8_t type) const override;
  std::int32_t GetObjectLineColor(std::uint8_t type) const override;
  bool GetObjectTypeNameAutobreak(std::uint8_t type) const override;
  bool GetObjectTypeDrawShadow(std::uint8_t type) const override;
  bool GetObjectTypeDraw3D(std::uint8_t type) const override;
  // This and the next three override defaults that the base class already provides, unlike the
  // pure virtual functions above.
  bool IsSwimlaneType(std::uint8_t type) const override;
  bool IsHorizontalSwimlaneType(std::uint8_t type) const override;
  bool IsVerticalSwimlaneType(std::uint8_t type) const override;
  bool IsOutsideCaptionType(std::uint8_t type) const override;

  bool GetConnectorTypeArrowOrigin(std::uint8_t connectorType) const override;
  bool GetConnectorTypeArrowDestiny(std::uint8_t connectorType) const override;
  std::int32_t GetConnectorLineColor(std::uint8_t originType, std::uint8_t destinyType) const override;

 private:
  // Being a reference, it cannot be bound to another methodology later, and the class has no copy
  // assignment.
  const kClassMethodology &methodology_;
};
