#pragma once
#include <QString>
#include <cstdint>

class comTObj;
class kModelWindowAccess;
class kTemplateHost;

// Sub-level models of an object: the detail model (ModelIDChild) and the
// allocation model (ModelIDAlloc, the model types 21, 237 and 238).
bool IsAllocationModelType(std::uint8_t modelType);

// Creates the sub-level of that type for the object of the window and links
// the object to it. True when the creation was attempted; false when the
// model is read-only, the object has no occurrence row any more, or it
// already owns a sub-level of that kind (a message says which).
bool CreateSubLevelForObject(kModelWindowAccess &window, kTemplateHost &host, comTObj &object,
                             std::uint8_t subLevelType);
// The new model's id, or "0" when it could not be created (nothing of it
// is left: the model row, its content and the object's link are one
// transaction). With "use templates", outside a "_Templates" group, the new
// model is filled from the most recently changed model of its type in a
// "_Templates" group of the project; otherwise it shows one occurrence of
// the object when the methodology says so.
QString CreateSubLevelModel(kModelWindowAccess &window, kTemplateHost &host, comTObj &object,
                            std::uint8_t subLevelType);

// The fixed texts.
extern const QString kSubLevelWaitText;
extern const QString kSubLevelDoneText;
extern const QString kSubLevelReadOnlyText;
extern const QString kSubLevelExistsText;
extern const QString kSubLevelFailedText;
