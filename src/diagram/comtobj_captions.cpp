// The texts an object element draws with its shape.
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <typeindex>
#include <vector>

#include "diagramdraw_p.h"
#include "comtobj.h"
#include "kepttext.h"
#include "kobjecttypestylesource.h"
#include "kzorv_methodology_outlines.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_text.h"
#include "zodov_constants.h"

namespace {

using diagramdraw::F;

// Counts the lines painted from kept glyphs. The upright and the turned path both add to it, while
// a line that falls back to plain text output does not. All elements share it.
long keptLinesDrawn = 0;

// A prepared line's glyphs for the canvas's device, shaped when missing.
template <class Shaped>
const KeptGlyphs &ShapedOn(std::shared_ptr<const Shaped> &slot, ZPainterCanvas &canvas, const QString &text)
{
  if (!slot || !KeptGlyphsFit(*slot, canvas)) {
    // A new object is made instead of reshaping the old one: the slot points to const glyphs that
    // another holder may share, and those must stay as they were.
    auto made = std::make_shared<Shaped>();
    ShapeKeptGlyphs(*made, canvas, text);
    slot = std::move(made);
  }
  return *slot;
}

}  // namespace

long CaptionLinesDrawnFromKeptGlyphs() { return keptLinesDrawn; }

// Kept with a prepared line.
struct comTObj::ShapedLine : KeptGlyphs {};

// titleWidth is separate from title because the title's frame is measured with "XXXX" appended to
// each line, while drawing uses the bare line.
struct comTObj::KeptTexts {
  KeptTextLine x, xx, identifier, right, titleX;
  std::vector<KeptTextLine> title, titleWidth;
};

// Made on first use, so an element that draws none of these texts carries only a null pointer.
comTObj::KeptTexts &comTObj::Kept()
{
  if (!keptTexts_)
    keptTexts_ = std::make_shared<KeptTexts>();
  return *keptTexts_;
}

// Has to run before FCaptionPrepare, whose key takes font name, height and style from the canvas.
// The canvas keeps the new font afterwards, so callers that need the old one save it first.
void comTObj::FCaptionFontPrepare()
{
  ZFont &f = cCanvas->Font;
  f.Name = cFontName;
  f.Color = SelectionOr(cFontColor);
  FontSetBoldItalic(&f, cFontBold, cFontItalic);
  FontSetZoomedHeight(&f, cFontSize, FGetcScale());
}

// Fills lines_ and lineCount_ from the caption text, at most 200 lines. Blank lines are dropped:
// "A", two line breaks and "B" give two lines. With wrap set, each remaining line is broken
// further to fit the element; otherwise it is kept whole.
void comTObj::FCaptionPrepare(bool wrap)
{
  const kObjectTypeStyleSource &m = diagramdraw::TypesOrUnloaded(methodology_);
  QString text;
  if (cObjOccType == 80)
    text = CaptionJoinWithColon(m.GetObjectTypeName(cObjectType, false), cName, cDescription);
  else if (cObjOccType == 81)
    text = CaptionJoinWithLineBreak(cName, cDescription);
  else
    text = cName;
  // The lines of the last preparation stay valid while nothing they depend
  // on has changed; measuring text is the dear part of a paint.
  CaptionKey key{text, wrap, Width, Height, cObjOccType, cCanvas, cCanvas->Font.Name, cCanvas->Font.Height,
                 cCanvas->Font.Style};
  if (captionKey_ && key == *captionKey_)
    return;
  if (captionKey_)
    *captionKey_ = std::move(key);
  else
    captionKey_ = std::make_unique<CaptionKey>(std::move(key));
  lines_.clear();
  lineCount_ = 0;
  // FDrawHorzLaneCaption turns its text by 90 degrees, so for these types the element's height
  // limits a line, not its width.
  const bool vertical = m.IsHorizontalSwimlaneType(cObjOccType) || cObjOccType == 84 || cObjOccType == 85;
  auto add = [&](const QString &line) {
    if (line.isEmpty())
      return;
    if (!wrap) {
      if (lineCount_ < kCaptionLineCapacity)
        AddLine(lineCount_, line);
    } else if (vertical) {
      FLineWrapVert(line, lineCount_);
    } else {
      FLineWrap(line, lineCount_);
    }
  };
  qsizetype from = 0;
  while (lineCount_ < kCaptionLineCapacity - 1) {
    const qsizetype at = text.indexOf(LineBreak, from);
    if (at < 0) {
      add(StrTrim(text.mid(from)));
      return;
    }
    add(StrTrim(text.mid(from, at - from)));
    // The step of two skips the line break, which is taken to be two characters long.
    from = at + 2;
  }
  // The loop stops at 199 lines; the next line, unwrapped, is the 200th.
  while (lineCount_ < kCaptionLineCapacity && from < text.size()) {
    qsizetype at = text.indexOf(LineBreak, from);
    if (at < 0)
      at = text.size();
    const QString line = StrTrim(text.mid(from, at - from));
    from = at + 2;
    if (!line.isEmpty())
      AddLine(lineCount_, line);
  }
}

