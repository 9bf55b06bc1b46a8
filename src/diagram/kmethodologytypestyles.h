/*
 * Declares an adapter that answers only the object type interface, without connector questions,
 * from a methodology it refers to but does not own.
 */
#pragma once
#include "kobjecttypestylesource.h"

// Only a reference is held, so the full definition is needed just in the source file.
class kClassMethodology;

// The methodology in memory answering the drawing's type questions.
class kMethodologyTypeStyles : public kObjectTypeStyleSource {
 public:
  // The methodology passed in must outlive this object.
  explicit kMethodologyTypeStyles(const kClassMethodology &methodology) : methodology_(methodology) {}

  QString GetObjectTypeName(std::uint8_t type, bool singleLine) const override;
  QPoint GetObjectTypeSize(std::uint8_t type) const override;
  std::int32_t GetObjectTypeColor(std::uint8_t type) const override;
  std::int32_t GetObjectTypeColorLaneHead(std::uint8_t type) const override;
  std::int32_t GetObjectTypeBorderColor(std::uint8_t type) const override;
  std::int32_t GetObjectLineColor(std::uint8_t type) const override;
  bool GetObjectTypeNameAutobreak(std::uint8_t type) const override;
  bool GetObjectTypeDrawShadow(std::uint8_t type) const override;
  bool GetObjectTypeDraw3D(std::uint8_t type) const override;

 private:
  const kClassMethodology &methodology_;
};
