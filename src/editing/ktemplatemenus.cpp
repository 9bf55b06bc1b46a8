/*
 * Turns one static table into the template popups and into the builder calls behind their leaves.
 * Rows() is flattened once into TemplateLeaves(), and the kTemplatePopups constructor walks both
 * in step, giving each leaf action an index into the flat list. A click passes that leaf to
 * OnLeaf, and RunTemplateLeaf maps a leaf to the builder method of its kind. PopupFor picks the
 * popup for a model type and sets item visibility from the methodology on the way.
 * PrepareTemplatePopup has to store the click point before a build, since the builder places the
 * group by it.
 */
#include "ktemplatemenus.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QWidget>

#include "comtcxn.h"
#include "comtobj.h"
#include "kclassmethodology.h"
#include "kmodelwindowaccess.h"
#include "ktemplatebuilder.h"
#include "ktemplatehost.h"

namespace {

// One first-level item: its second-level orientation items and the leaves
// under them, Horizontal then Vertical, in caption order.
struct Row {
  // Has to match the object name of one of the five popups made in the constructor, which looks
  // the menu up by this string.
  const char *Popup;
  const char *Item;
  QString Caption;
  // Index into the list given to SetPopupImages, in the order of PopupImageTypes. In popEPC,
  // picture 2 is type 92.
  int Picture;
  const char *HorzItem;  // "" for the decision: its leaves sit right below
  const char *VertItem;
  kTemplateKind Kind;
  // Kept as int so that they can hold either a type number or one of the kTplDefault markers,
  // which Resolve turns into a type at build time. The split and decision rows leave them 0
  // because their builder methods take no types.
  int Type1, Type2, Type3;
  // Read for the Chain kind only; RunTemplateLeaf ignores it for the others.
  bool Connected;
  int FirstCount;  // 1, 2 ("Lógica"), 0 (no count level)
  // Object names separated by spaces. The position of a name decides its count, so inserting or
  // removing one in the middle changes the size of the groups built by all names after it.
  const char *HorzLeaves;
  const char *VertLeaves;
};

// The order of the rows matters beyond the look of the menus. Leaf indexes follow it, and
// mnuActivity has to come before the activity groups, because the constructor looks up its submenu
// to hang them in. What a leaf builds comes from its row and position, not from its name:
// mnuActivityOrgSys1 stands in the row with types 20 and 31.
const std::vector<Row> &Rows()
{
  static const std::vector<Row> rows{
    {"popEPC", "mnuActivity", QStringLiteral("Atividade"), 0, "mnuActivityH", "mnuActivityV", kTemplateKind::Chain, kTplDefaultActivity, 0, 0, true, 1,
     "N101 mnuActivityH2 mnuActivityH3 mnuActivityH4 mnuActivityH5 mnuActivityH6 mnuActivityH7 N817",
     "N117 mnuActivityV2 mnuActivityV3 mnuActivityV4 mnuActivityV5 mnuActivityV6 mnuActivityV7 N818"},
    {"popEPC", "mnuActivityOrg", QStringLiteral("Atividade com Organização"), 0, "mnuEepcActivityH4", "mnuEepcActivityV4", kTemplateKind::ActivityResources, kTplDefaultActivity, 20, 0, false, 1,
     "mnuActivityOrg1 mnuActivityOrg2 mnuActivityOrg3 mnuActivityOrg4 mnuActivityOrg5 N626 N726 N828",
     "N620 N720 N822 N424 N524 N627 N727 N829"},
    {"popEPC", "mnuActivityOrgSys", QStringLiteral("Atividade com Organização e Sistema"), 0, "mnuEepcActivityH5", "mnuEepcActivityV5", kTemplateKind::ActivityResources, kTplDefaultActivity, 20, 30, false, 1,
     "N11 N223 N323 N428 N528 N628 N728 N830",
     "N12 N224 N324 N429 N529 N629 N729 N831"},
    {"popEPC", "mnuActivityOrgMod", QStringLiteral("Atividade com Organização e Módulo"), 0, "mnuEepcActivityH6", "mnuEepcActivityV6", kTemplateKind::ActivityResources, kTplDefaultActivity, 20, 31, false, 1,
     "mnuActivityOrgSys1 mnuActivityOrgSys2 mnuActivityOrgSys3 mnuActivityOrgSys4 mnuActivityOrgSys5 N630 N730 N832",
     "N621 N721 N823 N427 N527 N631 N731 N833"},
    {"popEPC", "mnuActivityPos", QStringLiteral("Atividade com Cargo"), 0, "mnuEepcActivityH1", "mnuEepcActivityV1", kTemplateKind::ActivityResources, kTplDefaultActivity, 21, 0, false, 1,
     "mnuActivityPos1 mnuActivityPos2 mnuActivityPos3 mnuActivityPos4 mnuActivityPos5 N632 N732 N834",
     "N617 N717 N819 N423 N523 N633 N733 N835"},
    {"popEPC", "mnuActivityPosSys", QStringLiteral("Atividade com Cargo e Sistema"), 0, "mnuEepcActivityH2", "mnuEepcActivityV2", kTemplateKind::ActivityResources, kTplDefaultActivity, 21, 30, false, 1,
     "mnuActivityPosSys1 mnuActivityPosSys2 mnuActivityPosSys3 mnuActivityPosSys4 mnuActivityPosSys5 N634 N734 N836",
     "N618 N718 N820 N425 N525 N635 N735 N837"},
    {"popEPC", "mnuActivityPosMod", QStringLiteral("Atividade com Cargo e Módulo"), 0, "mnuEepcActivityH3", "mnuEepcActivityV3", kTemplateKind::ActivityResources, kTplDefaultActivity, 21, 31, false, 1,
     "mnuActivityPosMod1 mnuActivityPosMod2 mnuActivityPosMod3 mnuActivityPosMod4 mnuActivityPosMod5 N636 N736 N838",
     "N619 N719 N821 N426 N526 N637 N737 N839"},
    {"popEPC", "mnuRuleAnd", QStringLiteral("Lógica E"), 1, "mnuRuleAndH", "mnuRuleAndV", kTemplateKind::AndSplit, 0, 0, 0, false, 2,
     "mnuRuleAndH2 mnuRuleAndH3 mnuRuleAndH4 mnuRuleAndH5 N638 N738 N840",
     "mnuRuleAndV2 mnuRuleAndV3 mnuRuleAndV4 mnuRuleAndV5 N639 N739 N841"},
    {"popEPC", "mnuRuleXor", QStringLiteral("Lógica OU Exclusivo"), 2, "mnuRuleXorH", "mnuRuleXorV", kTemplateKind::XorEventSplit, 0, 0, 0, false, 2,
     "mnuRuleXorH2 mnuRuleXorH3 mnuRuleXorH4 mnuRuleXorH5 N640 N740 N842",
     "mnuRuleXorV2 mnuRuleXorV3 mnuRuleXorV4 mnuRuleXorV5 N641 N741 N843"},
    {"popEPC", "mnuDecision", QStringLiteral("Decisão"), 3, "", "", kTemplateKind::Decision, 0, 0, 0, false, 0,
     "mnuDecisionH",
     "mnuDecisionV"},
    {"popORG", "mnuOrgOrg", QStringLiteral("Hierarquia de Unidades Organizacionais"), 0, "mnuOrgOrgH", "mnuOrgOrgV", kTemplateKind::Tree, 20, 20, 0, false, 1,
     "N13 N22 N32 N42 N52 N62 N72 N82",
     "N14 N21 N31 N41 N51 N61 N71 N81"},
    {"popORG", "mnuOrgPos", QStringLiteral("Cargos de uma Unidade Organizacional"), 1, "mnuOrgPosH", "mnuOrgPosV", kTemplateKind::Tree, 20, 21, 0, false, 1,
     "N15 N24 N34 N44 N54 N64 N74 N84",
     "N16 N23 N33 N43 N53 N63 N73 N83"},
    {"popORG", "mnuPosPos", QStringLiteral("Hierarquia de Cargos"), 1, "mnuPosPosH", "mnuPosPosV", kTemplateKind::Tree, 21, 21, 0, false, 1,
     "N17 N26 N36 N46 N56 N66 N76 N86",
     "N18 N25 N35 N45 N55 N65 N75 N85"},
    {"popORG", "mnuPesPos", QStringLiteral("Pessoas de um Cargo"), 2, "mnuPesPosH", "mnuPesPosV", kTemplateKind::Tree, 21, 22, 0, false, 1,
     "N19 N28 N38 N48 N58 N68 N78 N88",
     "N110 N27 N37 N47 N57 N67 N77 N87"},
    {"popSYS", "mnuSysSys", QStringLiteral("Hierarquia de Sistemas"), 0, "mnuSysSysH", "mnuSysSysV", kTemplateKind::Tree, 30, 30, 0, false, 1,
     "N111 N212 N312 N412 N512 N612 N712 N812",
     "N112 N211 N311 N411 N511 N611 N711 N811"},
    {"popSYS", "mnuSysMod", QStringLiteral("Módulos de um Sistema"), 1, "mnuSysModH", "mnuSysModV", kTemplateKind::Tree, 30, 31, 0, false, 1,
     "N113 N214 N314 N414 N514 N614 N714 N814",
     "N114 N213 N313 N413 N513 N613 N713 N813"},
    {"popSYS", "mnuModFun", QStringLiteral("Transações de um Módulo"), 2, "mnuModFunH", "mnuModFunV", kTemplateKind::Tree, 31, 32, 0, false, 1,
     "N115 N216 N316 N416 N516 N616 N716 N816",
     "N116 N215 N315 N415 N515 N615 N715 N815"},
    {"popBPMN", "mnuBpmnActivity", QStringLiteral("Tarefa BPMN"), 0, "mnuBpmnActivityH", "mnuBpmnActivityV", kTemplateKind::Chain, kTplDefaultTask, 0, 0, true, 1,
     "N118 pmnBpmnActivityHoriz2 MenuItem11 MenuItem12 MenuItem13 MenuItem14 MenuItem15 MenuItem16",
     "N119 pmnBpmnActivityVert2 MenuItem19 MenuItem20 MenuItem21 MenuItem22 MenuItem23 MenuItem24"},
    {"popBPMN", "mnuBpmnAnd", QStringLiteral("Lógica E"), 1, "mnuBpmnAndH", "mnuBpmnAndV", kTemplateKind::BpmnAndSplit, 0, 0, 0, false, 2,
     "N217 N317 N417 N517 N69 N79 N89",
     "N218 N318 N418 N518 N610 N710 N810"},
    {"popBPMN", "mnuBpmnXorOnly", QStringLiteral("Lógica OU Exclusivo"), 2, "mnuBpmnXorOnlyH", "mnuBpmnXorOnlyV", kTemplateKind::BpmnXorSplit, 0, 0, 0, false, 2,
     "N219 N319 N419 N519 N622 N722 N824",
     "N220 N320 N420 N520 N623 N723 N825"},
    {"popBPMN", "mnuBpmnXorEvent", QStringLiteral("Lógica OU Exclusivo (com eventos)"), 2, "mnuBpmnXorEventH", "mnuBpmnXorEventV", kTemplateKind::BpmnXorEventSplit, 0, 0, 0, false, 2,
     "N221 N321 N421 N521 N624 N724 N826",
     "N222 N322 N422 N522 N625 N725 N827"},
    {"popVAC", "mnuVacLine", QStringLiteral("Processos não conectados"), 0, "mnuVacLineH", "mnuVacLineV", kTemplateKind::Chain, kTplDefaultProcess, 0, 0, false, 1,
     "N120 MenuItem17 MenuItem18 MenuItem25 MenuItem26 MenuItem27 MenuItem28 MenuItem29",
     "N121 MenuItem32 MenuItem33 MenuItem34 MenuItem35 MenuItem36 MenuItem37 MenuItem38"},
    {"popVAC", "mnuVacTree", QStringLiteral("Processos em formato de árvore"), 0, "mnuVacTreeH", "mnuVacTreeV", kTemplateKind::Tree, kTplDefaultProcess, kTplDefaultProcess, 0, false, 1,
     "N122 MenuItem42 MenuItem43 MenuItem44 MenuItem45 MenuItem46 MenuItem47 MenuItem48",
     "N123 MenuItem51 MenuItem52 MenuItem53 MenuItem54 MenuItem55 MenuItem56 MenuItem57"},
    {"popVAC", "mnuVacLadder", QStringLiteral("Processos em formato de letra L"), 0, "mnuVacLadderH", "mnuVacLadderV", kTemplateKind::LShape, kTplDefaultProcess, kTplDefaultProcess, 0, false, 1,
     "N124 MenuItem61 MenuItem62 MenuItem63 MenuItem64 MenuItem65 MenuItem66 MenuItem67",
     "N125 MenuItem70 MenuItem71 MenuItem72 MenuItem73 MenuItem74 MenuItem75 MenuItem76"},
  };
  return rows;
}

// The second-level captions of the activity groups; the others are plain
// orientations.
QString HorzCaption(const Row &r)
{
  // Only the mnuActivity row gets the caption without an ampersand and so has no mnemonic letter.
  // The activity groups below it take the ampersand form like the other rows.
  return QString::fromLatin1(r.Popup) == QLatin1String("popEPC") &&
                 QString::fromLatin1(r.Item) == QLatin1String("mnuActivity")
             ? QStringLiteral("Horizontal")
             : QStringLiteral("&Horizontal");
}
QString VertCaption(const Row &r)
{
  // The same test as in HorzCaption; the two have to change together or the row would mix both
  // caption styles.
  return QString::fromLatin1(r.Popup) == QLatin1String("popEPC") &&
                 QString::fromLatin1(r.Item) == QLatin1String("mnuActivity")
             ? QStringLiteral("Vertical")
             : QStringLiteral("&Vertical");
}

// Goes by kind, not by name, so a new row of this kind also lands under the mnuActivity submenu
// instead of directly in its popup.
bool IsActivityGroup(const Row &r) { return r.Kind == kTemplateKind::ActivityResources; }

// Replaces a default marker by the type the host reports at the moment of the call, so a changed
// palette default takes effect on the next click without rebuilding the menus. Other values pass
// through as they are, including 0, which tells the resource builder to leave out that
// organisation or system.
std::uint8_t Resolve(int type, const kTemplateHost &host, std::uint8_t modelType)
{
  switch (type) {
    case kTplDefaultActivity: return host.DefaultActivityType(modelType);
    case kTplDefaultTask: return host.DefaultTaskType();
    case kTplDefaultProcess: return host.DefaultProcessType(modelType);
    default: return std::uint8_t(type);
  }
}

}  // namespace