// With Width 200 and "xx" 16 wide the limit is 184; for types 5, 7 and 10 it is 160 - 16 = 144.
// The placer then has the last word on it.
void comTObj::FLineWrap(const QString &text, int &count)
{
  const int mXX = cCanvas->TextWidth(QStringLiteral("xx"));
  int limit = Width - mXX;
  if (cObjOccType == 5 || cObjOccType == 7 || cObjOccType == 10)
    limit = NotationClampCoord(NotationFracTruncPlus(0.8, Width, -mXX));
  // Where bars, arrow heads or notches leave less room than that, they decide.
  WrapInto(text, count, NotationCaptionPlacer(cObjOccType, Left, Top, Width, Height, mXX).WrapLimit(limit));
}

void comTObj::FLineWrapVert(const QString &text, int &count)
{
  WrapInto(text, count, Height - cCanvas->TextWidth(QStringLiteral("xx")));
}

// Breaks greedily at spaces. If "aa bb" fits but "aa bb cc" does not, "aa bb" becomes a line and
// "cc" starts the next one, which the final add writes. A single word wider than the limit is
// never split; it gets a line of its own.
void comTObj::WrapInto(const QString &text, int &count, int limit)
{
  auto add = [&](const QString &line) {
    if (count < kCaptionLineCapacity)
      AddLine(count, line);
  };
  if (cCanvas->TextWidth(text) <= limit) {
    add(text);
    return;
  }
  // The words are taken from a moving start rather than by copying the rest
  // of the text for each word, and the rest is measured by its first
  // characters: whole, both made a caption of thousands of characters cost
  // the square of its length. Only a start that shows nothing is measured
  // whole, as it always was.
  constexpr qsizetype kProbe = 64;
  qsizetype from = 0;
  auto restShows = [&] {
    if (cCanvas->TextWidth(text.mid(from, kProbe)) != 0)
      return true;
    return text.size() - from > kProbe && cCanvas->TextWidth(text.mid(from)) != 0;
  };
  QString candidate, fitted;
  // Stopping one short of the capacity leaves room for the final add. Text beyond the last line is
  // dropped.
  while (count < kCaptionLineCapacity - 1 && from < text.size() && restShows()) {
    const qsizetype space = text.indexOf(QLatin1Char(' '), from);
    const qsizetype end = space < 0 ? text.size() : space;
    const QString word = text.mid(from, end - from);
    from = space < 0 ? text.size() : space + 1;
    if (!candidate.isEmpty())
      candidate += QLatin1Char(' ');
    candidate += word;
    if (cCanvas->TextWidth(candidate) < limit) {
      fitted = candidate;
    } else {
      // fitted is empty here when the very first word is already too wide; without the test a
      // blank line would come before it.
      if (!fitted.isEmpty())
        add(fitted);
      candidate = word;
      fitted = word;
    }
  }
  add(fitted);
}

