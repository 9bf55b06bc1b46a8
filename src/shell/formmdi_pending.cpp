// Steps of the main window that belong to the process explorer and the
// model window. They do nothing until those are built; each is replaced by
// its own topic file then (and removed from here).
#include "formmdi.h"

void TfrmMDI::CreatePaletteButtons() {}
bool TfrmMDI::TintTaskIcons() { return true; }
bool TfrmMDI::SetBpmnSidebarGlyphs(bool arrange)
{
  if (arrange)
    ArrangeBpmnSidebars();
  return true;
}
void TfrmMDI::ReturnToEditMode() {}
void TfrmMDI::HideFloatingPalette() {}
void TfrmMDI::CreateHiddenModelWindow() {}
void TfrmMDI::FreeHiddenModelWindow() { HiddenModelWindow = nullptr; }
