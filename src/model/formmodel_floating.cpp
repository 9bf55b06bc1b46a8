// The floating palette beside the selected object: offered only while the
// object stands well inside the window, so the palette never hangs over
// its edges.
#include <exception>

#include "formmodel.h"
#include "kclassobjfloating.h"
#include "kmodelhost.h"

bool TfrmModel::IsWellInsideClient(const comTObj &o) const
{
  const QSize client = ClientSize();
  return o.Left > 9 && o.Top > 9 && o.Left + o.Width <= client.width() - 10 &&
         o.Top + o.Height <= client.height() - 10;
}

bool TfrmModel::ShowFloatingPalette(comTObj *object)
{
  try {
    kClassObjFloating *palette = host_.ObjFloating();
    if (!Editable || !object || !palette || !IsWellInsideClient(*object))
      return false;
    if (!palette->Prepare(object, ModelType))
      return false;
    return palette->Show();
  } catch (const std::exception &) {
    return false;
  }
}

bool TfrmModel::HideFloatingPalette()
{
  try {
    if (kClassObjFloating *palette = host_.ObjFloating())
      palette->Hide();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}
