/*
 * Sorts one-byte object-type codes into families by fixed numeric ranges, packs pairs of style
 * flags into codes 1 to 4 and back, and builds online help addresses. The classifiers keep no
 * state, so a new type code has to be added to each range test that should know it;
 * ObjectTypeFamily takes part of its answer from the smaller tests. For help, OpenHelpTopic asks
 * HelpTopicAddress, which joins the base address with a page name from a constant table, and hands
 * the result to the link opener.
 */
#include "kzorv_functions.h"

#include <QUrl>

#include "repositoryschema.h"
#include "zodov_functions_settings.h"
#include "zodov_functions_system.h"

namespace {

bool Within(std::uint8_t v, int lo, int hi) { return v >= lo && v <= hi; }

struct HelpTopic {
  int number;
  const char *page;
};

// Topic numbers the dialogs pass and the help pages they stand for.
constexpr HelpTopic kHelpTopics[] = {
    {100, "Login_User"},          {102, "User_Profile_Manage"}, {103, "User_Profile_Edit"},
    {104, "User_Account_Manage"}, {105, "User_Account_Edit"},   {106, "User_View_Manage"},
    {107, "User_View_Edit"},      {108, "User_Password_Change"}, {120, "Method_Object_Manage"},
    {121, "Method_Object_Free"},  {122, "Method_Object_Main"},  {123, "Method_Configure"},
    {130, "Backup_Create"},       {131, "Backup_Restore"},      {132, "System_Find"},
    {133, "Semantic_Check"},      {140, "Template_Dimensions"}, {141, "Template_Groups"},
    {150, "Edit_Name_Project"},   {151, "Edit_Name_Group"},     {152, "Edit_Name_Model"},
    {160, "Edit_Object"},         {161, "Edit_Relationship"},   {162, "Create_Relationship"},
    {170, "Import_Excel"},        {171, "Import_Visio"},        {172, "Import_Xpdl"},
    {180, "Export_Print"},        {181, "Export_XPDL"},         {182, "Export_Website"},
    {183, "Export_Powerpoint"},   {184, "Export_Word"},         {185, "Export_Word_Kvarn"},
    {186, "Export_Word_Oxbel"},   {187, "Export_Word_Marivel"}, {188, "Export_Visio"},
    {190, "Report_Build"},        {191, "Report_View"},         {192, "Report_Raci"},
    {193, "Report_Fads"},
};

// Only a web address of the help site itself may come from the settings: an
// http or https address with a host and nothing after the path.
bool IsUsableBaseAddress(const QString &text)
{
  const QUrl url(text, QUrl::StrictMode);
  // A bare host name without a scheme parses as a relative path, so its host is empty and it fails
  // here.
  if (!url.isValid() || url.host().isEmpty())
    return false;
  const QString scheme = url.scheme().toLower();
  if (scheme != u"http" && scheme != u"https")
    return false;
  // HelpTopicAddress appends the page path to the end of this text, so a query or fragment would
  // swallow it.
  return !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
}

}  // namespace

bool IsProcessType(std::uint8_t t) { return t == 5 || t == 7 || t == 10 || Within(t, 231, 233); }

bool IsProcessOrInterfaceType(std::uint8_t t) { return t == 5 || t == 7 || t == 10 || t == 14; }

int IsActivityType(std::uint8_t t, int countNonBpmn)
{
  if (Within(t, 130, 135) || Within(t, 190, 197))
    return 1;
  if (t == 11 || t == 16 || t == 17 || Within(t, 234, 236))
    return countNonBpmn != 0 ? 1 : 0;
  return 0;
}

bool IsLogicalRuleType(std::uint8_t t) { return t == 15 || Within(t, 90, 92) || Within(t, 150, 156); }

bool IsEventType(std::uint8_t t)
{
  return t == 13 || Within(t, 160, 168) || Within(t, 170, 189) || Within(t, 205, 216) || t == 237;
}

// Codes 205-216 come in threes: 208-210 and 214-216 belong here, while ObjectTypeFamily counts
// 205-207 as start and 211-213 as end events.
bool IsIntermediateEventType(std::uint8_t t)
{
  return Within(t, 170, 179) || Within(t, 208, 210) || Within(t, 214, 216);
}

// The event codes 13 and 237 are absent, so IsEventType cannot replace the event ranges here.
bool IsObjectTypeWithOutsideCaption(std::uint8_t t)
{
  return Within(t, 81, 99) || t == 109 || Within(t, 150, 156) || Within(t, 160, 168) || Within(t, 170, 189) ||
         Within(t, 205, 216);
}

