#pragma once
#include <QColor>
#include <QString>

// Colour values are stored as 0x00BBGGRR (red in the low byte). Negative
// values are system colours (high byte 0xFF, low byte the desktop index).
// Web colour values are 0xRRGGBB.
inline constexpr int clNone = 0x1FFFFFFF;
inline constexpr int clDefault = 0x20000000;
inline constexpr int clBlack = 0x000000;
inline constexpr int clWhite = 0xFFFFFF;
inline constexpr int clRed = 0x0000FF;
inline constexpr int clLime = 0x00FF00;
inline constexpr int clBlue = 0xFF0000;
inline constexpr int clYellow = 0x00FFFF;
inline constexpr int clGray = 0x808080;
inline constexpr int clSilver = 0xC0C0C0;
// System colours (index into the desktop's colour table).
inline constexpr int clSystemColor = static_cast<int>(0xFF000000u);
inline constexpr int clWindow = clSystemColor | 5;
inline constexpr int clWindowText = clSystemColor | 8;
inline constexpr int clHighlight = clSystemColor | 13;
inline constexpr int clHighlightText = clSystemColor | 14;
inline constexpr int clBtnFace = clSystemColor | 15;
inline constexpr int clBtnShadow = clSystemColor | 16;
inline constexpr int clGrayText = clSystemColor | 17;
inline constexpr int clBtnText = clSystemColor | 18;
inline constexpr int clInfoText = clSystemColor | 23;
inline constexpr int clInfoBk = clSystemColor | 24;

// A system colour becomes its current value on the desktop; every other value
// passes unchanged.
int ColorResolve(int color);
// The one conversion to Qt: system colours resolved, clNone transparent.
QColor ColorToQColor(int color);
// Back from Qt (alpha dropped).
int ColorFromQColor(const QColor &color);

int ColorFromRgb(int red, int green, int blue);
void ColorSplitRgb(int color, int &red, int &green, int &blue);
int ColorSwapRedBlue(int color);
QString ColorToRgbText(int color);
int ColorShiftRgb(int color, int amount);
int ColorShiftRgbInRange(int color, int amount);
double ColorChannelToLinear(int channel);
int ColorLinearToChannel(double linear);
int RgbGetLightness(int red, int green, int blue);
bool RgbIsDark(int red, int green, int blue);
int RgbPickContrastText(int red, int green, int blue);
int ColorPickContrastText(int color);
// Web value 0xRRGGBB of a CSS colour name (exact, case-insensitive), or -1.
int ColorFromHtmlName(const QString &name);
