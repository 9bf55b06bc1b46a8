#pragma once
#include <QAction>
#include <QKeySequence>
#include <QList>
#include <Qt>

// What the methodology form's object-type tree and its two dialogs share:
// the image of each kind of node, kept in the item's data beside its icon,
// and the texts of the slot nodes.
namespace methtree {
// Item data role holding a node's image index.
inline constexpr int kImageRole = Qt::UserRole + 1;
inline constexpr int kCharacteristicsImage = 1;  // also a type without an icon
inline constexpr int kTextPropertiesImage = 2;
inline constexpr int kNumericPropertiesImage = 3;
inline constexpr int kWidthImage = 4;
inline constexpr int kHeightImage = 5;
inline constexpr int kColorImage = 6;
inline constexpr int kBorderImage = 7;
inline constexpr int kFlagSetImage = 8;    // also a defined property
inline constexpr int kFlagClearImage = 9;  // also an undefined property
inline constexpr int kStencilImage = 10;
inline constexpr int kFirstTypeImage = 24;

inline constexpr const char *kUndefined = "NÃO DEFINIDA";
inline constexpr const char *kNameSeparator = " / ";
inline constexpr const char *kValueSeparator = ";";
inline constexpr const char *kTextProperties = "Propriedades Texto";
inline constexpr const char *kNumericProperties = "Propriedades Numéricas";
inline constexpr int kSlots = 30;
inline constexpr int kMaxValues = 40;

// Slot s of a group (0 to 29) stands for property number s + 1 below 10
// and s + 11 from 10 on (numbers 11 to 20 are not used).
constexpr int SlotNumber(int slot) { return slot < 10 ? slot + 1 : slot + 11; }
}  // namespace methtree

#include <QString>
#include <array>

// One object type as the methodology form edits it: the row of
// dbObjectType, its dimension's node text, and its name when shown (the
// base for carrying renames over).
struct _ObjTypeData {
  int DimensionType = 0;
  int ObjectType = 0;
  QString DimensionText;
  QString Description;
  int SizeX = 0, SizeY = 0;
  int ColorR = 0, ColorG = 0, ColorB = 0;
  int Color = 0;
  int ColorLaneHead = 0;
  int BorderColor = 0;
  int NameUniqueness = 0, NameAutobreak = 0, DrawShadow = 0, Draw3D = 0;
  int TabExecution = 0, TabTimes = 0, TabCosts = 0, TabLinks = 0;
  QString VisioStencilName, VisioStencilAlternative;
  std::array<QString, methtree::kSlots> TextLabel, TextCombo, ValueLabel, ValueCombo;
  QString ShownDescription;

  bool operator==(const _ObjTypeData &) const = default;
};

namespace methtree {
// An action of a form: its name, caption (also its hint), keys while the
// form has the focus, and the handler it runs.
template <class Form>
QAction *AddFormAction(Form *form, const char *name, const QString &text, const QList<QKeySequence> &keys,
                       void (Form::*handler)())
{
  auto *a = new QAction(text, form);
  a->setObjectName(QLatin1String(name));
  a->setToolTip(text);
  a->setShortcuts(keys);
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(a, &QAction::triggered, form, handler);
  form->addAction(a);
  return a;
}
}  // namespace methtree