// Has to run before a leaf is built, since the builder would otherwise use the point of the
// previous popup. Clearing the selection covers objects and connectors alike; an element that
// holds neither is passed over.
void PrepareTemplatePopup(kModelWindowAccess &window, kTemplateBuilder &builder, QPoint clientPoint)
{
  for (const kWindowElement &e : window.Elements()) {
    if (e.Object)
      e.Object->FSetcSelected(false);
    else if (e.Connector)
      e.Connector->SetcSelected(false);
  }
  builder.TemplatePoint = clientPoint;
  window.Repaint();
}

// Built on first use and constant afterwards, so the indexes captured by the menu actions stay
// valid. The order is row by row, horizontal leaves before vertical ones, and the constructor
// depends on exactly that order.
const std::vector<kTemplateLeaf> &TemplateLeaves()
{
  static const std::vector<kTemplateLeaf> leaves = [] {
    std::vector<kTemplateLeaf> out;
    for (const Row &r : Rows()) {
      for (int side = 0; side < 2; ++side) {
        // Skipping empty parts keeps a doubled space in the table from shifting the counts of the
        // names behind it.
        const QStringList names =
            QString::fromLatin1(side == 0 ? r.HorzLeaves : r.VertLeaves).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < names.size(); ++i) {
          kTemplateLeaf leaf;
          leaf.Name = names[i];
          leaf.Popup = QString::fromLatin1(r.Popup);
          leaf.Item = QString::fromLatin1(r.Item);
          leaf.Kind = r.Kind;
          // Counts rise by one per name from the row's first count. mnuRuleAnd starts at 2 with
          // seven names, so mnuRuleAndH2 gives 2 and N840, the seventh, gives 2 + 6 = 8. A first
          // count of 0 stays 0 for each name, which marks a leaf without a count level.
          leaf.Count = r.FirstCount == 0 ? 0 : r.FirstCount + i;
          leaf.Vertical = side == 1;
          leaf.Type1 = r.Type1;
          leaf.Type2 = r.Type2;
          leaf.Type3 = r.Type3;
          leaf.Connected = r.Connected;
          out.push_back(leaf);
        }
      }
    }
    return out;
  }();
  return leaves;
}

