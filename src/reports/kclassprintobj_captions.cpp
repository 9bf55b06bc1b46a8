// The texts of a printable object: caption lines of every kind, the free
// text and the title block.
#include <algorithm>

#include "kclassmethodology.h"
#include "kclassprintobj.h"
#include "kzorv_methodology_frames.h"
#include "kzorv_methodology_outlines.h"
#include "printscale_p.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"
#include "reportcolors_p.h"

namespace {

using reportcolors::kGrey;
using reportcolors::kWhite;

enum { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

// Titles of these types are written turned, like horizontal lanes, but use their full width as the
// band for the lines.
bool IsVerticalTitle(std::uint8_t t) { return t == 84 || t == 85; }
bool IsHorizontalTitle(std::uint8_t t) { return t == 82 || t == 83; }

}  // namespace

// Leaves the caption font on the canvas. Measuring uses the canvas font, so this has to run before
// any line is wrapped or placed.
void kClassPrintObj::SetFontFace()
{
  ZFont &f = Canvas->Font;
  f.Name = FontName;
  f.Color = Monochrome ? kGrey : FontColor;
  FontSetBoldItalic(&f, FontBold, FontItalic);
  // Zoom is cut to a whole percentage here: 87.5 counts as 87.
  FontSetZoomedHeight(&f, FontSize, int(Zoom));
}

void kClassPrintObj::CaptionFontPrepare()
{
  Canvas->Brush.Style = bsClear;
  SetFontFace();
}

void kClassPrintObj::AddLine(const QString &line)
{
  // Lines beyond the capacity of 200 are dropped silently.
  if (LineCount >= kLineCapacity)
    return;
  // Lines grows but is not shrunk for a shorter text, so entries from LineCount on are leftovers;
  // loops must stop at LineCount, not at the size of the vector.
  if (int(Lines.size()) <= LineCount)
    Lines.resize(LineCount + 1);
  Lines[LineCount++] = line;
}

// Chooses the text by type and splits it into Lines. The font must already be set and PrepareDraw
// must have run when wrapping, because the limit comes from the pixel box.
void kClassPrintObj::CaptionPrepare(bool wrap)
{
  QString text;
  if (OccType == 80) {
    const QString typeName = methodology_ ? methodology_->GetObjectTypeName(80, false)
                                          : kClassMethodology::GetBuiltInObjectTypeName(80);
    text = CaptionJoinWithColon(typeName, Name, Description);
  } else if (OccType == 81) {
    text = CaptionJoinWithLineBreak(Name, Description);
  } else {
    text = Name;
  }
  LineCount = 0;
  // Turned text runs along the height of the shape, so the height limits its lines: 300 pixels
  // less 14 for the two letters leave 286.
  const bool alongHeight = IsHorizontalLane() || IsVerticalTitle(OccType);
  // Across the shape, bars, arrow heads and notches narrow the room as in the model window.
  const int xx = Canvas->TextWidth(QStringLiteral("xx"));
  const int limit = alongHeight ? PixelHeight - xx : CaptionPlacer().WrapLimit(PixelWidth - xx);
  auto add = [&](const QString &piece) {
    if (!wrap)
      AddLine(piece);
    else
      LineWrap(piece, limit);
  };
  // Stops one line short of the capacity, which leaves room for the closing line that LineWrap
  // adds.
  printscale::ForEachCaptionPiece(text, false, add, [this] { return LineCount < kLineCapacity - 1; });
}

// Words are added to a line while it stays narrower than the limit; a word
// wider than the limit stands alone on its line.
void kClassPrintObj::LineWrap(const QString &piece, int limit)
{
  if (Canvas->TextWidth(piece) <= limit) {
    AddLine(piece);
    return;
  }
  QString rest = piece;
  QString current, fitted;
  // At most one line is added per turn, so the loop ends with a slot free for the last line. Words
  // still waiting when the capacity is reached are lost.
  while (LineCount < kLineCapacity - 1 && !rest.isEmpty()) {
    const QString word = StrTakeWord(rest, true);
    if (!current.isEmpty())
      current += QLatin1Char(' ');
    current += word;
    // With a limit of 100, words 40 wide and blanks of 5, two words make 85 and are kept. The
    // third would make 130, so the pair becomes a line and the third word starts the next.
    if (Canvas->TextWidth(current) < limit) {
      fitted = current;
    } else {
      // Nothing is fitted yet when the very first word is too wide; the test avoids an empty line
      // before it.
      if (!fitted.isEmpty())
        AddLine(fitted);
      current = word;
      fitted = word;
    }
  }
  // The loop only writes a line when the next word overflows it, so the last one is still pending
  // here.
  AddLine(fitted);
}

// Built anew on each call because it takes in the current pixel box and the current font width; a
// kept one would go stale after either changes.
NotationCaptionPlacer kClassPrintObj::CaptionPlacer() const
{
  return NotationCaptionPlacer(OccType, PixelLeft, PixelTop, PixelWidth, PixelHeight,
                               Canvas->TextWidth(QStringLiteral("xx")));
}

// Measures with the font now on the canvas, so the sum holds only until the font changes. No lines
// give 0.
int kClassPrintObj::TotalLineHeight()
{
  int sum = 0;
  for (int i = 0; i < LineCount; ++i)
    sum += Canvas->TextHeight(Lines[i]);
  return sum;
}

void kClassPrintObj::DrawCaption()
{
  const std::uint8_t t = OccType;
  if (kClassMethodology::IsOutsideCaptionType(t)) {
    // An object whose name is merely its type name gets no outside caption; case and blanks are
    // evened out before comparing.
    if (StrToUpper(StrNormalizeBlanks(Name)) != StrToUpper(StrNormalizeBlanks(TypeName)))
      DrawOutsideCaption(NamePosition, true);
    return;
  }
  if (IsHorizontalLane() || IsVerticalTitle(t))
    DrawHorzLaneCaption();
  else if (IsVerticalLane() || IsHorizontalTitle(t))
    DrawVertLaneCaption();
  else
    DrawObjCaption(kAlignCentre, true);
}

// With prepare false the lines already in Lines are drawn as they stand, which lets the caller
// decide on wrapping.
void kClassPrintObj::DrawObjCaption(int alignment, bool prepare)
{
  if (prepare) {
    CaptionFontPrepare();
    CaptionPrepare(true);
  }
  Canvas->Brush.Style = bsClear;
  const NotationCaptionPlacer place = CaptionPlacer();
  int y0;
  // This type ignores the requested alignment: its text starts at the left, about 5 percent of the
  // height below the top.
  if (OccType == 142) {
    alignment = kAlignLeft;
    y0 = PixelTop + printscale::TruncClamped(0.05L * PixelHeight);
  } else {
    y0 = place.BlockTop(TotalLineHeight());
  }
  const int mX = Canvas->TextWidth(QStringLiteral("X"));
  for (int i = 0; i < LineCount; ++i) {
    const QString &line = Lines[i];
    const int w = Canvas->TextWidth(line);
    int x = place.CentredLeft(w);
    if (alignment == kAlignRight)
      x = place.Area().Right - mX - w;
    else if (alignment == kAlignLeft)
      x = place.Area().Left + mX;
    // Multiplying the index by the line height suits lines of one font. The title block mixes two
    // sizes and therefore adds up its heights in DrawTextTitle.
    PutText(x, y0 + i * Canvas->TextHeight(line), line);
  }
}

void kClassPrintObj::DrawOutsideCaption(int position, bool prepare)
{
  if (prepare) {
    CaptionFontPrepare();
    // Wrapping is up to the methodology; without one the caption is not wrapped.
    CaptionPrepare(methodology_ && methodology_->GetObjectTypeNameAutobreak(OccType));
  }
  const int total = TotalLineHeight();
  // The widest line sets the block's width for the side positions, where shorter lines are centred
  // within it.
  int widest = 0;
  for (int i = 0; i < LineCount; ++i)
    widest = std::max(widest, Canvas->TextWidth(Lines[i]));
  Canvas->Brush.Style = bsClear;
  for (int k = 0; k < LineCount; ++k) {
    const QString &line = Lines[k];
    const int w = Canvas->TextWidth(line);
    const int lh = k * Canvas->TextHeight(line);
    int x, y;
    switch (position) {
      case 0:
        // Left of the shape, with a gap of a tenth of its width. For a width of 100 and a widest
        // line of 60, the block starts about 70 pixels left of the shape and ends 10 before it; a
        // line of 40 is indented by 10.
        x = PixelLeft - printscale::TruncClamped(0.1L * PixelWidth + widest) + (widest - w) / 2;
        y = PixelTop + (PixelHeight - total) / 2 + lh;
        break;
      case 1:
        x = PixelLeft + printscale::TruncClamped(1.1L * PixelWidth) + (widest - w) / 2;
        y = PixelTop + (PixelHeight - total) / 2 + lh;
        break;
      case 2:
        x = PixelLeft + (PixelWidth - w) / 2;
        // The whole block is lifted above the shape, leaving a gap of about 5 percent of its
        // height.
        y = PixelTop - printscale::TruncClamped(0.05L * PixelHeight + total) + lh;
        break;
      // Any other position value places the caption below the shape.
      default:
        x = PixelLeft + (PixelWidth - w) / 2;
        y = PixelTop + printscale::TruncClamped(1.05L * PixelHeight) + lh;
        break;
    }
    PutText(x, y, line);
  }
}

void kClassPrintObj::DrawHorzLaneCaption()
{
  SetFontFace();
  CaptionPrepare(true);
  const int band = IsVerticalTitle(OccType) ? PixelWidth : ScaleValue(SizeLane);
  Canvas->Brush.Style = bsClear;
  // Turned lines stack from left to right. A block thicker than the band starts at the left edge
  // and runs over on the right only.
  const int x0 = PixelLeft + std::max(0, (band - TotalLineHeight()) / 2);
  for (int i = 0; i < LineCount; ++i) {
    const QString &line = Lines[i];
    const int x = x0 + i * Canvas->TextHeight(line);
    // The text climbs from y, so y is its lower end: in a height of 300 a text of 100 starts 200
    // below the top and ends at 100, which centres it.
    const int y = PixelTop + (Canvas->TextWidth(line) + PixelHeight) / 2;
    CanvasTextOutTurned(Canvas, x, y, line);
    // Turned a quarter to the left: upward from (x, y).
    const int w = std::max(1, Canvas->TextWidth(line));
    TextReach |= QRect(x, y - w, std::max(1, Canvas->TextHeight(line)), w);
  }
}

void kClassPrintObj::DrawVertLaneCaption()
{
  SetFontFace();
  CaptionPrepare(true);
  // The mirror case of the turned caption: titles use their full height as the band, lanes only
  // the head.
  const int band = IsHorizontalTitle(OccType) ? PixelHeight : ScaleValue(SizeLane);
  Canvas->Brush.Style = bsClear;
  const int y0 = PixelTop + std::max(0, (band - TotalLineHeight()) / 2);
  for (int i = 0; i < LineCount; ++i) {
    const QString &line = Lines[i];
    PutText(PixelLeft + (PixelWidth - Canvas->TextWidth(line)) / 2, y0 + i * Canvas->TextHeight(line), line);
  }
}

void kClassPrintObj::DrawObjText()
{
  const std::int32_t pen = Monochrome ? kGrey : BorderColor;
  const std::int32_t fill = Monochrome ? kWhite : Color;
  PrepareDraw();
  DrawShadow();
  // Set again because DrawShadow may have left a silver pen and brush.
  CanvasSetScaledPen(Canvas, CalcPenWidth(), pmCopy, BorderLine, pen, ScaledPenArg());
  CanvasSetBrush(Canvas, bsSolid, fill);
  DrawFrameOnCanvas(false);
  if (Identifier != QStringLiteral("xxZORVxx") && !Identifier.isEmpty())
    DrawIdentifier();
  // Has to follow DrawIdentifier, which leaves its own bold Verdana on the canvas.
  CaptionFontPrepare();
  CaptionPrepare(false);
  // The lines were prepared unwrapped just above; preparing here again would wrap them to the
  // shape.
  DrawObjCaption(kAlignLeft, false);
}

// Sizes the box from its text. SizeX and SizeY are overwritten in model units, and PrepareDraw
// must come after that because it derives the outline and pixel box from them.
void kClassPrintObj::DrawObjTitle()
{
  const int p = CalcPenWidth();
  const int zoom = int(Zoom);
  CaptionFontPrepare();
  CaptionPrepare(false);
  const std::int32_t fill = Monochrome ? kWhite : Color;
  int widest = 0, height = 0;
  if (LineCount > 0) {
    NotationSetScaledFontSize(Canvas, 21, zoom);
    widest = Canvas->TextWidth(Lines[0] + QStringLiteral("XXX"));
    height = Canvas->TextHeight(Lines[0]);
    NotationSetScaledFontSize(Canvas, 16, zoom);
    // The first line's height counts twice, once per font size. The surplus small line becomes
    // space that DrawTextTitle splits above and below the text.
    for (int i = 0; i < LineCount; ++i) {
      if (i > 0)
        widest = std::max(widest, Canvas->TextWidth(Lines[i] + QStringLiteral("XXX")));
      height += Canvas->TextHeight(Lines[i]);
    }
  }
  const long double scale = static_cast<long double>(Zoom) * DeviceFactor;
  // Guards the divisions below; with a scale of zero the stored size stays.
  if (scale > 0) {
    // At Zoom 100 and factor 2 a MinWidth of 300 is 600 pixels. Text 500 wide keeps SizeX at 300,
    // text 800 wide makes it 400.
    if (widest < printscale::TruncClamped(MinWidth * scale / 100.0L))
      SizeX = MinWidth;
    else
      SizeX = printscale::TruncClamped(widest * 100.0L / scale);
    SizeY = printscale::TruncClamped(height * 100.0L / scale);
  }
  PrepareDraw();
  // Replaces the occurrence's border style that PrepareDraw has set: the title frame is always
  // solid and dark grey.
  CanvasSetScaledPen(Canvas, p, pmCopy, psSolid, 0x404040, ScaledPenArg());
  CanvasSetBrush(Canvas, bsSolid, fill);
  DrawFrameOnCanvas(false);
  DrawTextTitle(kAlignLeft);
}

void kClassPrintObj::DrawTextTitle(int alignment)
{
  if (LineCount == 0)
    return;
  const int zoom = int(Zoom);
  NotationSetScaledFontSize(Canvas, 21, zoom);
  const int h0 = Canvas->TextHeight(Lines[0]);
  // Measured in the large font, so the side margin is the same for the heading and the smaller
  // lines.
  const int mX = Canvas->TextWidth(QStringLiteral("X"));
  NotationSetScaledFontSize(Canvas, 16, zoom);
  int total = h0;
  for (int i = 1; i < LineCount; ++i)
    total += Canvas->TextHeight(Lines[i]);
  Canvas->Brush.Style = bsClear;
  int y = PixelTop + std::max(0, (PixelHeight - total) / 2);
  int x = PixelLeft + mX;
  for (int i = 0; i < LineCount; ++i) {
    // The font is switched before measuring, since both width and height of the line depend on it.
    NotationSetScaledFontSize(Canvas, i == 0 ? 21 : 16, zoom);
    const QString &line = Lines[i];
    const int w = Canvas->TextWidth(line);
    if (alignment == kAlignCentre)
      x = PixelLeft + (PixelWidth - w) / 2;
    else if (alignment == kAlignRight)
      x = PixelLeft + PixelWidth - mX - w;
    PutText(x, y, line);
    y += Canvas->TextHeight(line);
  }
}
