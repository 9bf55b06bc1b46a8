// BPMN files generated over the ways tools draw participants and lanes
// (rows or columns, marked or not, nested, empty of a tiny or broken size,
// a participant without lanes, one not drawn, a second one below or beside
// a lane of the first), imported through the main window's command on
// SQLite and MariaDB and judged, as the dialog stores the model and as the
// lane arrangement after it leaves it, against the drawing the file makes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMap>

#include "../interchange/bpmnlanesgenerated.h"
#include "../interchange/interchangetestutil.h"
#include "approvedrecords.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdiimportdialog.h"
#include "mdiimportoutcome.h"
#include "newrows.h"
#include "testsupport.h"

using namespace shelltest;

namespace {

namespace gen = bpmnlanesgen;

// The window sizes a lane in steps of 16, reaching up to 15 into the next;
// the lane arrangement makes each lane reach 12 into the next, then whole
// steps.
constexpr int kGeneratedLaneSeam = 12 + 15;

class MdiLanesGeneratedBpmn : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_lanesgen")); }

  void OpenProject() { MdiImportDialogTest::OpenProject(QStringLiteral("Raias")); }

  // Runs the command with the file; stored takes the model as the dialog
  // leaves it, before the lane arrangement.
  void Import(const QString &path)
  {
    RunImport(
        M().actImportBPMN, path, [&](TfrmImportModel &form) { form.ckbRuleSizes->setChecked(ruleSizes); },
        [&](TfrmImportModel &) {
          stored = StoredPlaces();
          dialogOutcome = StoredModelOutcome(M().qryAux2, model);
        });
  }


  // Runs every form given, as the test names; each form's faults fail it.
  void RunForms(const std::vector<gen::Form> &forms);

