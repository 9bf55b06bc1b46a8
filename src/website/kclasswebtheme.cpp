/*
 * Turns one chosen swatch into the look of a whole site and writes it out as style sheets. The
 * panels and, if wanted, the dialog are handed in first; SelectSwatch then takes the chosen
 * panel's colour through MakeShades and MakeElementStyles, which fill the public members that the
 * sheet makers read. FontFamily stays empty until a swatch is chosen, and the four CSS makers
 * refuse to work while it is. MakeWebStyleTexts gathers the texts from the theme, and
 * WriteWebStyleSheets needs nothing but those texts, so making and writing are separate steps.
 */
#include "kclasswebtheme.h"

#include <QColorDialog>
#include <QDir>

#include "kclasshtml.h"
#include "kcolorpanel.h"
#include "messageseam.h"
#include "zodov_functions_colors.h"

namespace {

// Three numbers per swatch in the order red, green, blue, 21 triples in all. A missing number
// would still compile and be filled with zero, shifting every later triple, so swatches are
// changed as whole triples. The last triple, white, is just the starting colour of the free
// swatch.
constexpr std::array<int, kClassWebTheme::kSwatchCount * 3> kPalette{
    100, 149, 237,  88,  125, 170, 30,  144, 255, 0,   204, 102, 102, 153, 153,
    51,  153, 102,  255, 99,  71,  189, 106, 98,  231, 52,  36,  238, 130, 238,
    153, 102, 255,  106, 90,  205, 236, 214, 136, 255, 219, 77,  244, 164, 96,
    188, 211, 230,  102, 102, 153, 160, 82,  45,  192, 192, 192, 128, 128, 128,
    255, 255, 255};

// Shades and ShadeTextColors keep this order: index 0 is shifted by +75, index 3 by nothing, index
// 6 by -75. MakeElementStyles picks shades by index, so reordering these numbers recolours the
// site.
constexpr std::array<int, kClassWebTheme::kShadeCount> kShifts{75, 50, 25, 0, -25, -50, -75};

const QString kFontFamily = QStringLiteral("Arial,Verdana,Times,Helvetica");

// A colour value holds red, green and blue in its three low bytes, or names
// a system colour; anything else is no colour.
bool IsColorValue(int color)
{
  // The test for negative values works on the bit pattern: 0xFF000005 passes as a system colour,
  // while -1 (0xFFFFFFFF) leaves 0xFFFFFF00 after the mask and is refused. 0x01000000 is positive
  // but too large and is refused as well.
  return (color >= 0 && color <= 0xFFFFFF) ||
         (color < 0 && (static_cast<unsigned>(color) & 0xFFFFFF00u) == 0xFF000000u);
}

// Decimal text for sizes, widths and column numbers in the rules.
QString Num(int v) { return QString::number(v); }

}  // namespace

// The colours are zero and FontFamily is empty until SelectSwatch has run.
kClassWebTheme::kClassWebTheme() : LineBreak(QStringLiteral("\n")) {}

kClassWebTheme::~kClassWebTheme() = default;

// Swatches count from 1 but the table from 0: k = 2 gives i = 3 and so the triple 88, 125, 170. A
// number outside 1 to 21 gives white instead of reading past the table.
int kClassWebTheme::SwatchColor(int k)
{
  if (k < 1 || k > kSwatchCount)
    return clWhite;
  const auto i = static_cast<size_t>(3 * (k - 1));
  return ColorFromRgb(kPalette[i], kPalette[i + 1], kPalette[i + 2]);
}

// The theme keeps the bare pointer and never deletes the dialog, so the dialog has to outlive its
// use here. With null, the last swatch is chosen without asking for a colour.
bool kClassWebTheme::SetColorDialog(QColorDialog *dialog)
{
  ColorDialog = dialog;
  return true;
}

// The array is taken over before it is checked. With a null entry the result is false and nothing
// is painted, but the panels stay set; the other methods test each entry for null themselves.
bool kClassWebTheme::SetSwatchPanels(const std::array<kColorPanel *, kSwatchCount> &panels)
{
  SwatchPanels = panels;
  for (kColorPanel *p : SwatchPanels)
    if (!p)
      return false;
  PaintSwatches();
  return true;
}

bool kClassWebTheme::SetPreviewPanels(const std::array<kColorPanel *, kShadeCount> &panels)
{
  PreviewPanels = panels;
  return true;
}