// Types are resolved here and not when the menus are made. The leaf N32, third in its list,
// becomes BuildObjectTree(3, false, 20, 20). The result is the builder's own, so false means that
// the build was refused or failed.
bool RunTemplateLeaf(const kTemplateLeaf &leaf, kTemplateBuilder &builder, const kTemplateHost &host,
                     std::uint8_t modelType)
{
  const int n = leaf.Count;
  const bool v = leaf.Vertical;
  switch (leaf.Kind) {
    case kTemplateKind::Chain:
      return builder.BuildObjectChain(n, v, Resolve(leaf.Type1, host, modelType), leaf.Connected);
    case kTemplateKind::LShape:
      return builder.BuildObjectLShape(n, v, Resolve(leaf.Type1, host, modelType),
                                       Resolve(leaf.Type2, host, modelType));
    case kTemplateKind::ActivityResources:
      // With Type3 at 0, as in mnuActivityOrg, the chain gets an organisation and no system;
      // mnuActivityOrgSys passes 20 and 30 and gets both.
      return builder.BuildActivityChainWithResources(n, v, Resolve(leaf.Type1, host, modelType),
                                                     Resolve(leaf.Type2, host, modelType),
                                                     Resolve(leaf.Type3, host, modelType));
    case kTemplateKind::Tree:
      return builder.BuildObjectTree(n, v, Resolve(leaf.Type1, host, modelType), Resolve(leaf.Type2, host, modelType));
    case kTemplateKind::AndSplit: return builder.CreateAndSplitTemplate(n, v);
    case kTemplateKind::XorEventSplit: return builder.CreateXorEventSplitTemplate(n, v);
    case kTemplateKind::Decision: return builder.CreateDecisionTemplate(v);
    case kTemplateKind::BpmnAndSplit: return builder.CreateBpmnAndSplitTemplate(n, v);
    case kTemplateKind::BpmnXorSplit: return builder.CreateBpmnXorSplitTemplate(n, v);
    case kTemplateKind::BpmnXorEventSplit: return builder.CreateBpmnXorEventSplitTemplate(n, v);
  }
  // Reached only when the kind matches none of the cases above; a new kind needs its own case or
  // its leaves build nothing.
  return false;
}

