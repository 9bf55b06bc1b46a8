/*
 * Derives the default dialog palette from one base colour and keeps the current palette in a
 * static that starts as that default. Readers get a copy, so a later set leaves colours already
 * taken unchanged.
 */
#include "skindialogcolors.h"

namespace {

// The base colour moved by n on each channel, held within 5 to 250.
QColor Shift(const QColor &base, int n)
{
  // Blue 242 moved by +10 would be 252 and is held at 250.
  const auto held = [n](int v) { return qBound(5, v + n, 250); };
  return QColor(held(base.red()), held(base.green()), held(base.blue()));
}

SkinDialogColors &Current()
{
  static SkinDialogColors colors = DefaultSkinDialogColors();
  return colors;
}

}  // namespace

SkinDialogColors DefaultSkinDialogColors()
{
  const QColor base(217, 230, 242);
  return {Shift(base, -100), Shift(base, -15), Shift(base, -45), Shift(base, -30), Shift(base, -10),
          Shift(base, -70),  Shift(base, -35), Shift(base, +10), QColor(255, 255, 255), QColor(230, 230, 230)};
}

SkinDialogColors CurrentSkinDialogColors() { return Current(); }

void SetCurrentSkinDialogColors(const SkinDialogColors &colors) { Current() = colors; }
