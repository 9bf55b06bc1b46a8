#pragma once
#include <QObject>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QIcon;
class QMenu;
class QWidget;
class kClassMethodology;
class kModelWindowAccess;
class kTemplateBuilder;
class kTemplateHost;

// What a template popup item builds.
enum class kTemplateKind {
  Chain,
  LShape,
  ActivityResources,
  Tree,
  AndSplit,
  XorEventSplit,
  Decision,
  BpmnAndSplit,
  BpmnXorSplit,
  BpmnXorEventSplit
};

// Type arguments that name the palette's current type, read at the click.
inline constexpr int kTplDefaultActivity = -1;
inline constexpr int kTplDefaultTask = -2;
inline constexpr int kTplDefaultProcess = -3;

// One clickable item of a template popup and the call it makes.
struct kTemplateLeaf {
  QString Name;    // the item's object name
  QString Popup;   // popVAC, popEPC, popORG, popSYS, popBPMN
  QString Item;    // its first-level item
  kTemplateKind Kind = kTemplateKind::Chain;
  int Count = 0;   // 0 for the decision items
  bool Vertical = false;
  int Type1 = 0, Type2 = 0, Type3 = 0;  // fixed codes or kTplDefault*
  bool Connected = false;
};

// The context-popup step of the model window: no selection left, and the
// point where the menu was asked for (client pixels, after scrolling; not
// the screen cursor) kept as the builders' template point.
void PrepareTemplatePopup(kModelWindowAccess &window, kTemplateBuilder &builder, QPoint clientPoint);

// Every leaf of the five popups, in menu order.
const std::vector<kTemplateLeaf> &TemplateLeaves();
// Calls the builder (or wrapper) of the leaf with the default types of the
// moment; its result.
bool RunTemplateLeaf(const kTemplateLeaf &leaf, kTemplateBuilder &builder, const kTemplateHost &host,
                     std::uint8_t modelType);

// The five template popups of a model window, built from the leaf table:
// first level what to create, second the orientation (or the kind of
// activity group), third how many. A click on a leaf calls OnLeaf.
class kTemplatePopups : public QObject {
 public:
  explicit kTemplatePopups(QWidget *parent = nullptr);
  ~kTemplatePopups() override;

  QMenu *popVAC = nullptr;
  QMenu *popEPC = nullptr;
  QMenu *popORG = nullptr;
  QMenu *popSYS = nullptr;
  QMenu *popBPMN = nullptr;

  // The item (any level) of that object name, or null.
  QAction *Item(const QString &name) const;

  // Visibility of the first- and second-level items from the methodology;
  // true when the popup has a visible first-level item.
  bool UpdateVacTemplateMenu(const kClassMethodology &m, std::uint8_t modelType);
  bool UpdateEpcTemplateMenu(const kClassMethodology &m, std::uint8_t modelType, std::uint8_t defaultActivityType);
  bool UpdateBpmnTemplateMenu(const kClassMethodology &m, std::uint8_t modelType);
  bool UpdateOrgTemplateMenu(const kClassMethodology &m, std::uint8_t modelType);
  bool UpdateSysTemplateMenu(const kClassMethodology &m, std::uint8_t modelType);

  // The popup a right click opens: none unless editable and in pointer
  // mode (0), by model type, only when its update reports a visible item.
  QMenu *PopupFor(const kClassMethodology &m, std::uint8_t modelType, bool editable, int mode,
                  std::uint8_t defaultActivityType);

  // The object types whose pictures the popup's first-level items show, in
  // picture order, for the model type's family (empty for other types).
  static std::vector<std::uint8_t> PopupImageTypes(std::uint8_t modelType, std::uint8_t defaultProcessType,
                                                   std::uint8_t defaultActivityType, std::uint8_t defaultTaskType);
  // Gives each first-level item of the popup the picture of its index;
  // false when the popup is none or a picture is missing.
  bool SetPopupImages(QMenu *popup, const std::vector<QIcon> &pictures);

  std::function<void(const kTemplateLeaf &)> OnLeaf;

 private:
  void SetVisible(const QString &name, bool visible);
};
