// Steps of the main window that belong to the process explorer and the
// model window. They do nothing until those are built; each is replaced by
// its own topic file then (and removed from here).
#include "formmdi.h"

void TfrmMDI::SelectNextObject(bool) {}
void TfrmMDI::CreateHiddenModelWindow() {}
void TfrmMDI::FreeHiddenModelWindow() { HiddenModelWindow = nullptr; }
bool TfrmMDI::ModelWindowTakesKey(QKeyEvent *) { return false; }
void TfrmMDI::SendKeyToModelWindow(QKeyEvent *) {}