// No code belongs to two families, so the order of the tests does not matter as long as new ranges
// stay apart. Code 238 is an interface here although IsProcessOrInterfaceType does not accept it.
int ObjectTypeFamily(std::uint8_t t)
{
  if (IsProcessType(t))
    return 1;
  if (t == 11 || t == 16 || t == 17 || Within(t, 130, 135) || Within(t, 190, 197) || Within(t, 234, 236))
    return 2;
  if (t == 13 || t == 237)
    return 3;
  if (t == 14 || t == 238)
    return 4;
  if (IsLogicalRuleType(t))
    return 5;
  if (Within(t, 160, 168) || Within(t, 205, 207))
    return 6;
  if (IsIntermediateEventType(t))
    return 7;
  if (Within(t, 180, 189) || Within(t, 211, 213))
    return 8;
  return 0;
}

// Type 194 gives index 3; type 190 has no marker and gets -1.
bool GetTaskIconIndex(std::uint8_t t, int &index)
{
  if (Within(t, 191, 197)) {
    index = t - 191;
    return true;
  }
  index = -1;
  return false;
}

// Code 215 becomes 170 and 196 becomes 190; the rule codes 15 and 90-92 are not folded into 150.
std::uint8_t GetBaseObjectType(std::uint8_t t)
{
  if (Within(t, 130, 135))
    return 130;
  if (Within(t, 150, 156))
    return 150;
  if (Within(t, 160, 168) || Within(t, 205, 207))
    return 160;
  if (Within(t, 170, 179) || Within(t, 208, 210) || Within(t, 214, 216))
    return 170;
  if (Within(t, 180, 189) || Within(t, 211, 213))
    return 180;
  if (Within(t, 190, 197))
    return 190;
  return t;
}

int EncodeBorderStyle(bool shadow, bool fuzzy)
{
  if (shadow)
    return fuzzy ? 1 : 2;
  return fuzzy ? 3 : 4;
}

bool DecodeBorderStyle(int code, bool &shadow, bool &fuzzy)
{
  if (code < 1 || code > 4) {
    shadow = true;
    fuzzy = true;
    return false;
  }
  // Shadow lies in the lower two codes and fuzzy in the odd ones: code 3 gives fuzzy without
  // shadow.
  shadow = code <= 2;
  fuzzy = code == 1 || code == 3;
  return true;
}

int EncodeFontStyle(bool bold, bool italic)
{
  if (bold)
    return italic ? 2 : 1;
  return italic ? 4 : 3;
}

bool DecodeFontStyle(int code, bool &bold, bool &italic)
{
  if (code < 1 || code > 4) {
    bold = true;
    italic = false;
    return false;
  }
  // Here the even codes carry the second flag, the reverse of the border codes: 4 is italic
  // without bold.
  bold = code <= 2;
  italic = code == 2 || code == 4;
  return true;
}

int GetDefaultHotSpotPercent(int originDock, int destinyDock)
{
  // One dock outside the set is enough for 5: docks 2 and 12 give 50, docks 2 and 8 give 5.
  const auto centred = [](int dock) { return dock == 2 || (dock >= 9 && dock <= 14); };
  return centred(originDock) && centred(destinyDock) ? 50 : 5;
}

QString GetReleaseColumnName(unsigned char dialect) { return ReleaseColumnNameFor(dialect); }

QString HelpBaseAddress()
{
  QString base = IniReadString(QStringLiteral("Help"), QStringLiteral("BaseAddress")).trimmed();
  if (!IsUsableBaseAddress(base))
    base = QString::fromLatin1(kDefaultHelpBaseAddress);
  // The path added by HelpTopicAddress starts with a slash, so trailing ones go, repeated ones
  // too.
  while (base.endsWith(QLatin1Char('/')))
    base.chop(1);
  return base;
}

QString HelpTopicPageName(int topic)
{
  for (const HelpTopic &t : kHelpTopics)
    if (t.number == topic)
      return QString::fromLatin1(t.page);
  return QStringLiteral("Index");
}

QString HelpTopicAddress(int topic)
{
  return HelpBaseAddress() + QStringLiteral("/ZORV/Wiki/Ptb/") + HelpTopicPageName(topic) +
         QStringLiteral(".asp");
}

int OpenHelpTopic(int topic)
{
  const QString address = HelpTopicAddress(topic);
  if (!QUrl(address, QUrl::StrictMode).isValid())
    return 0;
  // The link opener tells the user when the browser cannot be started.
  ShellOpenAddress(address, QStringLiteral("AJUDA"));
  return 1;
}
