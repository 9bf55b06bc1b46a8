/*
 * Fills the type drop-down of the object dialog with the types an object may be changed to, and
 * follows the user's choice. FillTypeCombo puts the present type at index 0 and keeps the
 * alternatives that pass its filters in typeCandidates_, so combo index p stands for candidate p -
 * 1. cboTypeChange relies on that offset to work out the chosen types. The prefixes from
 * GetItemCode are the keys that SelectComboItemByKey accepts.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QPlainTextEdit>

#include "adoquery.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formeditobject.h"
#include "kclassmethodology.h"
#include "kclassminiobjects.h"
#include "kdbmidas_functions_lookups.h"
#include "kmethodologystylesource.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

namespace {

QIcon TypeIcon(const kClassMethodology &methodology, std::uint8_t type)
{
  // The painter receives the address of style, so style is declared first and outlives it.
  kMethodologyStyleSource style(methodology);
  kClassMiniObjects painter;
  painter.SetMethodology(&style);
  kMiniImageList list;
  if (!painter.DrawTypeIcon(type) || painter.AddToImageList(list) != 1 || list.Images.isEmpty())
    return QIcon();
  return QIcon(QPixmap::fromImage(list.Images.front()));
}

// Drops the rejected (zero) candidates, keeping the order.
void CompactTypeCandidates(std::vector<std::uint8_t> &candidates)
{
  candidates.erase(std::remove(candidates.begin(), candidates.end(), std::uint8_t(0)), candidates.end());
}

}  // namespace

// Positions 0 to 9 give the digits and 10 to 35 the letters A to Z, so 12 gives "C". Outside that
// range code is left untouched.
bool TfrmEditObject::GetItemCode(int position, QString &code)
{
  if (position < 0 || position > 35)
    return false;
  code = position < 10 ? QString(QChar(u'0' + position)) : QString(QChar(u'A' + position - 10));
  return true;
}

bool TfrmEditObject::HasTaskSubtype(std::uint8_t t) { return t == 130 || t == 131 || (t >= 190 && t <= 197); }

bool TfrmEditObject::IsDefaultTypeName(const QString &name, const QString &typeName)
{
  return StrToUpper(StrNormalizeBlanks(name)).trimmed() == StrToUpper(StrNormalizeBlanks(typeName)).trimmed();
}

bool TfrmEditObject::FillTypeCombo(comTObj &object, bool changeable)
{
  // While this flag is set cboTypeChange returns at once, so index changes made during filling are
  // not taken for a choice. Every way out has to clear it.
  fillingType_ = true;
  cboType->clear();
  typeCandidates_.clear();
  try {
    cboType->addItem(TypeIcon(*methodology_, object.cObjOccType),
                     QStringLiteral("0. ") + methodology_->GetObjectTypeName(object.cObjOccType, true));
    if (!changeable) {
      cboType->setCurrentIndex(0);
      cboType->setEnabled(false);
      fillingType_ = false;
      return true;
    }
    kClassMethodology &rules = const_cast<kClassMethodology &>(*methodology_);
    const std::uint8_t modelType = host_->ModelType();
    // An object of type 10 looks up its alternatives by occurrence type, because cboTypeChange
    // keeps its object type at 10.
    methodology_->GetObjectTypeAlternatives(object.cObjectType == 10 ? object.cObjOccType : object.cObjectType,
                                            typeCandidates_);
    auto filter = [this](const std::function<bool(std::uint8_t)> &keep) {
      if (typeCandidates_.empty())
        return;
      // Zero marks a rejected candidate until the list is compacted, so 0 cannot be used as a real
      // type here.
      for (auto &c : typeCandidates_)
        if (!keep(c))
          c = 0;
      CompactTypeCandidates(typeCandidates_);
    };
    filter([&](std::uint8_t c) { return methodology_->IsObjectAllowedInModel(modelType, c); });
    if (!StrIsUnset(object.cChildModelID)) {
      const auto childType = std::uint8_t(SqlGetModelType(*query_, object.cChildModelID));
      filter([&](std::uint8_t c) { return methodology_->IsSubLevelAllowedForObjectType(c, childType); });
    }
    // The connectors at the object: every one must stay allowed.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> outgoing, incoming;
    // Connectors with only one end attached are skipped, as there is no second type to check
    // against.
    for (comTCxn *x : host_->WindowConnectors()) {
      if (x->cOrigin() == &object && x->cDestiny())
        outgoing.push_back({x->cConnectorType, x->cDestiny()->cObjectType});
      if (x->cDestiny() == &object && x->cOrigin())
        incoming.push_back({x->cConnectorType, x->cOrigin()->cObjectType});
    }
    filter([&](std::uint8_t c) {
      for (const auto &[type, other] : outgoing)
        if (!rules.IsConnectorAllowedForBaseTypes(modelType, c, other, type))
          return false;
      return true;
    });
    filter([&](std::uint8_t c) {
      for (const auto &[type, other] : incoming)
        if (!rules.IsConnectorAllowedForBaseTypes(modelType, other, c, type))
          return false;
      return true;
    });
    // Index 0 holds the present type, so candidates start at 1: the first is "1. ", the tenth "A.
    // ", and from the 36th on the name stands alone.
    for (std::size_t p = 1; p <= typeCandidates_.size(); ++p) {
      QString code;
      const QString name = methodology_->GetObjectTypeName(typeCandidates_[p - 1], true);
      cboType->addItem(TypeIcon(*methodology_, typeCandidates_[p - 1]),
                       GetItemCode(int(p), code) ? code + QStringLiteral(". ") + name : name);
    }
    cboType->setCurrentIndex(0);
    cboType->setEnabled(cboType->count() > 1);
    fillingType_ = false;
    return true;
  } catch (...) {
    // After an exception the entries added so far stay visible, but the disabled combo offers no
    // choice.
    cboType->setCurrentIndex(cboType->count() > 0 ? 0 : -1);
    cboType->setEnabled(false);
    fillingType_ = false;
    return false;
  }
}

void TfrmEditObject::cboTypeChange(int index)
{
  if (fillingType_ || !object_ || index < 0)
    return;
  std::uint8_t objectType = initialObjectType_, occType = initialOccType_;
  if (index > 0 && std::size_t(index) <= typeCandidates_.size()) {
    const std::uint8_t c = typeCandidates_[index - 1];
    occType = c;
    objectType = initialObjectType_ == 10 ? 10 : c;
  }
  // The name follows the type only while it still equals the default of the previously chosen
  // type, so text typed by the user survives. The comparison needs the old chosenObjectType_,
  // which is why that is updated afterwards.
  if (IsDefaultTypeName(edtName->toPlainText(), methodology_->GetObjectTypeName(chosenObjectType_, false)))
    edtName->setPlainText(methodology_->GetObjectTypeName(objectType, false));
  chosenObjectType_ = objectType;
  chosenOccType_ = occType;
}

// Reverses GetItemCode: "7" selects index 7 and "c" or "C" index 12. Other keys, and positions
// beyond the last entry, return false and change nothing.
bool TfrmEditObject::SelectComboItemByKey(QComboBox *combo, QChar key)
{
  if (!combo->isEnabled())
    return false;
  const QChar k = key.toUpper();
  int position = -1;
  if (k >= u'0' && k <= u'9')
    position = k.unicode() - u'0';
  else if (k >= u'A' && k <= u'Z')
    position = k.unicode() - u'A' + 10;
  if (position < 0 || combo->count() <= position)
    return false;
  combo->setCurrentIndex(position);
  if (combo->view() && combo->view()->isVisible())
    combo->hidePopup();
  return true;
}

QString TfrmEditObject::GetStatusCode() const
{
  const int i = cboStatus->currentIndex();
  // Index 0 and the no-selection index -1 both give an empty code; index 3 gives "3".
  return i <= 0 ? QString() : QString::number(i);
}

QString TfrmEditObject::GetSubtypeCode() const
{
  const int i = cboSubtype->currentIndex();
  return i <= 0 ? QString() : QString::number(i);
}