kTemplatePopups::kTemplatePopups(QWidget *parent) : QObject(parent)
{
  // Takes the member pointer by reference so that it is set here. The popups are children of the
  // parent widget, not of this object, and it is the parent that deletes them.
  const auto makePopup = [&](QMenu *&menu, const char *name) {
    menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
  };
  makePopup(popVAC, "popVAC");
  makePopup(popEPC, "popEPC");
  makePopup(popORG, "popORG");
  makePopup(popSYS, "popSYS");
  makePopup(popBPMN, "popBPMN");
  // The row loop uses the result as a valid menu, so each popup name in the table has to be one of
  // these five.
  const auto popupNamed = [&](const QString &name) -> QMenu * {
    for (QMenu *m : {popVAC, popEPC, popORG, popSYS, popBPMN})
      if (m->objectName() == name)
        return m;
    return nullptr;
  };

  const std::vector<kTemplateLeaf> &leaves = TemplateLeaves();
  // One cursor for the whole table, never reset. The mnuActivity row uses up leaves 0 to 7
  // horizontally and 8 to 15 vertically, so mnuActivityOrg starts at 16. A row that skipped its
  // leaves would stall the cursor and leave the menus of all later rows empty.
  std::size_t next = 0;
  for (const Row &r : Rows()) {
    QMenu *popup = popupNamed(QString::fromLatin1(r.Popup));
    QMenu *parentMenu = popup;
    // The activity groups hang below "Atividade", after its two
    // orientations, in two blocks with separators.
    if (IsActivityGroup(r)) {
      // Works only because the mnuActivity row was handled earlier in this loop. If the item is
      // not found, the group falls back to the popup itself.
      QAction *activity = Item(QStringLiteral("mnuActivity"));
      parentMenu = activity ? activity->menu() : popup;
      const QString item = QString::fromLatin1(r.Item);
      if (item == QLatin1String("mnuActivityOrg") || item == QLatin1String("mnuActivityPos"))
        parentMenu->addSeparator()->setObjectName(item == QLatin1String("mnuActivityOrg") ? QStringLiteral("N7")
                                                                                          : QStringLiteral("N8"));
    }
    // The parent passed here counts twice: addMenu does not take ownership of a menu it is given,
    // and SetPopupImages tells first-level items from the activity groups by this parent.
    QMenu *first = new QMenu(r.Caption, parentMenu);
    first->menuAction()->setObjectName(QString::fromLatin1(r.Item));
    first->menuAction()->setData(r.Picture);
    parentMenu->addMenu(first);

    const auto addLeaves = [&](QMenu *under, bool vertical) {
      // Stops at the first leaf of another item or orientation, which leaves the cursor where the
      // next call has to begin. Calls must therefore come horizontal first, then vertical, as in
      // TemplateLeaves().
      for (; next < leaves.size() && leaves[next].Item == QString::fromLatin1(r.Item) &&
             leaves[next].Vertical == vertical;
           ++next) {
        const kTemplateLeaf &leaf = leaves[next];
        // A count becomes its own mnemonic, so 3 gives the caption "&3" and can be picked with
        // that key. A leaf without a count shows its orientation instead.
        const QString caption = leaf.Count == 0 ? (vertical ? QStringLiteral("&Vertical") : QStringLiteral("&Horizontal"))
                                                : QStringLiteral("&") + QString::number(leaf.Count);
        QAction *a = under->addAction(caption);
        a->setObjectName(leaf.Name);
        a->setData(leaf.Count);
        // Copied because the cursor moves on; capturing it by reference would leave the handler
        // with a dangling local variable.
        const std::size_t index = next;
        // Naming this object as the context makes Qt drop the connection when it is destroyed,
        // even if the popups live on under the parent. OnLeaf is tested at the click, so it may be
        // set after construction.
        connect(a, &QAction::triggered, this, [this, index] {
          if (OnLeaf)
            OnLeaf(TemplateLeaves()[index]);
        });
      }
    };
    // The two leaves sit directly in the item's menu, and the continue keeps empty orientation
    // submenus from being added.
    if (r.Kind == kTemplateKind::Decision) {
      addLeaves(first, false);
      addLeaves(first, true);
      continue;
    }
    // "Atividade" itself holds its two orientations; its groups come after.
    QMenu *horz = first->addMenu(HorzCaption(r));
    horz->menuAction()->setObjectName(QString::fromLatin1(r.HorzItem));
    addLeaves(horz, false);
    QMenu *vert = first->addMenu(VertCaption(r));
    vert->menuAction()->setObjectName(QString::fromLatin1(r.VertItem));
    addLeaves(vert, true);
  }
}

