// The format painter: copy one object's look, or take the methodology's
// defaults as the source, and apply chosen parts of it to the selection.
#include <QLabel>
#include <QStackedWidget>

#include "formmdi.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kmodelwindowaccess.h"
#include "zodov_functions_messages.h"

namespace {

// The window whose look the painter may change; null when none is open or
// the user may not change it.
TfrmModel *PaintableWindow(const TfrmMDI &mdi)
{
  // The window's presence is tested first because its own Editable flag is read last. Both that
  // flag and the main window's must allow the change.
  return mdi.CurrentModelWindow && mdi.CurrentModelEditable && mdi.CurrentModelWindow->Editable
             ? mdi.CurrentModelWindow
             : nullptr;
}

// Copies the look only. Copied and UseStandardFormat, which decide whether this look is ever used,
// are left to the caller.
void TakeFormat(kZorvObjectFormat &f, const comTObj &o)
{
  f.IsLane = kClassMethodology::IsSwimlaneType(o.cObjOccType);
  f.MetaWidth = o.cMetaWidth;
  f.MetaHeight = o.cMetaHeight;
  f.MetaLane = o.cMetaLane;
  f.Color = o.cColor;
  f.HeadColor = o.cHeadColor;
  f.BorderLine = o.cBorderLine;
  f.BorderSize = o.cBorderSize;
  f.BorderColor = o.cBorderColor;
  f.BorderShadow = o.cBorderShadow;
  f.BorderFuzzy = o.cBorderFuzzy;
  f.FontName = o.cFontName;
  f.FontSize = o.cFontSize;
  f.FontColor = o.cFontColor;
  f.FontBold = o.cFontBold;
  f.FontItalic = o.cFontItalic;
}

}  // namespace

void TfrmMDI::UpdateFormatPasteCaption()
{
  // The label is found by its object name, so that name must match the one given where the submenu
  // is built. If the submenu or the label is missing, nothing happens.
  QLabel *label = pagSubmenu ? pagSubmenu->findChild<QLabel *>(QStringLiteral("lblMenuAdjust_60")) : nullptr;
  if (!label)
    return;
  label->setText(ObjectFormat.UseStandardFormat
                     ? QString::fromUtf8("Aplicar formato padrão nos objetos selecionados")
                     : QStringLiteral("Aplicar formato copiado nos objetos selecionados"));
}

void TfrmMDI::actObjFormatCopyExecute()
{
  TfrmModel *window = CurrentModelWindow;
  if (!window)
    return;
  HideFloatingPalette();
  int count = 0;
  for (comTObj *o : window->Objects()) {
    if (!o->cSelected)
      continue;
    // Each selected object overwrites the one before, so with two selected the second one's look
    // remains. That does no harm, as the count below then marks nothing as copied.
    TakeFormat(ObjectFormat, *o);
    // The source is deselected, so a paste that follows does not hit it unless the user selects it
    // again.
    o->FSetcSelected(false);
    ++count;
  }
  window->viewport()->update();
  if (count == 1) {
    ObjectFormat.Copied = true;
    ObjectFormat.UseStandardFormat = false;
    UpdateFormatPasteCaption();
  } else {
    // With none or several selected there is no single source. The painter falls back to the
    // methodology's defaults, and an earlier copy is given up too.
    ObjectFormat.Copied = false;
    ObjectFormat.UseStandardFormat = true;
    MsgShowInfo(QStringLiteral("Select one object before copy its format"));
  }
  UpdateActionStates();
}

void TfrmMDI::actFormatCopy_StandardExecute()
{
  HideFloatingPalette();
  if (CurrentModelWindow) {
    CurrentModelWindow->UnselectAll();
    CurrentModelWindow->viewport()->update();
  }
  // Copied is left alone, but PasteFormat looks at this flag as well, so a look copied earlier
  // stays out of use until the next successful copy.
  ObjectFormat.UseStandardFormat = true;
  UpdateFormatPasteCaption();
  UpdateActionStates();
}

bool TfrmMDI::PasteObjectFormat(bool size, bool colour, bool border, bool font)
{
  TfrmModel *window = PaintableWindow(*this);
  // The leading colons call the free function. Without them the name would find this four-argument
  // member first and the call would not compile.
  return window && ::PasteObjectFormat(window, ObjectFormat, size, colour, border, font);
}

bool TfrmMDI::ResetSelectedFormat(bool size, bool colour, bool border, bool font)
{
  TfrmModel *window = PaintableWindow(*this);
  kModelWindowAccess *access = ModelWindowAccess();
  // With no part chosen the method stops here, before an undo step is opened or the model is
  // marked as modified.
  if (!window || !access || !(size || colour || border || font))
    return false;
  HideFloatingPalette();
  {
    // The state before the reset becomes the first snapshot of an empty stack.
    kUndoEditScope step(UndoStack, *access, QString(), kUndoEditScope::WholeModel);
    // These calls work on the selection, so it may be cleared only after the last of them.
    if (size)
      SmartModel.ResetSelectedSize(*access);
    if (colour)
      SmartModel.ResetSelectedColor(*access);
    if (border)
      SmartModel.ResetSelectedBorder(*access);
    if (font)
      SmartModel.ResetSelectedFont(*access);
  }
  // The undo scope has ended with the block above, so clearing the selection is not part of the
  // step.
  window->UnselectAll();
  window->Modified = true;
  window->viewport()->update();
  UpdateActionStates();
  return true;
}

namespace {

void PasteFormat(TfrmMDI &mdi, bool size, bool colour, bool border, bool font)
{
  // The copied look is used only when Copied is set and UseStandardFormat is not. In the other
  // cases the selection gets the methodology's defaults.
  if (mdi.ObjectFormat.UseStandardFormat || !mdi.ObjectFormat.Copied)
    mdi.ResetSelectedFormat(size, colour, border, font);
  else
    mdi.PasteObjectFormat(size, colour, border, font);
}

}  // namespace

// The flags run size, colour, border, font, in the same order down to the SmartModel calls. As all
// four are bool, the compiler would not notice a swap.
void TfrmMDI::actFormatPaste_AllExecute() { PasteFormat(*this, true, true, true, true); }
void TfrmMDI::actFormatPaste_SizeExecute() { PasteFormat(*this, true, false, false, false); }
void TfrmMDI::actFormatPaste_ColorExecute() { PasteFormat(*this, false, true, false, false); }
void TfrmMDI::actFormatPaste_BorderExecute() { PasteFormat(*this, false, false, true, false); }
void TfrmMDI::actFormatPaste_FontExecute() { PasteFormat(*this, false, false, false, true); }