// With prepare false, the lines and the canvas font must already be in place from an earlier
// preparation.
void comTObj::FDrawObjCaption(int alignment, bool prepare)
{
  if (prepare) {
    FCaptionFontPrepare();
    FCaptionPrepare(true);
  }
  cCanvas->Brush.Style = bsClear;
  KeptTexts &kept = Kept();
  const int mX = kept.x.Width(cCanvas, QStringLiteral("X"));
  const NotationCaptionPlacer place(cObjOccType, Left, Top, Width, Height, kept.xx.Width(cCanvas, QStringLiteral("xx")));
  const NotationRect area = place.Area();
  int top;
  // This type ignores the requested alignment and starts 5 % below the top edge, so at Height 200
  // the first line is at Top + 10. The others get their block top from the placer, which needs the
  // summed line heights.
  if (cObjOccType == 142) {
    alignment = taLeftJustify;
    top = Top + F(0.05, Height);
  } else {
    int sum = 0;
    for (int i = 0; i < lineCount_; ++i)
      sum += LineHeight(i);
    top = place.BlockTop(sum);
  }
  for (int i = 0; i < lineCount_; ++i) {
    const int w = LineWidth(i);
    int x = place.CentredLeft(w);
    if (alignment == taLeftJustify)
      x = area.Left + mX;
    else if (alignment == taRightJustify)
      x = area.Right - mX - w;
    DrawCaptionLine(i, x, top + i * LineHeight(i));
  }
}

// Shared by drawing and by cOutsideCaptionRect, so that both agree on the place. When
// centredInBlock comes back true, lines are centred within the widest one, starting at blockLeft;
// when false, blockLeft is meaningless and callers centre each line on the element.
void comTObj::OutsideCaptionPlace(int position, int &top, int &blockLeft, bool &centredInBlock, int &widest)
{
  int sum = 0;
  widest = 0;
  for (int i = 0; i < lineCount_; ++i) {
    sum += LineHeight(i);
    widest = std::max(widest, LineWidth(i));
  }
  top = Top + (Height - sum) / 2;
  blockLeft = 0;
  centredInBlock = true;
  switch (position) {
    // With Width 100 and a widest line of 60, the block starts at Left - 70, leaving a gap of 10.
    // On the right it starts at Left + 110, the same gap.
    case eLeft: blockLeft = Left - widest - F(0.1, Width); break;
    case eRight: blockLeft = Left + F(1.1, Width); break;
    case eTop:
      top = Top - sum - F(0.05, Height);
      centredInBlock = false;
      break;
    // Any position other than left, right or top puts the caption below the element.
    default:
      top = Top + F(1.05, Height);
      centredInBlock = false;
      break;
  }
}

void comTObj::FDrawOutsideCaption(int position, bool prepare)
{
  if (prepare) {
    FCaptionFontPrepare();
    // Without a methodology the caption is not wrapped, and only its own line breaks count.
    const bool wrap = methodology_ && methodology_->GetObjectTypeNameAutobreak(cObjOccType);
    FCaptionPrepare(wrap);
  }
  int top = 0, blockLeft = 0, widest = 0;
  bool centredInBlock = true;
  OutsideCaptionPlace(position, top, blockLeft, centredInBlock, widest);
  cCanvas->Brush.Style = bsClear;
  for (int i = 0; i < lineCount_; ++i) {
    const int w = LineWidth(i);
    const int x = centredInBlock ? blockLeft + (widest - w) / 2 : Left + (Width - w) / 2;
    DrawCaptionLine(i, x, top + i * LineHeight(i));
  }
}

// The area the outside caption covers, found without drawing. It is empty when there is no canvas,
// when the caption belongs inside, or when the name still equals the default apart from case and
// blanks, as FSubdrawCaption draws nothing then.
QRect comTObj::cOutsideCaptionRect()
{
  if (!cCanvas || !IsOutsideCaption() ||
      StrToUpper(StrNormalizeBlanks(cName)) == StrToUpper(StrNormalizeBlanks(cDefaultName)))
    return {};
  // This is only a query, so the canvas font has to be put back before returning.
  const ZFont saved = cCanvas->Font;
  FCaptionFontPrepare();
  FCaptionPrepare(methodology_ && methodology_->GetObjectTypeNameAutobreak(cObjOccType));
  int top = 0, blockLeft = 0, widest = 0;
  bool centredInBlock = true;
  OutsideCaptionPlace(cNamePosition, top, blockLeft, centredInBlock, widest);
  QRect r;
  for (int i = 0; i < lineCount_; ++i) {
    const int w = LineWidth(i);
    const int x = centredInBlock ? blockLeft + (widest - w) / 2 : Left + (Width - w) / 2;
    // These positions repeat the formula in FDrawOutsideCaption and must change together with it.
    // The minimum of 1 keeps a line without extent from giving a null rectangle, which a union
    // ignores.
    r |= QRect(x, top + i * LineHeight(i), std::max(1, w), std::max(1, LineHeight(i)));
  }
  cCanvas->Font = saved;
  return r;
}

