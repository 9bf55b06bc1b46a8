/*
 * Passes the drawing's questions about object and connector types on to kClassMethodology and
 * keeps no answers, so each call asks afresh. Names, sizes, colours, flags and arrow heads come
 * from the methodology object held by reference. The swimlane and outside-caption tests call
 * static functions of the class instead and do not use that object.
 */
#include "kmethodologystylesource.h"

#include "kclassmethodology.h"

QString kMethodologyStyleSource::GetObjectTypeName(std::uint8_t type, bool singleLine) const
{
  return methodology_.GetObjectTypeName(type, singleLine);
}

QPoint kMethodologyStyleSource::GetObjectTypeSize(std::uint8_t type) const
{
  // The interface carries a size as a point: width in x, height in y, so 120 by 60 becomes (120,
  // 60).
  const QSize size = methodology_.GetObjectTypeSize(type);
  return QPoint(size.width(), size.height());
}

std::int32_t kMethodologyStyleSource::GetObjectTypeColor(std::uint8_t type) const
{
  return methodology_.GetObjectTypeColor(type);
}

std::int32_t kMethodologyStyleSource::GetObjectTypeColorLaneHead(std::uint8_t type) const
{
  return methodology_.GetObjectTypeColorLaneHead(type);
}

std::int32_t kMethodologyStyleSource::GetObjectTypeBorderColor(std::uint8_t type) const
{
  return methodology_.GetObjectTypeBorderColor(type);
}

std::int32_t kMethodologyStyleSource::GetObjectLineColor(std::uint8_t type) const
{
  return methodology_.GetObjectLineColor(type);
}

bool kMethodologyStyleSource::GetObjectTypeNameAutobreak(std::uint8_t type) const
{
  return methodology_.GetObjectTypeNameAutobreak(type);
}

bool kMethodologyStyleSource::GetObjectTypeDrawShadow(std::uint8_t type) const
{
  return methodology_.GetObjectTypeDrawShadow(type);
}

bool kMethodologyStyleSource::GetObjectTypeDraw3D(std::uint8_t type) const
{
  return methodology_.GetObjectTypeDraw3D(type);
}

bool kMethodologyStyleSource::IsSwimlaneType(std::uint8_t type) const
{
  // Replaces the base class's own code set with the methodology's, as do the three tests below.
  return kClassMethodology::IsSwimlaneType(type);
}

bool kMethodologyStyleSource::IsHorizontalSwimlaneType(std::uint8_t type) const
{
  return kClassMethodology::IsHorizontalSwimlaneType(type);
}

bool kMethodologyStyleSource::IsVerticalSwimlaneType(std::uint8_t type) const
{
  return kClassMethodology::IsVerticalSwimlaneType(type);
}

bool kMethodologyStyleSource::IsOutsideCaptionType(std::uint8_t type) const
{
  return kClassMethodology::IsOutsideCaptionType(type);
}

// Takes a connector type, not an object type. Both are plain bytes, so the compiler does not catch
// a mix-up.
bool kMethodologyStyleSource::GetConnectorTypeArrowOrigin(std::uint8_t connectorType) const
{
  return methodology_.GetConnectorTypeArrowOrigin(connectorType);
}

bool kMethodologyStyleSource::GetConnectorTypeArrowDestiny(std::uint8_t connectorType) const
{
  return methodology_.GetConnectorTypeArrowDestiny(connectorType);
}

// The origin comes first; swapped arguments would compile just as well.
std::int32_t kMethodologyStyleSource::GetConnectorLineColor(std::uint8_t originType, std::uint8_t destinyType) const
{
  return methodology_.GetConnectorLineColor(originType, destinyType);
}
