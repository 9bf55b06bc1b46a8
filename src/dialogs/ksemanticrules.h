#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class comTObj;
class comTCxn;
class kClassMethodology;

// What the semantic analysis needs of an open model: its type and level,
// its elements in the window's control order, and a way to select an
// offender on the canvas. The model window implements it.
class kSemanticModel {
 public:
  virtual ~kSemanticModel() = default;
  virtual std::uint8_t ModelType() const = 0;
  virtual int ModelLevel() const = 0;
  // Object and connector elements, each list in the window's control order.
  virtual std::vector<comTObj *> Objects() const = 0;
  virtual std::vector<comTCxn *> Connectors() const = 0;
  // Sets the object's selection (FSetcSelected) and repaints it.
  virtual void SelectObject(comTObj &object) = 0;
};

// The eight rules, R1 to R8, and which of them apply to a model.
inline constexpr int kSemanticRuleCount = 8;
using kSemanticFlags = std::array<bool, kSemanticRuleCount>;

bool IsEpcModelType(std::uint8_t modelType);
bool IsBpmnModelType(std::uint8_t modelType);
bool IsProcessMapModelType(std::uint8_t modelType);

// R1 only below the first level; R2 to R5 for EPC and BPMN models, R6 for
// EPC models; R7 and R8 always.
kSemanticFlags SemanticRulesFor(std::uint8_t modelType, int modelLevel);

// R8: the suggested maximum of counted objects, the word for them and the
// text of the excess.
int SemanticObjectLimit(std::uint8_t modelType);
QString SemanticCountedWord(std::uint8_t modelType);
QString SemanticExcessText(std::uint8_t modelType);

// The elements one check looks at.
struct kSemanticElements {
  std::vector<comTObj *> objects;
  std::vector<comTCxn *> connectors;
};

// The offenders of each rule, in the order the rule finds them. A connector
// end that is missing or not among the listed objects is not counted.
// R1 is not evaluated in model type 10: false there, true otherwise.
bool FindObjectsWithoutRelationship(const kSemanticElements &e, std::uint8_t modelType,
                                    const kClassMethodology *methodology, std::vector<comTObj *> &offenders);
std::vector<comTObj *> FindRelationshipsPerObject(const kSemanticElements &e);
std::vector<comTObj *> FindPathStartEnd(const kSemanticElements &e);
std::vector<comTObj *> FindRelationshipsPerRule(const kSemanticElements &e);
// R5: the EPC form for every type but the BPMN ones.
std::vector<comTObj *> FindEventBeforeOpeningRule(const kSemanticElements &e);
std::vector<comTObj *> FindGatewaysWithoutConditions(const kSemanticElements &e);
std::vector<comTObj *> FindObjectsAroundRule(const kSemanticElements &e);
std::vector<comTObj *> FindDefaultNames(const kSemanticElements &e);
// R8: the number of objects the model type counts against its limit. In
// EPC models the EPC activity types count as activities too.
int CountObjectsForLimit(const kSemanticElements &e, std::uint8_t modelType);
// Connectors whose origin is the object; -1 for none given.
int CountOutgoingConnectors(const kSemanticElements &e, const comTObj *object);