// Draws the lines reading upwards, so successive lines advance to the right in x instead of down
// in y.
void comTObj::FDrawHorzLaneCaption()
{
  const ZFont saved = cCanvas->Font;
  FCaptionFontPrepare();
  FCaptionPrepare(true);
  int sum = 0;
  for (int i = 0; i < lineCount_; ++i)
    sum += LineHeight(i);
  cCanvas->Brush.Style = bsClear;
  // When the lines together are wider than the element, the block starts at its edge instead of
  // before it.
  const int b = std::max(0, (Width - sum) / 2);
  // With virtualHeadDrawn_ set, the offset counts from 0 and not from the element's own position.
  // FDrawVertLaneCaption does the same in y.
  const int x = virtualHeadDrawn_ ? b : Left + b;
  for (int i = 0; i < lineCount_; ++i) {
    PreparedLine &l = lines_[std::size_t(i)];
    // ly is the lower end of the turned line. With Height 200 and a text 80 wide it is Top + 140,
    // and the text runs up to Top + 60, leaving 60 at both ends.
    const int lx = x + i * LineHeight(i), ly = Top + (LineWidth(i) + Height) / 2;
    ZPainterCanvas *pc = KeptGlyphsCanvasFor(cCanvas, l.text);
    if (!pc || !CaptionMetricsCurrent()) {
      CanvasTextOutTurned(cCanvas, lx, ly, l.text);
      continue;
    }
    // The glyphs do not depend on the turn: the painter turns them as it
    // turns the text it shapes.
    const KeptGlyphs &glyphs = ShapedOn(l.shaped, *pc, l.text);
    QPainter *p = pc->Painter();
    // Moving first and turning second makes the line turn about its own start. Save and restore
    // keep the turn from adding up over the lines and from reaching later drawing.
    p->save();
    p->translate(lx, ly);
    p->rotate(-90);
    DrawKeptGlyphs(glyphs, *pc, 0, 0);
    p->restore();
    ++keptLinesDrawn;
  }
  cCanvas->Font = saved;
}

void comTObj::FDrawVertLaneCaption()
{
  const ZFont saved = cCanvas->Font;
  FCaptionFontPrepare();
  FCaptionPrepare(true);
  int sum = 0;
  for (int i = 0; i < lineCount_; ++i)
    sum += LineHeight(i);
  cCanvas->Brush.Style = bsClear;
  const int b = std::max(0, (Height - sum) / 2);
  const int y = virtualHeadDrawn_ ? b : Top + b;
  for (int i = 0; i < lineCount_; ++i) {
    DrawCaptionLine(i, Left + (Width - LineWidth(i)) / 2, y + i * LineHeight(i));
  }
  cCanvas->Font = saved;
}

// The number ranges serve only an element without a methodology; otherwise the methodology alone
// decides.
bool comTObj::IsOutsideCaption() const
{
  const std::uint8_t t = cObjOccType;
  return methodology_ ? methodology_->IsOutsideCaptionType(t)
                      : ((t >= 90 && t <= 92) || (t >= 150 && t <= 156) || (t >= 160 && t <= 168) ||
                         (t >= 170 && t <= 189) || (t >= 205 && t <= 216));
}