  QMap<QString, StoredPlace> stored;
  QStringList dialogOutcome;
  // Every form's whole outcome against its approved one.
  zorvtest::ApprovedRecord record{QStringLiteral("shell/records/lanes-bpmn.txt")};
  // The dialog's size conversion.
  bool ruleSizes = true;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiLanesGeneratedBpmn, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

QString RectText(const QRect &r)
{
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What the drawing of the file says the model must keep, judged against
// the stored places; one line per fault.
QStringList Faults(const std::vector<gen::Participant> &parts, const QMap<QString, StoredPlace> &places,
                   const QString &told)
{
  QStringList faults;
  // Each element a lane names with the lane (or the participant without
  // lanes) it belongs to and the lanes holding that one.
  struct Owned {
    const gen::Node *node;
    QString owner;
    QStringList holders;
    bool vertical;
  };
  std::vector<Owned> owned;
  std::vector<std::pair<std::vector<const gen::Lane *>, bool>> siblings;
  QStringList names, mayGo;
  std::function<void(const gen::Lane &, QStringList, bool)> walk = [&](const gen::Lane &l, QStringList holders,
                                                                       bool vertical) {
    names << l.name;
    if (l.tiny)
      mayGo << l.name;
    for (const gen::Node &n : l.nodes)
      owned.push_back({&n, l.name, holders, vertical});
    holders << l.name;
    std::vector<const gen::Lane *> children;
    for (const gen::Lane &c : l.children) {
      children.push_back(&c);
      walk(c, holders, vertical);
    }
    if (children.size() > 1)
      siblings.push_back({children, vertical});
  };
  for (const gen::Participant &p : parts) {
    // A participant with lanes is a pool row holding them, or named.
    names << p.name;
    std::vector<const gen::Lane *> lanes;
    for (const gen::Lane &l : p.lanes) {
      walk(l, {p.name}, p.vertical);
      if (!l.tiny)
        lanes.push_back(&l);
    }
    if (lanes.size() > 1)
      siblings.push_back({lanes, p.vertical});
    for (const gen::Node &n : p.nodes) {
      // Drawn nowhere: laid out apart, in no lane.
      if (!p.nodesDrawn)
        names << n.name;
      else
        owned.push_back({&n, p.name, {}, p.vertical});
    }
  }
  QMap<QString, QRect> bands;
  for (auto it = places.cbegin(); it != places.cend(); ++it)
    if (it->occ >= 145 && it->occ <= 148)
      bands.insert(it.key(), it->place);
  QMap<QString, QString> drawnIn;  // node name -> drawn rectangle's owner, for the overlaps
  for (const Owned &o : owned) {
    const QString name = o.node->name;
    names << name;
    if (!places.contains(name))
      continue;  // named or missing: the names' check tells
    const QRect e = places.value(name).place;
    if (!bands.contains(o.owner)) {
      faults << QStringLiteral("%1 %2: its lane %3 not stored").arg(name, RectText(e), o.owner);
      continue;
    }
    const StoredPlace lane = places.value(o.owner);
    if (lane.occ != (o.vertical ? 148 : 146))
      faults << QStringLiteral("lane %1 of type %2").arg(o.owner).arg(lane.occ);
    if (!lane.place.contains(e))
      faults << QStringLiteral("%1 %2 not inside its lane %3 %4").arg(name, RectText(e), o.owner, RectText(lane.place));
    for (auto b = bands.cbegin(); b != bands.cend(); ++b) {
      if (b.key() == o.owner || o.holders.contains(b.key()))
        continue;
      const QRect inner = b->adjusted(kGeneratedLaneSeam, kGeneratedLaneSeam, -kGeneratedLaneSeam, -kGeneratedLaneSeam);
      if (inner.intersects(e))
        faults << QStringLiteral("%1 %2 in the lane %3 %4").arg(name, RectText(e), b.key(), RectText(*b));
    }
  }
  // A participant's pool row holds its lanes.
  std::function<void(const gen::Lane &, const gen::Participant &)> heldBy = [&](const gen::Lane &l,
                                                                               const gen::Participant &p) {
    if (bands.contains(l.name) && !places.value(p.name).place.contains(bands.value(l.name)))
      faults << QStringLiteral("pool %1 %2 does not hold its lane %3 %4")
                    .arg(p.name, RectText(places.value(p.name).place), l.name, RectText(bands.value(l.name)));
    for (const gen::Lane &c : l.children)
      heldBy(c, p);
  };
  for (const gen::Participant &p : parts)
    if (!p.lanes.empty() && places.contains(p.name)) {
      if (places.value(p.name).occ != (p.vertical ? 147 : 145))
        faults << QStringLiteral("pool %1 of type %2").arg(p.name).arg(places.value(p.name).occ);
      for (const gen::Lane &l : p.lanes)
        heldBy(l, p);
    }
  // No two elements over each other: the drawing puts none so.
  for (std::size_t i = 0; i < owned.size(); ++i)
    for (std::size_t j = i + 1; j < owned.size(); ++j) {
      const QString a = owned[i].node->name, b = owned[j].node->name;
      if (places.contains(a) && places.contains(b) && !owned[i].node->place.intersects(owned[j].node->place) &&
          places.value(a).place.intersects(places.value(b).place))
        faults << QStringLiteral("%1 %2 over %3 %4")
                      .arg(a, RectText(places.value(a).place), b, RectText(places.value(b).place));
    }
  // Sibling lanes one after another, apart but for the seam.
  for (const auto &[lanes, vertical] : siblings)
    for (std::size_t k = 0; k + 1 < lanes.size(); ++k) {
      if (!bands.contains(lanes[k]->name) || !bands.contains(lanes[k + 1]->name))
        continue;
      const QRect a = bands.value(lanes[k]->name), b = bands.value(lanes[k + 1]->name);
      const int aStart = vertical ? a.left() : a.top(), bStart = vertical ? b.left() : b.top();
      const int aEnd = vertical ? a.right() + 1 : a.bottom() + 1;
      if (bStart <= aStart || aEnd - bStart > kGeneratedLaneSeam)
        faults << QStringLiteral("lanes %1 %2 and %3 %4 pile")
                      .arg(lanes[k]->name, RectText(a), lanes[k + 1]->name, RectText(b));
    }
  // Every name a row or named in the end box.
  for (const QString &n : names)
    if (!places.contains(n) && !told.contains(u'"' + n + u'"') && !mayGo.contains(n))
      faults << QStringLiteral("%1 neither stored nor named").arg(n);
  return faults;
}

// Every generated form: each element a lane names inside that lane's band
// and in no other lane, none over another, sibling lanes one after
// another, every name a row or named, "sucesso" only when nothing is
// named; as the dialog stores the model and as the lane arrangement leaves
// it.
TEST_P(MdiLanesGeneratedBpmn, EveryElementStaysInItsOwnLaneWhateverWayTheFileDrawsItsLanes)
{
  OpenProject();
  ASSERT_FALSE(HasFailure());
  RunForms(gen::Forms());
  record.Check();
}

// Without the size conversion: the file's own sizes and places, every
// third form.
TEST_P(MdiLanesGeneratedBpmn, EveryElementStaysInItsOwnLaneWithoutTheSizeConversion)
{
  OpenProject();
  ASSERT_FALSE(HasFailure());
  ruleSizes = false;
  std::vector<gen::Form> some;
  const std::vector<gen::Form> all = gen::Forms();
  for (std::size_t i = 0; i < all.size(); i += 3)
    some.push_back(all[i]);
  RunForms(some);
  record.Check();
}

void MdiLanesGeneratedBpmn::RunForms(const std::vector<gen::Form> &forms)
{
  const kClassMethodology &m = M().Methodology;
  // Drawn at half the methodology's sizes: the size conversion doubles
  // every size and place alike.
  const gen::SizeOf size = [&](gen::Kind k) {
    const int type = k == gen::Kind::Task ? 190 : k == gen::Kind::Event ? 170 : k == gen::Kind::Gateway ? 154 : 140;
    return m.GetObjectTypeSize(std::uint8_t(type)) / 2;
  };
  int models = 0;
  QStringList failedForms;
  for (const gen::Form &form : forms) {
    SCOPED_TRACE(form.Name());
    const std::vector<gen::Participant> parts = gen::Generate(form, size);
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Gerado %1").arg(++models)));
    zorvtest::MessageLog().clear();
    stored.clear();
    Import(interchangetest::WriteFixture(gen::File(parts), QStringLiteral("gerado.bpmn")));
    record.Add(QString::fromStdString(form.Name()),
               MdiImportOutcome(afterStatus, dialogOutcome, StoredModelOutcome(M().qryAux2, model), 0, elementLanes));
    QString told;
    for (const MsgRequest &r : zorvtest::MessageLog())
      told += r.text + u'\n';
    QStringList faults;
    if (afterStatus == QStringLiteral("   Modelo importado com sucesso") && !told.isEmpty())
      faults << QStringLiteral("\"sucesso\" with a box: ") + told;
    if (afterStatus != QStringLiteral("   Modelo importado com sucesso") && told.isEmpty())
      faults << QStringLiteral("status ") + afterStatus + QStringLiteral(" and nothing named");
    for (const QString &f : Faults(parts, stored, told))
      faults << QStringLiteral("after the dialog: ") + f;
    for (const QString &f : Faults(parts, StoredPlaces(), told))
      faults << QStringLiteral("after the arrangement: ") + f;
    if (!faults.isEmpty()) {
      failedForms << QString::fromStdString(form.Name());
      ADD_FAILURE() << faults.join(u'\n').toStdString() << "\n" << told.toStdString();
    }
  }
  EXPECT_TRUE(failedForms.isEmpty()) << failedForms.size() << " forms failed:\n"
                                     << failedForms.join(u'\n').toStdString();
}

}  // namespace