// Puts the palette colours back on the panels. Calling it again therefore also resets the last
// swatch to white and loses a colour picked in the dialog.
void kClassWebTheme::PaintSwatches()
{
  for (int k = 1; k <= kSwatchCount; ++k) {
    kColorPanel *p = SwatchPanels[static_cast<size_t>(k - 1)];
    if (!p)
      continue;
    p->SetColor(SwatchColor(k));
    p->setToolTip(QStringLiteral("Color theme ") + Num(k));
  }
}

// The panels themselves hold the current colours, so the choice is read from the panel and not
// from the palette. False means that the panel to choose is null or that its colour is no colour
// value.
bool kClassWebTheme::SelectSwatch(const QWidget *clicked)
{
  SelectedIndex = -1;
  for (int i = 0; i < kSwatchCount; ++i) {
    kColorPanel *p = SwatchPanels[static_cast<size_t>(i)];
    if (!p)
      continue;
    // The clicked panel keeps its look in this loop and the previously chosen one loses its own,
    // so at most one stays marked.
    if (clicked && p == clicked)
      SelectedIndex = i;
    else if (p->HasChosenLook())
      p->SetPlainLook();
  }
  // No match, which includes a null argument, falls back to index 0, that is swatch 1.
  if (SelectedIndex < 0)
    SelectedIndex = 0;
  SelectedPanel = SwatchPanels[static_cast<size_t>(SelectedIndex)];
  // Stops before the shades and styles are touched, so they still belong to the earlier choice.
  if (!SelectedPanel)
    return false;
  SelectedPanel->SetChosenLook();
  // Index 20 is swatch 21, the free colour. The dialog opens on the colour the panel shows now, so
  // an earlier pick is the starting point of the next one.
  if (SelectedIndex == kSwatchCount - 1 && ColorDialog) {
    ColorDialog->setCurrentColor(ColorToQColor(SelectedPanel->Color()));
    // Closed by the window manager counts as cancelled: the colour stays.
    if (ExecModal(*ColorDialog) == QDialog::Accepted && ColorDialog->currentColor().isValid())
      SelectedPanel->SetColor(ColorFromQColor(ColorDialog->currentColor()));
  }
  // A filled FontFamily is also the sign for the CSS makers that a swatch has been chosen.
  FontFamily = kFontFamily;
  // The result is kept while the preview and the styles are still brought up to date. Both read
  // Shades, so MakeShades has to come first.
  const bool ok = MakeShades(SelectedPanel->Color());
  PaintPreview();
  return MakeElementStyles() && ok;
}

// A value that is no colour is refused before anything is written, so the previous shades stay
// whole.
bool kClassWebTheme::MakeShades(int baseColor)
{
  if (!IsColorValue(baseColor))
    return false;
  for (size_t k = 0; k < kShadeCount; ++k) {
    Shades[k] = ColorShiftRgbInRange(baseColor, kShifts[k]);
    // Near-white text goes on a dark shade and near-black on any other, so each shade carries its
    // own readable text colour.
    ShadeTextColors[k] = IsDarkColor(Shades[k]) ? ColorFromRgb(245, 245, 245) : ColorFromRgb(10, 10, 10);
  }
  return true;
}

// Shows the shades as they stand, so it belongs after MakeShades. Null entries are skipped, and
// the theme works without any preview panels.
void kClassWebTheme::PaintPreview()
{
  for (size_t k = 0; k < kShadeCount; ++k) {
    if (!PreviewPanels[k])
      continue;
    PreviewPanels[k]->SetColor(Shades[k]);
    PreviewPanels[k]->SetFontColor(ShadeTextColors[k]);
  }
}

// A value that is no colour counts as not dark.
bool kClassWebTheme::IsDarkColor(int color) const
{
  if (!IsColorValue(color))
    return false;
  int r, g, b;
  ColorSplitRgb(color, r, g, b);
  return RgbIsDark(r, g, b);
}

bool kClassWebTheme::SetElementStyle(kWebElementStyle &style, int background, int textColor,
                                     int fontSize)
{
  style.Background = background;
  style.TextColor = textColor;
  style.FontSize = fontSize;
  return true;
}