// Chooses one way to draw the caption. The outside test comes first and ends the choice, so an
// outside type whose name is still the default shows no caption at all.
void comTObj::FSubdrawCaption()
{
  const std::uint8_t t = cObjOccType;
  const bool horizontal = methodology_ ? methodology_->IsHorizontalSwimlaneType(t)
                                       : (t == 145 || t == 146 || t == 200 || (t >= 239 && t <= 242));
  const bool vertical = methodology_ ? methodology_->IsVerticalSwimlaneType(t)
                                     : (t == 147 || t == 148 || t == 201 || (t >= 243 && t <= 246));
  if (IsOutsideCaption()) {
    if (StrToUpper(StrNormalizeBlanks(cName)) != StrToUpper(StrNormalizeBlanks(cDefaultName)))
      FDrawOutsideCaption(cNamePosition, true);
    return;
  }
  if (horizontal || t == 84 || t == 85)
    FDrawHorzLaneCaption();
  else if (vertical || t == 82 || t == 83)
    FDrawVertLaneCaption();
  else
    FDrawObjCaption(taCenter, true);
}

void comTObj::FSubdrawIdentifier()
{
  if (StrIsUnset(cIdentifier) || NotationIsPoolOrLaneType(cObjOccType))
    return;
  FDrawObjIdentifier();
}

void comTObj::FDrawObjIdentifier()
{
  ZFont &f = cCanvas->Font;
  f.Name = QStringLiteral("Verdana");
  FontSetBoldItalic(&f, true, false);
  f.Color = SelectionOr(0x000000);
  NotationSetFontSize10Scaled(&f, FGetcScale());
  cCanvas->Brush.Style = bsClear;
  // Raised by its own height, so that the identifier stands directly on the top edge.
  Kept().identifier.TextOut(cCanvas, Left, Top - cCanvas->TextHeight(cIdentifier), cIdentifier);
}

// Returns true only when a requested resize was carried out. The lines are prepared in either
// case, unwrapped, because here the text sets the frame and not the other way round.
bool comTObj::FFitTextFrame()
{
  if (!cCanvas)
    return false;
  FCaptionFontPrepare();
  FCaptionPrepare(false);
  if (!cFlagResizeObjText)
    return false;
  // Cleared at once, so one request leads to one fitting and later paints leave the frame alone.
  cFlagResizeObjText = false;
  const int savedHeight = cCanvas->Font.Height;
  // The frame is measured at the unzoomed font size, so that it does not depend on the current
  // zoom. The widths kept with the lines belong to the zoomed font, hence the direct measuring
  // below.
  cCanvas->Font.SetSize(cFontSize);
  int widest = 0, rest = 0, first = 0;
  for (int i = 0; i < lineCount_; ++i) {
    widest = std::max(widest, cCanvas->TextWidth(lines_[i].text));
    if (i == 0)
      first = cCanvas->TextHeight(lines_[i].text);
    else
      rest += cCanvas->TextHeight(lines_[i].text);
  }
  const int mX = cCanvas->TextWidth(QStringLiteral("X"));
  // Sizes go in steps of 16 with a floor of 128 by 64. If widest + mX is 50, the fraction gives
  // 60, and the floor makes the width 128.
  const int w = std::max(128, MathSnapToStep(F(1.2, widest + mX), 16));
  const int h = std::max(64, MathSnapToStep(F(3.8, first) + rest, 16));
  if (w != Width || h != Height)
    FDefineFrame(w, h, 112);
  cCanvas->Font.Height = savedHeight;
  return true;
}

void comTObj::FDrawObjText()
{
  // Comes first because it may redefine the frame that the shadow, border and caption are then
  // drawn with.
  FFitTextFrame();
  FSubdrawShadow();
  CanvasSetScaledPen(cCanvas, FCalcPenWidth_Border(), pmCopy, cBorderLine, SelectionOr(cBorderColor), FGetcScale());
  CanvasSetBrush(cCanvas, bsSolid, cSelected ? 0xE6E6E6 : cColor);
  FDrawFrameOnCanvas2018(Left, Top, cBorderFuzzy ? eShapeDrawFuzzy : eShapeDrawFrame);
  if (!StrIsUnset(cIdentifier))
    FDrawObjIdentifier();
  // Prepares again with wrapping, since the fitting left unwrapped lines.
  FDrawObjCaption(taLeftJustify, true);
}

