#pragma once
#include "kzorv_functions.h"
#include <QString>
#include <cstdint>

#include "currency.h"

class comTObj;
class kAdoQuery;
class kObjectTypeStyleSource;
class QVariant;

// The style of one object occurrence as its dbObjectOcc row stores it.
// Missing values read as -1 (colours, line, codes) and 0 (sizes), which the
// completion replaces by the type's defaults.
struct kZorvObjOccFormat {
  std::int32_t Color = -1;
  std::int32_t ColorLaneHead = -1;
  std::uint8_t BorderLine = 255;
  std::int32_t BorderSize = 0;
  std::int32_t BorderColor = -1;
  std::int32_t BorderStyle = -1;
  bool Shadow = true;
  bool Fuzzy = true;
  QString FontName;
  std::int32_t FontSize = 0;
  std::int32_t FontColor = -1;
  std::int32_t FontStyle = -1;
  bool Bold = true;
  bool Italic = false;
};

// The stored style codes are EncodeBorderStyle/DecodeBorderStyle and
// EncodeFontStyle/DecodeFontStyle of the methodology unit.

// The ten style columns, each with the prefix, joined by "," without blanks.
QString NotationOccFormatColumns(const QString &prefix);
// The SET list of the element's style. The font name is a quoted SQL
// literal (an apostrophe doubled).
QString NotationOccFormatUpdateSet(const comTObj &object);
// Reads the ten columns of the query's current row.
bool NotationReadOccFormat(kZorvObjOccFormat &format, const kAdoQuery &query);
// Where the ten columns stand in an open query's rows, found once for all
// its rows; false when one is missing.
struct kOccFormatColumns {
  int at[10] = {};
};
bool NotationFindOccFormatColumns(const kAdoQuery &query, kOccFormatColumns &columns);
// Reads the current row at the columns found.
void NotationReadOccFormatAt(kZorvObjOccFormat &format, const kAdoQuery &query, const kOccFormatColumns &columns);
// Reads one of the ten columns (0-9, in NotationOccFormatColumns' order)
// from its value.
void NotationReadOccFormatValue(kZorvObjOccFormat &format, int column, const QVariant &value);
// Replaces missing values by the type's defaults; a stored font name is kept
// even when that face is not installed here.
bool NotationCompleteOccFormat(kZorvObjOccFormat &format, const kObjectTypeStyleSource &methodology,
                               std::uint8_t objType, std::uint8_t occType);
bool NotationApplyOccFormat(const kZorvObjOccFormat &format, comTObj &object);

// One numeric column of an object definition; 0 unless exactly one row
// matches, the column is not a dbObject column, or the query fails.
Currency ReadObjectCurrency(kAdoQuery &query, const QString &objectId, const QString &column);
