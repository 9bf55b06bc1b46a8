/*
 * Converts between integer colour values, QColor, separate channels and text, and derives shifted
 * and contrasting colours. A colour value holds red in the low byte, then green, then blue; a
 * negative one refers to a desktop colour and is looked up in the Qt palette by ColorResolve.
 * Functions that take a colour value go through that step before touching channels, so desktop
 * colours work there too, and their results are plain values no longer tied to the palette.
 * Lightness is computed in linear light and decides between black and white text. The HTML name
 * table is the exception in byte order, with red in the high byte.
 */
#include "zodov_functions_colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "programlocale.h"

namespace {

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Desktop colour indices mapped onto the palette's roles.
QColor SystemColor(int index)
{
  // The palette is fetched on every call, so a theme change shows at the next lookup. Without an
  // application object a default palette serves instead.
  const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
  switch (index) {
    case 0: return pal.color(QPalette::Button);            // scroll bar
    case 1: return pal.color(QPalette::Window);            // desktop background
    case 2: return pal.color(QPalette::Active, QPalette::Highlight);    // active caption
    case 3: return pal.color(QPalette::Inactive, QPalette::Highlight); // inactive caption
    case 4: return pal.color(QPalette::Window);            // menu
    case 5: return pal.color(QPalette::Base);              // window
    case 6: return pal.color(QPalette::Shadow);            // window frame
    case 7: return pal.color(QPalette::WindowText);        // menu text
    case 8: return pal.color(QPalette::Text);              // window text
    case 9: return pal.color(QPalette::Active, QPalette::HighlightedText);  // caption text
    case 10: return pal.color(QPalette::Window);           // active border
    case 11: return pal.color(QPalette::Window);           // inactive border
    case 12: return pal.color(QPalette::Dark);             // application workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);           // button face
    case 16: return pal.color(QPalette::Dark);             // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);  // grey text
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return pal.color(QPalette::Light);            // button highlight
    case 21: return pal.color(QPalette::Shadow);           // 3D dark shadow
    case 22: return pal.color(QPalette::Midlight);         // 3D light
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    case 26: return pal.color(QPalette::Link);             // hot light
    case 27: return pal.color(QPalette::Active, QPalette::Highlight);
    case 28: return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 29: return pal.color(QPalette::Highlight);        // menu highlight
    case 30: return pal.color(QPalette::Window);           // menu bar
    // Index 25 and those above 30 have no role here and come out black.
    default: return QColor(0, 0, 0);
  }
}

// Names are lower case, as the lookup compares exactly. The number is 0xRRGGBB, the reverse byte
// order of the colour values used elsewhere here.
struct NamedColor {
  const char *name;
  int rgb;
};

// The named colours of CSS Color Module Level 4, both spellings of grey.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4}, {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4}, {"black", 0x000000}, {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E}, {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C}, {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC}, {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969}, {"dimgrey", 0x696969}, {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080},
    {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"grey", 0x808080},
    {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899}, {"lightslategrey", 0x778899}, {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD}, {"navy", 0x000080},
    {"oldlace", 0xFDF5E6}, {"olive", 0x808000}, {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F}, {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399},
    {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C},
    {"teal", 0x008080}, {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

}  // namespace

// Non-negative values pass through unchanged. For a negative one the low byte is the desktop
// index: 0x8000000F gives index 15, the button face, returned as a plain value with red lowest.
int ColorResolve(int color)
{
  if (color >= 0)
    return color;
  const QColor c = SystemColor(color & 0xFF);
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QColor ColorToQColor(int color)
{
  // Tested before resolving, since this value stands for no colour and must not be split into
  // channels.
  if (color == clNone)
    return QColor(Qt::transparent);
  const int c = ColorResolve(color);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Alpha is dropped, so clNone does not survive a round trip: its transparent QColor comes back as
// 0, black.
int ColorFromQColor(const QColor &color)
{
  return ColorFromRgb(color.red(), color.green(), color.blue());
}

// Each channel is cut to 8 bits rather than clamped, so 256 would wrap to 0; callers doing
// arithmetic clamp first. The result is never negative and so cannot be taken for a desktop
// colour. Red 255, green 128, blue 0 gives 0x0080FF.
int ColorFromRgb(int red, int green, int blue)
{
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

void ColorSplitRgb(int color, int &red, int &green, int &blue)
{
  const int c = ColorResolve(color);
  red = c & 0xFF;
  green = (c >> 8) & 0xFF;
  blue = (c >> 16) & 0xFF;
}

// Turns a colour value into 0xRRGGBB or back, since swapping twice restores a plain value:
// 0x0080FF becomes 0xFF8000. Desktop colours are resolved first and do not return to their index.
int ColorSwapRedBlue(int color)
{
  const int c = ColorResolve(color);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

QString ColorToRgbText(int color)
{
  int r, g, b;
  ColorSplitRgb(color, r, g, b);
  return QStringLiteral("RGB(%1, %2, %3)").arg(r).arg(g).arg(b);
}

// A positive amount lightens, a negative one darkens. Channels are clamped separately, so the hue
// can drift near the limits: (250, 100, 0) shifted by 20 gives (255, 120, 20).
int ColorShiftRgb(int color, int amount)
{
  int r, g, b;
  ColorSplitRgb(color, r, g, b);
  return ColorFromRgb(Clamp(r + amount, 0, 255), Clamp(g + amount, 0, 255), Clamp(b + amount, 0, 255));
}

// Keeps every channel within 5 to 250, even for channels the shift did not push out: black with
// amount 0 becomes (5, 5, 5).
int ColorShiftRgbInRange(int color, int amount)
{
  int r, g, b;
  ColorSplitRgb(color, r, g, b);
  return ColorFromRgb(Clamp(r + amount, 5, 250), Clamp(g + amount, 5, 250), Clamp(b + amount, 5, 250));
}

// The sRGB decoding curve, from 0-255 to 0-1. Dark channels use the straight segment and the rest
// the power curve; the switch falls between channels 10 (0.0392) and 11 (0.0431).
double ColorChannelToLinear(int channel)
{
  const long double c = channel * (1.0L / 255.0L);
  if (c > 0.04045L)
    return static_cast<double>(std::pow((c + 0.055L) / 1.055L, 2.4L));
  return static_cast<double>(c / 12.92L);
}

int ColorLinearToChannel(double linear)
{
  const long double l = linear;
  long double s;
  if (l > 0.0031308L)
    s = 1.055L * std::pow(l, 1.0L / 2.4L) - 0.055L;
  else
    s = 12.92L * l;
  return static_cast<int>(std::trunc(s * 255.0L + 0.5L));
}

int RgbGetLightness(int red, int green, int blue)
{
  // Light adds up linearly, so the channels are decoded, weighted by how bright the eye sees them,
  // and encoded again. The weights sum to 1, which leaves greys at their own value; pure red gives
  // 127, green 220 and blue 76.
  const long double l = 0.212655L * ColorChannelToLinear(red) + 0.715158L * ColorChannelToLinear(green) +
                        0.072187L * ColorChannelToLinear(blue);
  return Clamp(ColorLinearToChannel(static_cast<double>(l)), 0, 255);
}

// The limit is on the encoded 0-255 scale, so grey 149 counts as dark and grey 150 does not.
bool RgbIsDark(int red, int green, int blue) { return RgbGetLightness(red, green, blue) < 150; }

// White on dark backgrounds, otherwise black: pure red (127) gets white text, pure green (220)
// black.
int RgbPickContrastText(int red, int green, int blue)
{
  return RgbIsDark(red, green, blue) ? ColorFromRgb(255, 255, 255) : 0;
}

// Splitting resolves desktop colours, so the choice follows the palette in force at the time of
// the call.
int ColorPickContrastText(int color)
{
  int r, g, b;
  ColorSplitRgb(color, r, g, b);
  return RgbPickContrastText(r, g, b);
}

// Letter case is ignored, but surrounding spaces are not trimmed. The result is in 0xRRGGBB order,
// so "red" gives 0xFF0000; ColorSwapRedBlue turns it into a colour value. Check for -1 before that
// step: being negative, it would be resolved as a desktop index and come out black.
int ColorFromHtmlName(const QString &name)
{
  const QString key = ProgramLocale().toLower(name);
  for (const NamedColor &n : kNamedColors)
    if (key == QLatin1String(n.name))
      return n.rgb;
  return -1;
}