// Maps shades and fixed colours to page elements. It reads Shades and ShadeTextColors and so has
// to run after MakeShades; most background shades are paired with the text colour of the same
// index to stay readable.
bool kClassWebTheme::MakeElementStyles()
{
  const int pale = ColorFromRgb(245, 245, 245);
  const int dim = ColorFromRgb(45, 45, 45);
  LinkColor = dim;
  // Taken from the middle shade, the one with shift 0, and moved by -120, further than any shade
  // of the table.
  ButtonEnabledColor = ColorShiftRgbInRange(Shades[3], -120);
  ButtonDisabledColor = ColorFromRgb(192, 192, 192);
  BorderColor = ColorFromRgb(100, 100, 100);
  PaleColor = pale;
  EvenRowColor = ColorFromRgb(225, 225, 225);
  SetElementStyle(TitleStyle, Shades[5], ShadeTextColors[5], 15);
  SetElementStyle(ExplorerBodyStyle, pale, dim, 13);
  SetElementStyle(HtmlExplorerBodyStyle, Shades[0], ShadeTextColors[0], 13);
  SetElementStyle(HtmlExplorerH1Style, Shades[4], ShadeTextColors[4], 15);
  SetElementStyle(HtmlExplorerH2Style, Shades[2], ShadeTextColors[2], 14);
  SetElementStyle(HtmlExplorerH3Style, Shades[0], ShadeTextColors[0], 13);
  // The title's background with the explorer body's background as text colour, which is why this
  // pair does not use ShadeTextColors.
  SetElementStyle(HoverStyle, Shades[5], Shades[0], 13);
  SetElementStyle(ModelBodyStyle, clWhite, clBlack, 13);
  SetElementStyle(ObjectBodyStyle, clWhite, dim, 13);
  SetElementStyle(CaptionStyle, Shades[3], ShadeTextColors[3], 14);
  SetElementStyle(TableHeadStyle, Shades[1], ShadeTextColors[1], 14);
  SetElementStyle(TableBodyStyle, pale, dim, 12);
  ObjectLinkColor = clBlack;
  // Copies the table head's background, so it must follow the line that sets TableHeadStyle.
  CellHoverColor = TableHeadStyle.Background;
  return true;
}

// --- Rule builders -------------------------------------------------------------

QString kClassWebTheme::FormatColor(int color) const
{
  // A value that is no colour becomes a light grey, so a rule never ends up with an empty colour.
  if (!IsColorValue(color))
    return QStringLiteral("#C0C0C0");
  int r, g, b;
  ColorSplitRgb(color, r, g, b);
  // Each part is padded to two hex digits, as CSS needs six in all: 10 becomes "0A". Swatch 1 with
  // 100, 149, 237 gives "#6495ED", although its value is 0xED9564 with blue on top.
  return QStringLiteral("#%1%2%3")
      .arg(r, 2, 16, QLatin1Char('0'))
      .arg(g, 2, 16, QLatin1Char('0'))
      .arg(b, 2, 16, QLatin1Char('0'))
      .toUpper();
}

// Ends in a semicolon and a blank, so that further declarations can be appended directly. It opens
// no brace and closes none; that is left to the caller.
QString kClassWebTheme::MakeColorDecl(int background, int textColor) const
{
  return QStringLiteral("background:") + FormatColor(background) + QStringLiteral("; color:") +
         FormatColor(textColor) + QStringLiteral("; ");
}

QString kClassWebTheme::ColorPart(const kWebElementStyle &style) const
{
  return MakeColorDecl(style.Background, style.TextColor);
}

// The family list goes in unquoted and the size in pixels:
// "font-family:Arial,Verdana,Times,Helvetica; font-size:13px; ".
QString kClassWebTheme::MakeFontDecl(int fontSize) const
{
  return QStringLiteral("font-family:") + FontFamily + QStringLiteral("; font-size:") + Num(fontSize) +
         QStringLiteral("px; ");
}

// The selector is used as given, with its own dot or pseudo-class. Callers pad it with blanks to
// align the rules in the sheet.
QString kClassWebTheme::MakeLinkRule(const QString &selector, int background, int textColor) const
{
  return selector + QStringLiteral("{") + QStringLiteral("text-decoration:none;     ") +
         QStringLiteral(" color:") + FormatColor(textColor) + QStringLiteral(";") +
         QStringLiteral(" background:") + FormatColor(background) + QStringLiteral(";") +
         QStringLiteral("}") + LineBreak;
}