kTemplatePopups::~kTemplatePopups() = default;

// Finds leaves, submenu items and separators by object name at any depth, since findChildren is
// recursive and a submenu's own action is a child of that submenu. The first match in popup order
// wins, so names have to be unique across all five popups. Gives null when nothing matches.
QAction *kTemplatePopups::Item(const QString &name) const
{
  for (QMenu *m : {popVAC, popEPC, popORG, popSYS, popBPMN}) {
    if (!m)
      continue;
    for (QAction *a : m->findChildren<QAction *>())
      if (a->objectName() == name)
        return a;
  }
  return nullptr;
}

// Hiding a submenu's action hides everything below it as well. An unknown name is ignored without
// notice, so a typing error in a name shows up only as an item that never changes.
void kTemplatePopups::SetVisible(const QString &name, bool visible)
{
  if (QAction *a = Item(name))
    a->setVisible(visible);
}

// One test decides all three items: they appear or vanish together depending on type 10, and the
// result tells PopupFor whether there is anything to show.
bool kTemplatePopups::UpdateVacTemplateMenu(const kClassMethodology &m, std::uint8_t modelType)
{
  const bool v = m.IsObjectAllowedInModel(modelType, 10);
  for (const char *name : {"mnuVacLine", "mnuVacTree", "mnuVacLadder"})
    SetVisible(QString::fromLatin1(name), v);
  return v;
}

