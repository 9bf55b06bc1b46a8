#pragma once
#include <QColor>
#include <array>
#include <cstdint>
#include <optional>

class comTObj;
class kClassMethodology;

// What the model window needs of the relationship-type chooser when the
// user releases a new connector over its destiny. The main window owns the
// one chooser (the dialog lives in the dialogs area) and lends it to every
// model window; its repeat memory and history outlive the windows.
class kConnectorTypeChooser {
 public:
  virtual ~kConnectorTypeChooser();

  // The type remembered for repetition when repeat is on and the origin's
  // model and both object types (in this direction) match; 0 otherwise.
  virtual std::uint8_t GetRepeatedConnectorType(const comTObj &origin, const comTObj &destiny) const = 0;
  // Empties the offer, shows both names and records the pair and the model
  // type (the repetition test depends on it). False when the repository
  // connection does not answer.
  virtual bool PrepareForObjects(const comTObj &origin, const comTObj &destiny, std::uint8_t modelType) = 0;
  // Appends one type; the selected one is preselected when shown.
  virtual void AddConnectorType(std::uint8_t connectorType, bool selected) = 0;
  virtual void ApplySkinColors(const std::array<QColor, 10> &colors) = 0;
  // Shows the chooser modally: the chosen type, or nothing when the user
  // closed it without a choice.
  virtual std::optional<std::uint8_t> ShowAndChoose() = 0;
  // Switches the repeat memory off (a new model window, a pair with a
  // single type, a cancel, a pair that cannot be connected).
  virtual void ClearRepeat() = 0;
  virtual bool RepeatOn() const = 0;
};

// Answers of ChooseConnectorType besides a connector type. The value 1 says
// "closed without a choice" only here, at the model window's boundary.
inline constexpr int kNoConnectorType = 0;
inline constexpr int kConnectorTypeCancelled = 1;

// The model window's choice of a type for a connector drawn from origin to
// destiny: the repeated type when one matches; else the methodology's rules
// for the triple: none gives 0, one gives its type without asking (and ends
// a repeat), several are offered in rule order, the first preselected, and
// the user's choice is returned (1 when the chooser was closed). A chooser
// that cannot be prepared gives 0, as a pair without types.
int ChooseConnectorType(kClassMethodology &methodology, kConnectorTypeChooser &chooser, std::uint8_t modelType,
                        const comTObj &origin, const comTObj &destiny, const std::array<QColor, 10> &skinColors);