// Sizes the frame to the text, then draws frame and text. The first line is set in size 21 and the
// others in 16, so each has to be measured in its own size; the four extra X leave room beside the
// text.
void comTObj::FDrawObjTitle()
{
  const int b = FCalcBorderSize();
  const int zoom = FGetcScale();
  FCaptionFontPrepare();
  FCaptionPrepare(false);
  int widest = cModObjMaxRight;
  int height = 0;
  std::vector<KeptTextLine> &kept = Kept().titleWidth;
  kept.resize(std::size_t(lineCount_));
  if (lineCount_ > 0) {
    NotationSetScaledFontSize(cCanvas, 21, zoom);
    widest = std::max(widest, kept[0].Width(cCanvas, lines_[0].text + QStringLiteral("XXXX")));
    height += cCanvas->TextHeight(lines_[0].text);
    NotationSetScaledFontSize(cCanvas, 16, zoom);
    for (int i = 0; i < lineCount_; ++i) {
      if (i > 0)
        widest = std::max(widest, kept[std::size_t(i)].Width(cCanvas, lines_[i].text + QStringLiteral("XXXX")));
      height += cCanvas->TextHeight(lines_[i].text);
    }
  }
  // Takes the zoom back out: 300 at zoom 150 becomes 200. The zoom is a divisor here and must not
  // be zero.
  const int w = widest * 100 / zoom;
  const int h = height * 100 / zoom;
  if (w != Width || h != Height)
    FDefineFrame(w, h, 112);
  CanvasSetScaledPen(cCanvas, b, pmCopy, psSolid, 0x404040, zoom);
  CanvasSetBrush(cCanvas, bsSolid, cColor);
  FDrawFrameOnCanvas2018(Left, Top, eShapeDrawFuzzy);
  FDrawTextTitle(taLeftJustify);
}

// Uses the lines of the last preparation and does not prepare any itself.
void comTObj::FDrawTextTitle(int alignment)
{
  const int zoom = FGetcScale();
  if (lineCount_ == 0)
    return;
  KeptTexts &kept = Kept();
  kept.title.resize(std::size_t(lineCount_));
  NotationSetScaledFontSize(cCanvas, 21, zoom);
  const int h0 = cCanvas->TextHeight(lines_[0].text);
  // Measured in the larger size and used for all lines, so that the smaller ones start at the same
  // indent as the first.
  const int mX = kept.titleX.Width(cCanvas, QStringLiteral("X"));
  NotationSetScaledFontSize(cCanvas, 16, zoom);
  int sum = h0;
  for (int i = 1; i < lineCount_; ++i)
    sum += cCanvas->TextHeight(lines_[i].text);
  // A block taller than the element starts at its top edge and runs over at the bottom only.
  int y = std::max<int>(Top, Top + (Height - sum) / 2);
  cCanvas->Brush.Style = bsClear;
  for (int i = 0; i < lineCount_; ++i) {
    NotationSetScaledFontSize(cCanvas, i == 0 ? 21 : 16, zoom);
    const QString &line = lines_[i].text;
    KeptTextLine &text = kept.title[std::size_t(i)];
    const int w = text.Width(cCanvas, line);
    int x = Left + (Width - w) / 2;
    if (alignment == taLeftJustify)
      x = Left + mX;
    else if (alignment == taRightJustify)
      x = Left + Width - mX - w;
    text.TextOut(cCanvas, x, y, line);
    y += cCanvas->TextHeight(line);
  }
}

// Writes the prepared rows back into cName, which turns the automatic breaks into fixed ones.
// Blank rows do not survive, because the preparation drops them.
void comTObj::cNameAutoBreak()
{
  if (!cCanvas)
    return;
  ZFont &f = cCanvas->Font;
  f.Name = cFontName;
  f.Color = SelectionOr(cFontColor);
  FontSetZoomedHeight(&f, cFontSize, FGetcScale());
  const std::uint8_t t = cObjOccType;
  FCaptionPrepare(!(t == 80 || t == 140 || t == 142 || t == 143 || t == 144));
  QStringList parts;
  for (int i = 0; i < lineCount_; ++i)
    parts << lines_[i].text;
  cName = parts.join(LineBreak);
}

// Gives the rows as last prepared, with a line break after each, the last one included.
QString comTObj::cGetCaptionPrintedRows() const
{
  QString out;
  for (int i = 0; i < lineCount_; ++i)
    out += lines_[i].text + LineBreak;
  return out;
}