// The bar is fixed to the top of the window and 40 pixels high by its line height. The page bodies
// start at 44, 50 or 52 pixels to stay clear of it, so these numbers change together. The left
// inset keeps the title clear of a button bar beside it.
QString kClassWebTheme::MakeTitlebarRule(const QString &className, int leftInset) const
{
  return QStringLiteral(".") + className + QStringLiteral(" {") + QStringLiteral(" ") +
         ColorPart(TitleStyle) + QStringLiteral(" ") + MakeFontDecl(TitleStyle.FontSize) +
         QStringLiteral(" font-weight:bold; font-variant:small-caps;") +
         QStringLiteral(" padding-left:") + Num(leftInset) + QStringLiteral("px; line-height:40px;") +
         QStringLiteral(" position:fixed; left:0px; top:0px; width:7000px;") + QStringLiteral(" }") +
         LineBreak;
}

// Only the bar takes the class name passed in; the buttons have the fixed names Button_Enabled and
// Button_Disabled. The bar is fixed in place like the title bar and shares its colours.
QString kClassWebTheme::MakeButtonBarRules(const QString &className, int width,
                                           bool withDisabled) const
{
  // Starts with the semicolon that ends the background colour before it and stops before the
  // cursor, the one declaration in which the two kinds of button differ here.
  const QString common = QStringLiteral(
      "; width:32px; height:28px; top:0px; border:none; border-radius:5px; color:white; padding:0px "
      "0px; text-align:center; font-size:14px; margin:1px 2px; opacity:0.6; transition:0.3s; "
      "display:inline-block; text-decoration:none; ");
  QString out = QStringLiteral(".") + className + QStringLiteral(" {") + QStringLiteral(" ") +
                ColorPart(TitleStyle) + QStringLiteral(" padding-left:5px; line-height:36px;") +
                QStringLiteral(" position:fixed; left:0px; top:2px; height:36px; width:") +
                Num(width) + QStringLiteral("px;") + QStringLiteral(" }") + LineBreak;
  out += LineBreak;
  out += QStringLiteral(".") + QStringLiteral("Button_Enabled") +
         QStringLiteral("        {background-color:") + FormatColor(ButtonEnabledColor) + common +
         QStringLiteral("cursor:pointer;}") + LineBreak;
  out += QStringLiteral(".") + QStringLiteral("Button_Enabled") +
         QStringLiteral(":hover  {opacity:1   }") + LineBreak;
  out += QStringLiteral(".") + QStringLiteral("Button_Enabled") +
         QStringLiteral(":img    {float:middle}") + LineBreak;
  // Pages without disabled buttons leave these rules out.
  if (withDisabled) {
    out += LineBreak;
    out += QStringLiteral(".") + QStringLiteral("Button_Disabled") +
           QStringLiteral("       {background-color:") + FormatColor(ButtonDisabledColor) + common +
           QStringLiteral("cursor:default;}") + LineBreak;
    out += QStringLiteral(".") + QStringLiteral("Button_Disabled") +
           QStringLiteral(":hover {opacity:1   }") + LineBreak;
    out += QStringLiteral(".") + QStringLiteral("Button_Disabled") +
           QStringLiteral(":img   {float:middle}") + LineBreak;
  }
  return out;
}

// Puts the table width and one rule per column on a single line of the sheet. The list holds
// pointers to the callers' strings, which avoids copies and is sound because they are used only
// during this call.
QString kClassWebTheme::MakeTableWidths(const QString &className, const QString &tableWidth,
                                        std::initializer_list<const QString *> widths) const
{
  QString out = QStringLiteral("  .") + className + QStringLiteral("{width:") + tableWidth +
                QStringLiteral("}");
  // nth-child counts from 1. A first width of "32%" gives "td:nth-child(1) {width:32%;}".
  int column = 1;
  for (const QString *w : widths)
    out += QStringLiteral("  .") + className + QStringLiteral(" td:nth-child(") + Num(column++) +
           QStringLiteral(") {width:") + *w + QStringLiteral(";}");
  return out + LineBreak;
}

QString kClassWebTheme::MakeTableWidths2(const QString &className, const QString &tableWidth,
                                         const QString &w1, const QString &w2) const
{
  return MakeTableWidths(className, tableWidth, {&w1, &w2});
}

