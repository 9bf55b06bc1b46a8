#pragma once
#include <QString>
#include <cstdint>

class TfrmModel;

// The object format copied by the format painter, pasted onto a selection.
struct kZorvObjectFormat {
  bool IsLane = false;
  int MetaWidth = 0, MetaHeight = 0, MetaLane = 0;
  std::int32_t Color = 0, HeadColor = 0;
  int BorderLine = 0, BorderSize = 0;
  std::int32_t BorderColor = 0;
  bool BorderShadow = true, BorderFuzzy = true;
  QString FontName;
  int FontSize = 0;
  std::int32_t FontColor = 0;
  bool FontBold = true, FontItalic = false;
  bool Copied = false;
  bool UseStandardFormat = true;
};

// Applies the chosen parts of the copied format to the selected objects of
// the window as one undo step; false when nothing changed.
bool PasteObjectFormat(TfrmModel *window, const kZorvObjectFormat &format, bool size, bool colour, bool border,
                       bool font);