bool kTemplatePopups::UpdateEpcTemplateMenu(const kClassMethodology &m, std::uint8_t modelType,
                                            std::uint8_t defaultActivityType)
{
  const auto allowed = [&](int t) { return m.IsObjectAllowedInModel(modelType, std::uint8_t(t)); };
  // The type the palette creates now decides, so the same model can gain or lose the whole popup
  // when that default changes.
  const bool activity = allowed(defaultActivityType);
  const bool ruleAnd = activity && allowed(13) && allowed(90);
  const bool ruleXor = activity && allowed(13) && allowed(92);
  const bool decision = activity && allowed(15);
  SetVisible(QStringLiteral("mnuActivity"), activity);
  SetVisible(QStringLiteral("mnuRuleAnd"), ruleAnd);
  SetVisible(QStringLiteral("mnuRuleXor"), ruleXor);
  SetVisible(QStringLiteral("mnuDecision"), decision);
  // The six groups hang under mnuActivity, so while it is hidden their own flags do not matter and
  // keep their last values. The next call that allows the activity sets all six again.
  if (activity) {
    const bool pos = allowed(21);
    // Organisation is asked as an occurrence type within the model, unlike the other types here,
    // which are asked as plain objects.
    const bool org = m.IsOccurrenceTypeAllowed(modelType, 20, 20);
    SetVisible(QStringLiteral("mnuActivityPos"), pos);
    SetVisible(QStringLiteral("mnuActivityPosSys"), pos && allowed(30));
    SetVisible(QStringLiteral("mnuActivityPosMod"), pos && allowed(31));
    SetVisible(QStringLiteral("mnuActivityOrg"), org);
    SetVisible(QStringLiteral("mnuActivityOrgSys"), org && allowed(30));
    SetVisible(QStringLiteral("mnuActivityOrgMod"), org && allowed(31));
  }
  // The other three flags each include activity, so the result equals activity: if the default
  // type is not allowed, nothing is shown.
  return activity || ruleAnd || ruleXor || decision;
}