QString kClassWebTheme::MakeTableWidths3(const QString &className, const QString &tableWidth,
                                         const QString &w1, const QString &w2,
                                         const QString &w3) const
{
  return MakeTableWidths(className, tableWidth, {&w1, &w2, &w3});
}

QString kClassWebTheme::MakeTableWidths5(const QString &className, const QString &tableWidth,
                                         const QString &w1, const QString &w2, const QString &w3,
                                         const QString &w4, const QString &w5) const
{
  return MakeTableWidths(className, tableWidth, {&w1, &w2, &w3, &w4, &w5});
}

QString kClassWebTheme::MakeTableWidths6(const QString &className, const QString &tableWidth,
                                         const QString &w1, const QString &w2, const QString &w3,
                                         const QString &w4, const QString &w5,
                                         const QString &w6) const
{
  return MakeTableWidths(className, tableWidth, {&w1, &w2, &w3, &w4, &w5, &w6});
}

// --- Sheets --------------------------------------------------------------------

bool kClassWebTheme::MakeExplorerCss(QString &out) const
{
  // Cleared first, so a refusal leaves an empty text and not one from an earlier call.
  // WriteWebStyleSheets writes no empty text.
  out.clear();
  if (FontFamily.isEmpty())  // no swatch chosen yet
    return false;
  const QString &lb = LineBreak;
  out = QStringLiteral("body {") + ColorPart(ExplorerBodyStyle) +
        MakeFontDecl(ExplorerBodyStyle.FontSize) +
        QStringLiteral("margin-left:10px; margin-top:44px; line-height:60%; text-align:left;}") + lb;
  // Links take the body's background, so they stand out by neither a box nor an underline.
  out += MakeLinkRule(QStringLiteral("a"), ExplorerBodyStyle.Background, LinkColor);
  out += lb;
  out += MakeTitlebarRule(QStringLiteral("Titlebar_Explorer"), 15);
  return true;
}

bool kClassWebTheme::MakeExplorerHtmlCss(QString &out, bool byLevels) const
{
  out.clear();
  if (FontFamily.isEmpty())  // no swatch chosen yet
    return false;
  const QString &lb = LineBreak;
  // The common end of the h2 and h3 rules. It holds the closing brace and so has to be the last
  // piece of each.
  const QString h23 = QStringLiteral(
      "font-weight:normal; margin:0px; margin-left:0px; margin-right:-500px; text-align:left; "
      "text-indent:15px; line-height:150%;}");
  out = QStringLiteral("body {") + ColorPart(HtmlExplorerBodyStyle) +
        MakeFontDecl(HtmlExplorerBodyStyle.FontSize) + QStringLiteral("margin-left:0px; margin-top:52px;}") +
        lb;
  out += QStringLiteral("h1   {") + ColorPart(HtmlExplorerH1Style) + MakeFontDecl(HtmlExplorerH1Style.FontSize) +
         QStringLiteral("font-weight:bold  ; margin:2px; margin-left:0px; margin-right:-500px; "
                        "text-align:left; text-indent:10px; line-height:200%;}") +
         lb;
  out += QStringLiteral("h2   {") + ColorPart(HtmlExplorerH2Style) +
         MakeFontDecl(HtmlExplorerH2Style.FontSize) + h23 + lb;
  out += QStringLiteral("h3   {") + ColorPart(HtmlExplorerH3Style) +
         MakeFontDecl(HtmlExplorerH3Style.FontSize) + h23 + lb;
  out += lb;
  out += MakeLinkRule(QStringLiteral("a:link   "), HoverStyle.Background, HoverStyle.TextColor);
  // With byLevels set, h2 headings get no highlight under the mouse; h3 headings have it in both
  // cases.
  if (!byLevels)
    out += MakeLinkRule(QStringLiteral("h2:hover "), HoverStyle.Background, HoverStyle.TextColor);
  out += MakeLinkRule(QStringLiteral("h3:hover "), HoverStyle.Background, HoverStyle.TextColor);
  out += lb;
  out += MakeTitlebarRule(QStringLiteral("Titlebar_Explorer"), 15);
  return true;
}

