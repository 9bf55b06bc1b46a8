#pragma once
#include <QString>
#include <cstdint>

// Fixed families of object-type codes, the occurrence style codes and the
// online help. None of these reads the methodology tables: a custom type 239
// is a horizontal pool whatever the tables say.

// ---------------------------------------------------------------------------
// Families

bool IsProcessType(std::uint8_t objectType);
// Processes and process interfaces of the default notation only (5, 7, 10, 14).
bool IsProcessOrInterfaceType(std::uint8_t objectType);
// 1 for BPMN activities and tasks; for the other activities (11, 16, 17,
// 234-236) 1 when countNonBpmn is set (not 0); 0 otherwise.
int IsActivityType(std::uint8_t objectType, int countNonBpmn);
bool IsLogicalRuleType(std::uint8_t objectType);
bool IsEventType(std::uint8_t objectType);
bool IsIntermediateEventType(std::uint8_t objectType);
bool IsObjectTypeWithOutsideCaption(std::uint8_t objectType);
// 1 process, 2 activity, 3 event, 4 process interface, 5 decision or gateway,
// 6 start event, 7 intermediate event, 8 end event, 0 none.
int ObjectTypeFamily(std::uint8_t objectType);
// The BPMN task marker 0-6 of types 191-197 and true; -1 and false otherwise.
bool GetTaskIconIndex(std::uint8_t objectType, int &index);

// The base type the connector rules of BPMN collaborations are written for:
// 130 activities, 150 gateways, 160 start, 170 intermediate and 180 end
// events, 190 tasks; every other code stays as it is.
std::uint8_t GetBaseObjectType(std::uint8_t objectType);

// ---------------------------------------------------------------------------
// Occurrence style codes (BorderStyle and FontStyle of dbObjectOcc). The two
// codes order their flags differently.

// 1 shadow and fuzzy, 2 shadow, 3 fuzzy, 4 neither.
int EncodeBorderStyle(bool shadow, bool fuzzy);
// False, with both flags set, for a code outside 1-4.
bool DecodeBorderStyle(int code, bool &shadow, bool &fuzzy);
// 1 bold, 2 bold and italic, 3 plain, 4 italic.
int EncodeFontStyle(bool bold, bool italic);
// False, with bold set and italic clear, for a code outside 1-4.
bool DecodeFontStyle(int code, bool &bold, bool &italic);

// ---------------------------------------------------------------------------
// Other helpers

// Hot-spot position of a new connector in percent of its path: 50 when both
// docks are the centre (2) or 9-14, else 5.
int GetDefaultHotSpotPercent(int originDock, int destinyDock);
// The column that holds an object's release: "Release"; on MySQL, where
// RELEASE is a reserved word, "ReleaseData".
QString GetReleaseColumnName(unsigned char dialect = 255);

// ---------------------------------------------------------------------------
// Online help

// The help site's scheme and host when the settings file holds none (section
// "Help", key "BaseAddress").
inline constexpr const char *kDefaultHelpBaseAddress = "https://help.example.org";

// The base address in use: the setting when it is an http or https address
// with a host, else the default; never ends with "/".
QString HelpBaseAddress();
// The page name of a topic; "Index" for a number without a page of its own.
QString HelpTopicPageName(int topic);
// Base address + "/ZORV/Wiki/Ptb/" + page + ".asp".
QString HelpTopicAddress(int topic);
// Opens the topic's page with the desktop's browser. 1 when the address was
// handed over, 0 when no address could be built. A failure to open is told
// in an error box by the link opener.
int OpenHelpTopic(int topic);
