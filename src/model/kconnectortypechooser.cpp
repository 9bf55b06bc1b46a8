/*
 * Narrows the methodology's rules down to one answer and brings up the chooser only when several
 * rules fit.
 */
#include "kconnectortypechooser.h"

#include "comtobj.h"
#include "kclassmethodology.h"

kConnectorTypeChooser::~kConnectorTypeChooser() = default;

int ChooseConnectorType(kClassMethodology &methodology, kConnectorTypeChooser &chooser, std::uint8_t modelType,
                        const comTObj &origin, const comTObj &destiny, const std::array<QColor, 10> &skinColors)
{
  if (const std::uint8_t repeated = chooser.GetRepeatedConnectorType(origin, destiny); repeated != 0)
    return repeated;
  // The search result stays in the methodology: the count and the First/Next calls below read it,
  // so no other rule search may come between them.
  if (!methodology.FindConnectorRules(modelType, origin.cObjectType, destiny.cObjectType))
    return kNoConnectorType;
  const int rules = methodology.FoundRuleCount();
  if (rules < 1)
    return kNoConnectorType;
  if (rules == 1) {
    chooser.ClearRepeat();
    return methodology.GetFirstConnectorType();
  }
  if (!chooser.PrepareForObjects(origin, destiny, modelType))
    return kNoConnectorType;
  // Every rule found is offered: the list grows with the rules.
  for (int i = 0; i < rules; ++i) {
    // The walk has to start with the First call; three rules make one First and two Next calls,
    // and only i = 0 is preselected.
    const int type = i == 0 ? methodology.GetFirstConnectorType() : methodology.GetNextConnectorType();
    chooser.AddConnectorType(std::uint8_t(type), i == 0);
  }
  chooser.ApplySkinColors(skinColors);
  const std::optional<std::uint8_t> chosen = chooser.ShowAndChoose();
  return chosen ? int(*chosen) : kConnectorTypeCancelled;
}