void comTObj::cDrawTextOnRight(const QString &text, std::int32_t color)
{
  if (!cCanvas)
    return;
  ZFont &f = cCanvas->Font;
  f.Name = cFontName;
  f.Color = color;
  FontSetBoldItalic(&f, cFontBold, cFontItalic);
  NotationSetFontSize10Scaled(&f, FGetcScale());
  cCanvas->Brush.Style = bsClear;
  KeptTextLine &right = Kept().right;
  // The text ends at the element's right edge and stands on its top edge.
  right.TextOut(cCanvas, Left + Width - right.Width(cCanvas, text), Top - cCanvas->TextHeight(text), text);
}

void comTObj::cDrawBullet(std::int32_t color)
{
  if (!cCanvas)
    return;
  // A quarter of the scaled 80, but at least 6: where the scaled value is 80, the bullet is 20
  // across. It then starts 5 to the right of the element and 10 above its top edge, so that edge
  // passes through its middle.
  const int d = std::max(6, F(0.25, FScaleValue(80)));
  CanvasSetPenAndBrush(cCanvas, 1, pmCopy, psSolid, 0x000000, bsSolid, color);
  const int x = NotationClampCoord(NotationFracTruncPlus(0.25, d, static_cast<std::int64_t>(Left) + Width));
  const int y = NotationClampCoord(NotationFracTruncPlus(-0.5, d, Top));
  cCanvas->Ellipse(x, y, x + d, y + d);
}

// True while the canvas still has the font of the last preparation. Colour is left out, as it
// changes no measure. Sizes and glyphs kept with the lines may be used only when this holds.
bool comTObj::CaptionMetricsCurrent() const
{
  const ZFont &f = cCanvas->Font;
  return captionKey_ && captionKey_->canvas == cCanvas && captionKey_->fontName == f.Name &&
         captionKey_->fontHeight == f.Height && captionKey_->fontStyle == f.Style;
}

// Measured on first request and then kept. In any other font the width is measured afresh and not
// stored, so that sizes of different fonts never mix. LineHeight works the same way.
int comTObj::LineWidth(int i)
{
  if (!CaptionMetricsCurrent())
    return cCanvas->TextWidth(lines_[i].text);
  PreparedLine &l = lines_[std::size_t(i)];
  if (l.width < 0)
    l.width = cCanvas->TextWidth(l.text);
  return l.width;
}

int comTObj::LineHeight(int i)
{
  if (!CaptionMetricsCurrent())
    return cCanvas->TextHeight(lines_[i].text);
  PreparedLine &l = lines_[std::size_t(i)];
  if (l.height < 0)
    l.height = cCanvas->TextHeight(l.text);
  return l.height;
}

void comTObj::DrawCaptionLine(int i, int x, int y)
{
  PreparedLine &l = lines_[std::size_t(i)];
  // Only in the font the lines were prepared in.
  ZPainterCanvas *pc = KeptGlyphsCanvasFor(cCanvas, l.text);
  // Plain text output takes over when the canvas or text has no use for kept glyphs, or when the
  // font has changed since the preparation.
  if (!pc || !CaptionMetricsCurrent()) {
    cCanvas->TextOut(x, y, l.text);
    return;
  }
  DrawKeptGlyphs(ShapedOn(l.shaped, *pc, l.text), *pc, x, y);
  ++keptLinesDrawn;
}

void comTObj::AddLine(int &count, const QString &line)
{
  // Lines are only ever added after the last one of a fresh preparation.
  lines_.resize(std::size_t(count));
  // The value -1 marks a size not yet measured; the glyphs stay empty until the line is first
  // drawn from them.
  lines_.push_back(PreparedLine{line, -1, -1, {}});
  count = static_cast<int>(lines_.size());
}

// An index out of range gives a blank text instead of failing. The reference to a line holds only
// until the next preparation rebuilds the lines.
const QString &comTObj::CaptionLine(int i) const
{
  static const QString blank;
  return i >= 0 && i < lineCount_ ? lines_[std::size_t(i)].text : blank;
}
