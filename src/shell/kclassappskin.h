#pragma once
#include <QString>
#include <array>

class QFrame;

// The sixteen colour skins of the interface: the swatch panels, the chosen
// skin and the nineteen colours derived from its base colour (0x00BBGGRR).
// D0..D8 colour the main window, D9..D18 are the ten dialog colours. The
// choice is kept in the settings file, as the last one on this computer and
// per user.
class kClassAppSkin {
 public:
  kClassAppSkin();
  ~kClassAppSkin();

  void BindSwatches(const std::array<QFrame *, 16> &panels);
  void PaintSwatches();
  void SelectSkin(int number);
  void DeriveColors(int baseColor);
  static int ReadSkinNumber(const QString &section, const QString &key);
  bool LoadLastSkin();
  bool LoadUserSkin(const QString &userId);
  bool SaveLastSkin();
  bool SaveUserSkin(const QString &userId);

  static int SwatchColor(int number);  // 1..16; 0x00BBGGRR

  std::array<QFrame *, 16> Swatches{};
  int CurrentSkin = 2;
  int BaseColor = 0;
  std::array<int, 19> D{};
};