bool kClassWebTheme::MakeModelCss(QString &out) const
{
  out.clear();
  if (FontFamily.isEmpty())  // no swatch chosen yet
    return false;
  const QString &lb = LineBreak;
  const QString part = ColorPart(ModelBodyStyle);
  const int size = ModelBodyStyle.FontSize;
  out = QStringLiteral("body {") + part + MakeFontDecl(size) +
        QStringLiteral("margin-left:10px; margin-top:44px; line-height:60%; text-align:left;}") + lb;
  // Both headings are two pixels larger than the body text, 15 for a body of 13, and differ from
  // each other in weight and line height.
  out += QStringLiteral("h1   {") + part + MakeFontDecl(size + 2) +
         QStringLiteral("margin:0px; margin-left:10px; margin-top:-4px; margin-right:-800px; "
                        "line-height:220%; text-align:left; text-indent:10px; font-weight:bold  ;}") +
         lb;
  out += QStringLiteral("h2   {") + part + MakeFontDecl(size + 2) +
         QStringLiteral("margin:0px; margin-left:10px;                  margin-right:-800px; "
                        "line-height:200%; text-align:left; text-indent:10px; font-weight:normal;}") +
         lb;
  out += QStringLiteral("img  {margin:0px; border:0px; vertical-align:middle;}") + lb;
  out += lb;
  // The bar made below is 200 pixels wide plus 5 of padding, 205 in all, so a title starting at
  // 213 clears it. The welcome title has a small inset and leaves no such room.
  out += MakeTitlebarRule(QStringLiteral("Titlebar_Process"), 213);
  out += MakeTitlebarRule(QStringLiteral("Titlebar_Welcome"), 15);
  // The model pages get both kinds of button, the object pages only the enabled one.
  out += MakeButtonBarRules(QStringLiteral("Button_Process"), 200, true);
  out += lb;
  return true;
}

bool kClassWebTheme::MakeObjectCss(QString &out) const
{
  out.clear();
  if (FontFamily.isEmpty())  // no swatch chosen yet
    return false;
  const QString &lb = LineBreak;
  const QString border = FormatColor(BorderColor);
  out = QStringLiteral("body {") + ColorPart(ObjectBodyStyle) + MakeFontDecl(ObjectBodyStyle.FontSize) +
        QStringLiteral("; margin:0px; margin-left:10px; margin-right:10px; margin-top:50px;}") + lb;
  out += QStringLiteral("img  {margin:0px; border:0px; vertical-align:middle;}") + lb;
  out += QStringLiteral("a    {text-decoration:underline;color:") + FormatColor(ObjectLinkColor) +
         QStringLiteral("; font-weight:normal; display:block}") + lb + lb;
  out += QStringLiteral("table   {border-collapse:collapse; border:1px solid ") + border +
         QStringLiteral("; font-family: Arial; }") + lb;
  out += QStringLiteral("caption {") + ColorPart(CaptionStyle) + MakeFontDecl(CaptionStyle.FontSize) +
         QStringLiteral("; padding:6px 0px; caption-side:top; font-weight:bold; letter-spacing:5px}") +
         lb;
  out += QStringLiteral("thead   {") + ColorPart(TableHeadStyle) + MakeFontDecl(TableHeadStyle.FontSize) +
         QStringLiteral("; font-weight:normal; letter-spacing:1px}") + lb;
  out += QStringLiteral("tbody   {") + ColorPart(TableBodyStyle) + MakeFontDecl(TableBodyStyle.FontSize) +
         QStringLiteral("; font-weight:normal;}") + lb;
  out += QStringLiteral("th      {border:1px solid ") + border +
         QStringLiteral("; padding:4px  0px; text-align:center;}") + lb;
  out += QStringLiteral("td      {border:1px solid ") + border +
         QStringLiteral("; padding:4px 10px; text-align:left;  }") + lb + lb;
  // Rows are painted over their row group, so this grey covers the tbody background on every
  // second row. Counting starts anew in each group, so a single head row is never grey.
  out += QStringLiteral("tr:nth-child(even) {background:") + FormatColor(EvenRowColor) +
         QStringLiteral(";}") + lb;
  // A cell is painted over its row, so the hover colour shows on even and odd rows alike.
  out += QStringLiteral(".") + QStringLiteral("tdLink") + QStringLiteral(":hover      {background:") +
         FormatColor(CellHoverColor) + QStringLiteral(";}") + lb + lb;
  // The column shares of each table add up to 100 percent, so widening one column means narrowing
  // another. The blanks inside the class names and widths only align the sheet; CSS ignores them.
  out += MakeTableWidths2(QStringLiteral("TabObj_Properties "), QStringLiteral(" 700px"),
                          QStringLiteral("32%"), QStringLiteral("68%"));
  out += MakeTableWidths2(QStringLiteral("TabObj_Occurrences"), QStringLiteral(" 700px"),
                          QStringLiteral("32%"), QStringLiteral("68%"));
  out += MakeTableWidths5(QStringLiteral("TabObj_Relations  "), QStringLiteral("1558px"),
                          QStringLiteral("14.38%"), QStringLiteral("30.55%"), QStringLiteral("13%"),
                          QStringLiteral("28.07%"), QStringLiteral("14%"));
  out += MakeTableWidths3(QStringLiteral("TabModel_Reports  "), QStringLiteral("1080px"),
                          QStringLiteral("42%"), QStringLiteral("18%"), QStringLiteral("40%"));
  out += MakeTableWidths2(QStringLiteral("TabLink_Summary   "), QStringLiteral(" 380px"),
                          QStringLiteral("50%"), QStringLiteral("50%"));
  out += MakeTableWidths6(QStringLiteral("TabLink_Details   "), QStringLiteral("1900px"),
                          QStringLiteral("10%"), QStringLiteral("10%"), QStringLiteral("18%"),
                          QStringLiteral("20%"), QStringLiteral("9%"), QStringLiteral("33%"));
  out += lb;
  // The button bar below takes 45 pixels plus 5 of padding, so the title at 54 starts just after
  // it.
  out += MakeTitlebarRule(QStringLiteral("Titlebar_Objects"), 54);
  out += MakeTitlebarRule(QStringLiteral("Titlebar_Links"), 15);
  out += MakeButtonBarRules(QStringLiteral("Button_Object"), 45, false);
  return true;
}

