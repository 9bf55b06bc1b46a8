/*
 * Answers object type questions by forwarding each to the methodology object, with nothing cached.
 * The swimlane and outside-caption tests are not overridden here, so they run on the fixed code
 * sets of kObjectTypeStyleSource.
 */
#include "kmethodologytypestyles.h"

#include "kclassmethodology.h"

// singleLine goes through unchanged; any folding of line breaks is left to the methodology.
QString kMethodologyTypeStyles::GetObjectTypeName(std::uint8_t type, bool singleLine) const
{
  return methodology_.GetObjectTypeName(type, singleLine);
}

QPoint kMethodologyTypeStyles::GetObjectTypeSize(std::uint8_t type) const
{
  // Width travels as x and height as y, because the interface returns a QPoint.
  const QSize s = methodology_.GetObjectTypeSize(type);
  return QPoint(s.width(), s.height());
}

std::int32_t kMethodologyTypeStyles::GetObjectTypeColor(std::uint8_t type) const
{
  return methodology_.GetObjectTypeColor(type);
}

std::int32_t kMethodologyTypeStyles::GetObjectTypeColorLaneHead(std::uint8_t type) const
{
  return methodology_.GetObjectTypeColorLaneHead(type);
}

std::int32_t kMethodologyTypeStyles::GetObjectTypeBorderColor(std::uint8_t type) const
{
  return methodology_.GetObjectTypeBorderColor(type);
}

std::int32_t kMethodologyTypeStyles::GetObjectLineColor(std::uint8_t type) const
{
  return methodology_.GetObjectLineColor(type);
}

bool kMethodologyTypeStyles::GetObjectTypeNameAutobreak(std::uint8_t type) const
{
  return methodology_.GetObjectTypeNameAutobreak(type);
}

bool kMethodologyTypeStyles::GetObjectTypeDrawShadow(std::uint8_t type) const
{
  return methodology_.GetObjectTypeDrawShadow(type);
}

bool kMethodologyTypeStyles::GetObjectTypeDraw3D(std::uint8_t type) const
{
  return methodology_.GetObjectTypeDraw3D(type);
}
