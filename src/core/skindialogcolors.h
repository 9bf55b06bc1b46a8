#pragma once
#include <QColor>
#include <array>

// The ten dialog colours of a colour skin, in the skin's fixed order
// (index 0 is the first colour). The main window hands the same ten to
// every dialog's ApplySkinColors.
using SkinDialogColors = std::array<QColor, 10>;