// Only the task item gets a flag. The split items keep theirs, because a false result makes
// PopupFor withhold the whole popup.
bool kTemplatePopups::UpdateBpmnTemplateMenu(const kClassMethodology &m, std::uint8_t modelType)
{
  const bool v = m.IsObjectAllowedInModel(modelType, 131);
  SetVisible(QStringLiteral("mnuBpmnActivity"), v);
  return v;
}

bool kTemplatePopups::UpdateOrgTemplateMenu(const kClassMethodology &m, std::uint8_t modelType)
{
  const bool o = m.IsObjectAllowedInModel(modelType, 20);
  const bool p = m.IsObjectAllowedInModel(modelType, 21);
  const bool q = m.IsObjectAllowedInModel(modelType, 22);
  SetVisible(QStringLiteral("mnuOrgOrg"), o);
  SetVisible(QStringLiteral("mnuOrgPos"), o && p);
  SetVisible(QStringLiteral("mnuPosPos"), p);
  SetVisible(QStringLiteral("mnuPesPos"), p && q);
  // Covers all four items, as each needs type 20 or 21. With type 22 alone each of them is hidden
  // and the result is false.
  return o || p;
}

bool kTemplatePopups::UpdateSysTemplateMenu(const kClassMethodology &m, std::uint8_t modelType)
{
  const bool s = m.IsObjectAllowedInModel(modelType, 30);
  const bool mo = m.IsObjectAllowedInModel(modelType, 31);
  const bool f = m.IsObjectAllowedInModel(modelType, 32);
  SetVisible(QStringLiteral("mnuSysSys"), s);
  SetVisible(QStringLiteral("mnuSysMod"), s && mo);
  SetVisible(QStringLiteral("mnuModFun"), mo && f);
  // mnuSysMod needs no term of its own because it already requires type 30. With type 31 alone no
  // item is visible, so the result is false.
  return s || (mo && f);
}

