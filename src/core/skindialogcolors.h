#pragma once
#include <QColor>
#include <array>

// The ten dialog colours of a colour skin, in the skin's fixed order
// (index 0 is the first colour). The main window hands the same ten to
// every dialog's ApplySkinColors.
using SkinDialogColors = std::array<QColor, 10>;

// The ten dialog colours of the skin the program starts with (skin 2, base
// colour RGB(217, 230, 242)): the colours the dialogs were designed in.
SkinDialogColors DefaultSkinDialogColors();

// The dialog colours of the current skin, for a dialog shown without its
// opener handing it colours; the default skin's until the main window sets
// the skin.
SkinDialogColors CurrentSkinDialogColors();
void SetCurrentSkinDialogColors(const SkinDialogColors &colors);
