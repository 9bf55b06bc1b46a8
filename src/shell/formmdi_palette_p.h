// Small helpers shared by the palette's files of the main window.
#pragma once
#include <QToolButton>
#include <cstdint>

#include "formmdi.h"
#include "kclassminiobjects.h"

namespace mdipalette {

inline std::uint8_t TagOf(const QToolButton *b)
{
  return b ? std::uint8_t(b->property(kClassMiniObjects::kTagProperty).toInt()) : 0;
}
inline std::uint8_t OccTypeOf(const QToolButton *b)
{
  return b ? std::uint8_t(b->property(kClassMiniObjects::kOccTypeProperty).toInt()) : 0;
}

// The family memory of the last process, activity and task types.
inline void RememberFamily(TfrmMDI &mdi)
{
  const int t = mdi.CreateObjectType;
  if (t == 5 || t == 7 || t == 10 || (t >= 231 && t <= 233))
    mdi.LastProcessType = mdi.CreateOccurrenceType;
  else if (t == 11 || t == 16 || t == 17 || (t >= 234 && t <= 236))
    mdi.LastActivityType = mdi.CreateObjectType;
  else if ((t >= 130 && t <= 135) || (t >= 190 && t <= 197))
    mdi.LastTaskType = mdi.CreateObjectType;
}

}  // namespace mdipalette