// Gives null when there is nothing to offer: a model that may not be changed, a mode other than 0,
// a model type without templates, or a popup whose update found no usable item. The update runs as
// part of the choice, so visibility is fresh each time a popup is handed out, while an early
// refusal leaves the menus untouched.
QMenu *kTemplatePopups::PopupFor(const kClassMethodology &m, std::uint8_t modelType, bool editable, int mode,
                                 std::uint8_t defaultActivityType)
{
  if (!editable || mode != 0)
    return nullptr;
  switch (modelType) {
    case 10:
    case 231:
    case 232: return UpdateVacTemplateMenu(m, modelType) ? popVAC : nullptr;
    case 20:
    case 233:
    case 234: return UpdateEpcTemplateMenu(m, modelType, defaultActivityType) ? popEPC : nullptr;
    case 40:
    case 239: return UpdateOrgTemplateMenu(m, modelType) ? popORG : nullptr;
    case 50: return UpdateSysTemplateMenu(m, modelType) ? popSYS : nullptr;
    case 150:
    case 235:
    case 236: return UpdateBpmnTemplateMenu(m, modelType) ? popBPMN : nullptr;
    default: return nullptr;
  }
}

// The position of each type is what the Picture column of the table refers to, so reordering a
// list here gives items the wrong icons. In the BPMN list both exclusive splits use index 2, type
// 154. An unknown model type gives an empty list.
std::vector<std::uint8_t> kTemplatePopups::PopupImageTypes(std::uint8_t modelType, std::uint8_t defaultProcessType,
                                                           std::uint8_t defaultActivityType,
                                                           std::uint8_t defaultTaskType)
{
  switch (modelType) {
    case 10:
    case 231:
    case 232: return {defaultProcessType};
    case 20:
    case 233:
    case 234: return {defaultActivityType, 90, 92, 15};
    case 40:
    case 239: return {20, 21, 22};
    case 50:
    case 240: return {30, 31, 32};
    case 150:
    case 235:
    case 236: return {defaultTaskType, 151, 154};
    default: return {};
  }
}

// False means a null popup or at least one first-level item whose index lies outside the list.
// Such an item keeps its former icon while the rest are still set, so a short list gives a partial
// result and not an untouched menu.
bool kTemplatePopups::SetPopupImages(QMenu *popup, const std::vector<QIcon> &pictures)
{
  if (!popup)
    return false;
  bool all = true;
  for (QAction *a : popup->findChildren<QAction *>()) {
    // Leaves carry data too, but theirs is a count, so requiring a submenu keeps it from being
    // read as a picture index. Orientation items and the popup's own action drop out because they
    // have no data.
    if (!a->menu() || !a->data().isValid() || a->menu()->parent() == nullptr)
      continue;
    // First-level items carry their picture index; the activity groups
    // under "Atividade" show the level-two pictures of the form instead.
    QMenu *owner = qobject_cast<QMenu *>(a->menu()->parent());
    if (owner != popup)
      continue;
    const int index = a->data().toInt();
    if (index < 0 || std::size_t(index) >= pictures.size()) {
      all = false;
      continue;
    }
    a->setIcon(pictures[std::size_t(index)]);
  }
  return all;
}