// Builds a script expression and not a finished colour: for 100, 149, 237 the text is 'rgb(' + 100
// + ',' + 149 + ',' + 237 + ')'; and the browser joins it to rgb(100,149,237). It uses the title's
// background, the same shade as HoverStyle.
bool kClassWebTheme::MakeHighlightBgScript(QString &out) const
{
  // These values remain in the text when the title's background is no colour value; the result is
  // then false.
  int r = 100, g = 95, b = 237;
  const bool ok = IsColorValue(TitleStyle.Background);
  if (ok)
    ColorSplitRgb(TitleStyle.Background, r, g, b);
  out = QStringLiteral("'rgb(' + ") + Num(r) + QStringLiteral(" + ',' + ") + Num(g) +
        QStringLiteral(" + ',' + ") + Num(b) + QStringLiteral(" + ')';");
  return ok;
}

// --- Writing -------------------------------------------------------------------

bool MakeWebStyleTexts(const kClassWebTheme &theme, bool byLevels, kWebStyleTexts &texts)
{
  bool ok = theme.MakeModelCss(texts.ModelCss);
  // The maker stands left of the && so that it runs even after an earlier failure. The other way
  // round it would be skipped, and its text would keep whatever the caller passed in.
  ok = theme.MakeExplorerCss(texts.ExplorerCss) && ok;
  ok = theme.MakeExplorerHtmlCss(texts.ExplorerHtmlCss, byLevels) && ok;
  ok = theme.MakeObjectCss(texts.ObjectCss) && ok;
  ok = theme.MakeHighlightBgScript(texts.HighlightBgScript) && ok;
  return ok;
}

bool WriteWebStyleSheets(const kWebStyleTexts &texts, const QString &stylesFolder, bool utf8,
                         bool scriptTree)
{
  kClassHTML writer;
  writer.Encoding = utf8 ? 1 : 0;
  const QDir dir(stylesFolder);
  // An empty text counts as a failure and leaves the file on disk alone.
  const auto write = [&](const QString &text, const char *name) {
    return !text.isEmpty() && writer.WriteTextFile(dir.filePath(QLatin1String(name)), text);
  };
  bool ok = write(texts.ModelCss, "Style_Model.css");
  // One explorer sheet is written per run, though both texts were made. As above, the write comes
  // before the && so that one failure does not stop the remaining sheets.
  ok = (scriptTree ? write(texts.ExplorerCss, "Style_Explorer.css")
                   : write(texts.ExplorerHtmlCss, "Style_Explorer_Hmtl.css")) &&
       ok;
  ok = write(texts.ObjectCss, "Style_Object.css") && ok;
  return ok;
}
