/*
 * Turns a skin number from 1 to 16 into a base colour and derives the nineteen interface colours
 * from it. The load functions read a number from the settings and hand it to SelectSkin, which
 * stores it, marks its swatch and refills BaseColor and D; the save functions write back only
 * CurrentSkin. Panels must be bound before a selection for its pressed-in frame to appear, because
 * binding paints only their backgrounds.
 */
#include "kclassappskin.h"

#include <QFrame>
#include <QPalette>

#include "zodov_functions_colors.h"
#include "zodov_functions_settings.h"

namespace {

const QString kSection = QStringLiteral("Application");

struct Rgb {
  int r, g, b;
};
constexpr Rgb kSwatches[16] = {{230, 240, 250}, {217, 230, 242}, {198, 217, 235}, {200, 209, 227},
                               {204, 217, 255}, {194, 209, 237}, {200, 225, 255}, {193, 220, 247},
                               {179, 217, 255}, {179, 204, 255}, {195, 216, 230}, {194, 214, 214},
                               {218, 220, 240}, {240, 215, 211}, {238, 238, 238}, {220, 220, 220}};

}  // namespace

kClassAppSkin::kClassAppSkin() = default;
kClassAppSkin::~kClassAppSkin() = default;

int kClassAppSkin::SwatchColor(int number)
{
  // Out-of-range numbers become 2, which keeps the table index below within 0..15; 0 and 17 both
  // give (217, 230, 242).
  if (number < 1 || number > 16)
    number = 2;
  const Rgb &c = kSwatches[number - 1];
  return ColorFromRgb(c.r, c.g, c.b);
}

void kClassAppSkin::BindSwatches(const std::array<QFrame *, 16> &panels)
{
  Swatches = panels;
  for (int i = 0; i < 16; ++i)
    if (Swatches[i])
      Swatches[i]->setProperty("Tag", i + 1);
  PaintSwatches();
}

void kClassAppSkin::PaintSwatches()
{
  for (int i = 0; i < 16; ++i) {
    QFrame *panel = Swatches[i];
    if (!panel)
      continue;
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, ColorToQColor(SwatchColor(i + 1)));
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
  }
}

void kClassAppSkin::SelectSkin(int number)
{
  if (number < 1 || number > 16)
    number = 2;
  CurrentSkin = number;
  for (int i = 0; i < 16; ++i) {
    QFrame *panel = Swatches[i];
    if (!panel)
      continue;
    // The current swatch looks pressed in.
    const bool current = i + 1 == CurrentSkin;
    panel->setFrameStyle(QFrame::Panel | (current ? QFrame::Sunken : QFrame::Raised));
    panel->setLineWidth(current ? 2 : 1);
  }
  BaseColor = SwatchColor(CurrentSkin);
  DeriveColors(BaseColor);
}

void kClassAppSkin::DeriveColors(int baseColor)
{
  const auto shift = [baseColor](int n) { return ColorShiftRgbInRange(baseColor, n); };
  const int white = ColorFromRgb(255, 255, 255);
  // Order matters, since the colours are told apart by position: D[9], shift(-100), is the first
  // dialog colour. The whites at 5 and 17 and the grey at 18 do not follow the base colour.
  D = {shift(-20), baseColor,  shift(-10), shift(-20), shift(-35), white,      shift(-35),
       shift(-45), shift(-15), shift(-100), shift(-15), shift(-45), shift(-30), shift(-10),
       shift(-70), shift(-35), shift(10),  white,      ColorFromRgb(230, 230, 230)};
}

int kClassAppSkin::ReadSkinNumber(const QString &section, const QString &key)
{
  const QString text = IniReadString(section, key).trimmed();
  bool ok = false;
  const int n = text.toInt(&ok);
  // An empty, non-numeric or out-of-range text gives skin 2, so "abc" and "17" end up the same.
  if (text.isEmpty() || !ok || n < 1 || n > 16)
    return 2;
  return n;
}

bool kClassAppSkin::LoadLastSkin()
{
  SelectSkin(ReadSkinNumber(kSection, QStringLiteral("SkinColor_Last")));
  return true;
}

bool kClassAppSkin::LoadUserSkin(const QString &userId)
{
  // Returning before SelectSkin leaves the current skin as it is; an id whose entry is unusable
  // gets skin 2 and true instead.
  if (userId.isEmpty())
    return false;
  SelectSkin(ReadSkinNumber(kSection, QStringLiteral("SkinColor_") + userId));
  return true;
}

bool kClassAppSkin::SaveLastSkin()
{
  if (CurrentSkin < 1 || CurrentSkin > 16)
    return false;
  return IniWriteString(kSection, QStringLiteral("SkinColor_Last"), QString::number(CurrentSkin));
}

bool kClassAppSkin::SaveUserSkin(const QString &userId)
{
  if (userId.isEmpty() || CurrentSkin < 1 || CurrentSkin > 16)
    return false;
  return IniWriteString(kSection, QStringLiteral("SkinColor_") + userId, QString::number(CurrentSkin));
}
