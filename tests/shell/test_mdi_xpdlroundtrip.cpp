// Models built through the model window, in every way a model holds pools
// and lanes, exported through the Exportar page's XPDL command and its
// dialog, and that file imported into a new model through the Importar
// page's command and its dialog, on SQLite and MariaDB: every pool and lane
// row comes back with its name, kind and colour, every element in the lane
// and pool it lay in, at its place within the size conversion, nothing
// lost, doubled or invented, and the run ends "sucesso" only when nothing
// is named.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "../interchange/interchangetestutil.h"
#include "comtobj.h"
#include "formexportxpdl.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kclasssmartmodel.h"
#include "kdbmidas_functions.h"
#include "kzorv_methodology_docks.h"
#include "approvedrecords.h"
#include "mdiimportdialog.h"
#include "mdiimportoutcome.h"
#include "testsupport.h"
#include "xpdllanesgen.h"
#include "zodov_functions_colors.h"

using namespace shelltest;

namespace {

bool IsSwimlane(int occ) { return occ >= 145 && occ <= 148; }
bool IsPool(int occ) { return occ == 145 || occ == 147; }
bool IsLane(int occ) { return occ == 146 || occ == 148; }

// A row of the model as stored.
struct Row {
  QString name;
  int occ = 0;
  QRect place;
  int color = 0;
};

// What a form asks the model to hold: pools and lanes with their bands
// (head included), elements by type at a corner, flows between elements.
struct Swimlane {
  QString name;
  int occ = 0;
  QRect band;
  int color = TfrmModel::kTypeColor;
};
struct Element {
  QString name;
  int type = 0;
  QPoint corner;
  // The occurrence's own type where it is not the object's (a sub-process).
  int occ = 0;
  QString description;
};
struct Form {
  std::string name;
  std::vector<Swimlane> swimlanes;
  std::vector<Element> elements;
  std::vector<std::pair<QString, QString>> flows;
};

QString RectText(const QRect &r)
{
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString ColorText(int color)
{
  int r = 0, g = 0, b = 0;
  ColorSplitRgb(color, r, g, b);
  return QStringLiteral("%1,%2,%3").arg(r).arg(g).arg(b);
}

// The innermost row of the kinds asked whose band holds the rectangle.
const Row *Holding(const std::vector<Row> &rows, const QRect &place, bool pools)
{
  // Of two as small, the first by name: the rows come in each database's order.
  const Row *best = nullptr;
  const auto area = [](const Row &r) { return qint64(r.place.width()) * r.place.height(); };
  for (const Row &r : rows)
    if ((pools ? IsPool(r.occ) : IsLane(r.occ)) && r.place.contains(place) &&
        (!best || area(r) < area(*best) || (area(r) == area(*best) && r.name < best->name)))
      best = &r;
  return best;
}

// The whole outcome of one form, one text: every row with its kind, name,
// rectangle and colour, the lane and pool each element lies in, every
// relationship, and the end box.
QString Outcome(const std::vector<Row> &rows, const QStringList &relationships, const QString &status,
                const QString &told)
{
  std::vector<const Row *> sorted;
  for (const Row &r : rows)
    sorted.push_back(&r);
  std::sort(sorted.begin(), sorted.end(), [](const Row *a, const Row *b) {
    return std::tuple(!IsSwimlane(a->occ), a->name, a->occ, a->place.y(), a->place.x()) <
           std::tuple(!IsSwimlane(b->occ), b->name, b->occ, b->place.y(), b->place.x());
  });
  QStringList out;
  for (const Row *r : sorted) {
    QString line = QStringLiteral("%1 \"%2\" %3").arg(r->occ).arg(r->name, RectText(r->place));
    if (IsSwimlane(r->occ)) {
      line += QStringLiteral(" cor ") + ColorText(r->color);
    } else {
      const Row *lane = Holding(rows, r->place, false);
      const Row *pool = Holding(rows, r->place, true);
      line += QStringLiteral(" na raia \"%1\" no pool \"%2\"")
                  .arg(lane ? lane->name : QStringLiteral("-"), pool ? pool->name : QStringLiteral("-"));
    }
    out << line;
  }
  QStringList sortedRelationships = relationships;
  sortedRelationships.sort();
  for (const QString &r : sortedRelationships)
    out << QStringLiteral("relação ") + r;
  out << QStringLiteral("fim: ") + status.trimmed();
  if (!told.isEmpty())
    out << QStringLiteral("caixa: ") + QString(told).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")).trimmed();
  return out.join(u'\n');
}

struct RoundsCase;

class MdiXpdlRoundTrip : public MdiImportDialogTest {
 protected:
  void RunRounds(const std::vector<RoundsCase> &cases);
  void SetUp() override
  {
    StartOn(QStringLiteral("zorv_mdi_xpdlround"));
  }

  void OpenModel() { OpenNewBpmnModel(QStringLiteral("Modelo %1").arg(++models)); }

  std::vector<Row> Rows()
  {
    std::vector<Row> out;
    kAdoQuery &q = M().qryAux2;
    q.SetSql(QStringLiteral("SELECT O.Name, OC.ObjectOccType, OC.PositionX, OC.PositionY, OC.SizeX, OC.SizeY, "
                            "OC.Color FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? AND O.ObjectID = "
                            "OC.ObjectID"));
    q.SetBindValues({model});
    EXPECT_TRUE(q.Open());
    for (bool row = q.First(); row && !q.Eof(); row = q.Next())
      out.push_back({q.Field(0).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")), q.Field(1).toInt(),
                     QRect(q.Field(2).toInt(), q.Field(3).toInt(), q.Field(4).toInt(), q.Field(5).toInt()),
                     q.Field(6).toInt()});
    q.Close();
    return out;
  }

  // Makes the form's rows in the open model as the window makes them:
  // pools first, under their lanes, then lanes, elements and flows.
  void Build(const Form &form)
  {
    TfrmModel &w = W();
    std::map<QString, comTObj *> made;
    std::vector<const Swimlane *> order;
    for (const Swimlane &s : form.swimlanes)
      if (IsPool(s.occ))
        order.push_back(&s);
    for (const Swimlane &s : form.swimlanes)
      if (!IsPool(s.occ))
        order.push_back(&s);
    for (const Swimlane *s : order) {
      const int head = IsPool(s->occ) ? 64 : 112;
      comTObj *o = w.CreateObject(20, std::uint8_t(s->occ), s->band.center(), s->name, QString(), QString(),
                                  s->band.width(), s->band.height(), head, s->color, 0);
      ASSERT_TRUE(o) << s->name.toStdString();
      o->cResize(s->band.width(), s->band.height(), head);
      w.SetObjectModelPosition(*o, s->band.topLeft());
      o->cPositionChanged = true;
    }
    for (const Element &e : form.elements) {
      comTObj *o = w.CreateObject(std::uint8_t(e.type), std::uint8_t(e.occ ? e.occ : e.type), e.corner + QPoint(60, 40),
                                  e.name,
                                  QString(), e.description, 0, 0, 0, TfrmModel::kTypeColor, 0);
      ASSERT_TRUE(o) << e.name.toStdString();
      // A text box takes the size of its text, as the window gives it once typed.
      if (e.type == 80) {
        o->cFlagResizeObjText = true;
        o->FFitTextFrame();
      }
      w.SetObjectModelPosition(*o, e.corner);
      o->cPositionChanged = true;
      made[e.name] = o;
    }
    for (const auto &[from, to] : form.flows) {
      comTObj *a = made[from], *b = made[to];
      ASSERT_TRUE(a && b);
      const int type = M().Methodology.GetDefaultConnectorType(w.ModelType, a->cObjectType, b->cObjectType);
      ASSERT_GT(type, 0) << from.toStdString() << " -> " << to.toStdString();
      ASSERT_TRUE(w.CreateConnector(a, eDockRightMiddle, b, eDockLeftMiddle, std::uint8_t(type), QString(), -10,
                                    ePathTypeNormal, false, 0));
    }
    w.Modified = true;
    M().UpdateActionStates();
    if (M().actModelSave->isEnabled())
      M().actModelSave->trigger();
  }

  // The open model through the XPDL export command and its dialog; the
  // dialog's last status.
  QString Export(const QString &path)
  {
    QFile::remove(path);
    return ExportXpdl(path, [&](TfrmExportXPDL &form) { form.ckbRuleSizes->setChecked(sizes); });
  }

  // Builds the form, exports it and imports the file into a new model; the
  // outcome of the import.
  void Run(const Form &form, QString &outcome)
  {
    SCOPED_TRACE(form.name);
    // Each model in a group of its own, so that no name meets one of the
    // same in its group.
    ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Origem %1").arg(models + 1)));
    OpenModel();
    Build(form);
    if (HasFatalFailure())
      return;
    const std::vector<Row> before = Rows();
    original = Outcome(before, StoredLinks(), QString(), QString());
    const QStringList relationshipsBefore = StoredLinks();
    const QString path = interchangetest::WriteFixture(QByteArray(), QStringLiteral("idaevolta.xpdl"));
    zorvtest::MessageLog().clear();
    const QString exported = Export(path);
    EXPECT_TRUE(exported.contains(QStringLiteral("sucesso"))) << exported.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    if (earlier) {
      // As an earlier version wrote it: every pool under the one marker.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      QByteArray bytes = file.readAll();
      file.close();
      bytes.replace(" zorv:PoolRow=\"true\"", "")
          .replace(" zorv:HeadInside=\"true\"", "")
          .replace(" Orientation=\"VERTICAL\"", "");
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(bytes);
    }
    ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Destino %1").arg(models + 1)));
    OpenModel();
    zorvtest::MessageLog().clear();
    RunImport(M().actImportXPDL, path, [&](TfrmImportModel &f) { f.ckbRuleSizes->setChecked(sizes); },
              [&](TfrmImportModel &) {
      dialogOutcome = Outcome(Rows(), StoredLinks(), QString(), QString());
      dialogStored = StoredModelOutcome(M().qryAux2, model);
    });
    QString told;
    for (const MsgRequest &m : zorvtest::MessageLog())
      told += m.text + u'\n';
    const std::vector<Row> after = Rows();
    const QStringList relationshipsAfter = StoredLinks();
    if (earlier)
      CheckEarlier(before, after, told);
    else
      Check(form, before, after, relationshipsBefore, relationshipsAfter, told);
    ++runs;
    outcome = Outcome(after, relationshipsAfter, afterStatus, told);
    // The stored rows as every import's record keeps them, then this
    // generator's own lines with the swimlanes' colours.
    QStringList lines = MdiImportOutcome(afterStatus, dialogStored, StoredModelOutcome(M().qryAux2, model), 0, elementLanes);
    lines << outcome.split(u'\n', Qt::SkipEmptyParts);
    if (!earlier)
      SecondRound(after, relationshipsAfter, told, lines);
    record.Add(QString::fromStdString(form.name), lines);
  }

  // The imported model exported and imported again, into a third model:
  // the same rows, names, kinds, colours and rectangles, moved by the
  // import's offset, each element in its lane and pool, the same end.
  void SecondRound(const std::vector<Row> &first, const QStringList &relationshipsFirst, const QString &toldFirst,
                   QStringList &lines)
  {
    SCOPED_TRACE("exportado e importado de novo");
    const QString path = interchangetest::WriteFixture(QByteArray(), QStringLiteral("idaevolta2.xpdl"));
    const QString exported = Export(path);
    EXPECT_TRUE(exported.contains(QStringLiteral("sucesso"))) << exported.toStdString();
    ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Terceiro %1").arg(models + 1)));
    OpenModel();
    zorvtest::MessageLog().clear();
    RunImport(M().actImportXPDL, path, [&](TfrmImportModel &f) { f.ckbRuleSizes->setChecked(sizes); }, {});
    QString told;
    for (const MsgRequest &m : zorvtest::MessageLog())
      told += m.text + u'\n';
    const std::vector<Row> second = Rows();
    const QStringList relationshipsSecond = StoredLinks();
    const std::string trail = "first:\n" + Outcome(first, relationshipsFirst, QString(), toldFirst).toStdString() +
                              "\nagain:\n" + Outcome(second, relationshipsSecond, afterStatus, told).toStdString();
    EXPECT_EQ(afterStatus.contains(QStringLiteral("sucesso")), told.isEmpty()) << told.toStdString();
    EXPECT_EQ(told.toStdString(), toldFirst.toStdString());
    // The import's documented offset: places doubled plus 64 on each axis
    // with the size conversion, kept without it.
    const QPoint offset = sizes ? QPoint(64, 64) : QPoint();
    const auto key = [](const Row &r) {
      return QStringLiteral("%1 \"%2\" cor %3").arg(r.occ).arg(r.name, ColorText(r.color));
    };
    const auto placed = [&](const std::vector<Row> &rows, const QPoint &by) {
      QStringList out;
      for (const Row &r : rows) {
        const Row *lane = IsSwimlane(r.occ) ? nullptr : Holding(rows, r.place, false);
        const Row *pool = IsSwimlane(r.occ) ? nullptr : Holding(rows, r.place, true);
        out << key(r) + u' ' + RectText(r.place.translated(by)) +
                   (IsSwimlane(r.occ) ? QString()
                                      : QStringLiteral(" na raia \"%1\" no pool \"%2\"")
                                            .arg(lane ? lane->name : QStringLiteral("-"),
                                                 pool ? pool->name : QStringLiteral("-")));
      }
      out.sort();
      return out.join(u'\n').toStdString();
    };
    EXPECT_EQ(placed(second, QPoint()), placed(first, offset)) << trail;
    QStringList relationsWanted = relationshipsFirst, relationsGot = relationshipsSecond;
    relationsWanted.sort();
    relationsGot.sort();
    EXPECT_EQ(relationsGot.join(u'\n').toStdString(), relationsWanted.join(u'\n').toStdString());
    for (const QString &line : Outcome(second, relationshipsSecond, afterStatus, told).split(u'\n', Qt::SkipEmptyParts))
      lines << QStringLiteral("de novo: ") + line;
  }

  void Check(const Form &form, const std::vector<Row> &before, const std::vector<Row> &after,
             const QStringList &relationshipsBefore, const QStringList &relationshipsAfter, const QString &told)
  {
    const std::string trail = Outcome(after, relationshipsAfter, afterStatus, told).toStdString();
    // "sucesso" only when nothing is named.
    EXPECT_EQ(afterStatus.contains(QStringLiteral("sucesso")), told.isEmpty())
        << afterStatus.toStdString() << " / " << told.toStdString();
    // Every row back once, of its kind and colour: nothing lost, doubled or invented.
    const auto key = [](const Row &r) {
      return IsSwimlane(r.occ) ? QStringLiteral("%1 \"%2\" cor %3").arg(r.occ).arg(r.name, ColorText(r.color))
                               : QStringLiteral("%1 \"%2\"").arg(r.occ).arg(r.name);
    };
    QStringList wanted, got;
    for (const Row &r : before)
      wanted << key(r);
    for (const Row &r : after)
      got << key(r);
    wanted.sort();
    got.sort();
    EXPECT_EQ(got.join(u'\n').toStdString(), wanted.join(u'\n').toStdString()) << trail;
    // Each element in the lane and pool of the same name, at its place:
    // all moved alike, within the size conversion.
    std::optional<QPoint> shift;
    for (const Row &b : before) {
      if (IsSwimlane(b.occ))
        continue;
      const auto found = std::find_if(after.begin(), after.end(),
                                      [&](const Row &a) { return !IsSwimlane(a.occ) && a.name == b.name; });
      if (found == after.end())
        continue;
      const Row *laneBefore = Holding(before, b.place, false);
      const Row *poolBefore = Holding(before, b.place, true);
      const Row *laneAfter = Holding(after, found->place, false);
      const Row *poolAfter = Holding(after, found->place, true);
      const auto nameOf = [](const Row *r) { return r ? r->name.toStdString() : std::string("-"); };
      EXPECT_EQ(nameOf(laneAfter), nameOf(laneBefore))
          << b.name.toStdString() << " " << RectText(found->place).toStdString() << "\n" << trail;
      EXPECT_EQ(nameOf(poolAfter), nameOf(poolBefore))
          << b.name.toStdString() << " " << RectText(found->place).toStdString() << "\n" << trail;
      const QPoint moved = found->place.center() - b.place.center();
      if (!shift)
        shift = moved;
      EXPECT_LE((moved - *shift).manhattanLength(), 6)
          << b.name.toStdString() << " moved " << moved.x() << "," << moved.y() << " where the first moved "
          << shift->x() << "," << shift->y();
    }
    QStringList relationsWanted = relationshipsBefore, relationsGot = relationshipsAfter;
    relationsWanted.sort();
    relationsGot.sort();
    EXPECT_EQ(relationsGot.join(u'\n').toStdString(), relationsWanted.join(u'\n').toStdString());
    (void)form;
  }

  // A file of an earlier version reads as it always did: its pools hidden,
  // every lane kept as a row with the elements it held, nothing named.
  void CheckEarlier(const std::vector<Row> &before, const std::vector<Row> &after, const QString &told)
  {
    EXPECT_TRUE(told.isEmpty()) << told.toStdString();
    EXPECT_TRUE(afterStatus.contains(QStringLiteral("sucesso"))) << afterStatus.toStdString();
    QStringList wanted, got;
    for (const Row &r : before)
      if (!IsPool(r.occ))
        wanted << QStringLiteral("%1 \"%2\"").arg(IsLane(r.occ) ? 146 : r.occ).arg(r.name);
    for (const Row &r : after)
      got << QStringLiteral("%1 \"%2\"").arg(r.occ).arg(r.name);
    wanted.sort();
    got.sort();
    EXPECT_EQ(got.join(u'\n').toStdString(), wanted.join(u'\n').toStdString());
    for (const Row &b : before) {
      if (IsSwimlane(b.occ))
        continue;
      // One that lay in a pool without lanes has no lane to come back in.
      const Row *laneBefore = Holding(before, b.place, false);
      if (!laneBefore)
        continue;
      for (const Row &a : after)
        if (a.name == b.name && !IsSwimlane(a.occ)) {
          const Row *laneAfter = Holding(after, a.place, false);
          EXPECT_EQ(laneAfter ? laneAfter->name.toStdString() : "-", laneBefore->name.toStdString())
              << b.name.toStdString();
        }
    }
  }

  // One model as a round left it: its rows, relationships, the
  // descriptions of its elements by name, and the run's end.
  struct Round {
    std::vector<Row> rows;
    QStringList relationships;
    QMap<QString, QString> descriptions;
    QString status, told;
  };

  Round Snapshot(const QString &told)
  {
    Round r{Rows(), StoredLinks(), {}, afterStatus, told};
    kAdoQuery &q = M().qryAux2;
    q.SetSql(QStringLiteral("SELECT O.Name, O.Description FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? AND "
                            "O.ObjectID = OC.ObjectID"));
    q.SetBindValues({model});
    EXPECT_TRUE(q.Open());
    for (bool row = q.First(); row && !q.Eof(); row = q.Next())
      r.descriptions.insert(q.Field(0).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")),
                            q.Field(1).toString());
    q.Close();
    return r;
  }

  // Imports the file into a new model of a project of its own, the
  // import's size conversion as given.
  Round ImportInto(const QString &path, const QString &project, bool importSizes)
  {
    [&] { ASSERT_NO_FATAL_FAILURE(OpenProject(project)); }();
    OpenModel();
    zorvtest::MessageLog().clear();
    RunImport(M().actImportXPDL, path, [&](TfrmImportModel &f) { f.ckbRuleSizes->setChecked(importSizes); }, {});
    QString told;
    for (const MsgRequest &m : zorvtest::MessageLog())
      told += m.text + u'\n';
    return Snapshot(told);
  }

  // The open model through the export command with its conversions as
  // given, then into a new model.
  Round OwnRound(int k, bool exportSizes, bool importSizes)
  {
    const QString path = interchangetest::WriteFixture(QByteArray(), QStringLiteral("volta%1.xpdl").arg(k));
    QFile::remove(path);
    const QString exported = ExportXpdl(path, [&](TfrmExportXPDL &form) {
      form.ckbRuleSizes->setChecked(exportSizes);
      form.ckbRuleColors->setChecked(exportSizes);
    });
    EXPECT_TRUE(exported.contains(QStringLiteral("sucesso"))) << exported.toStdString();
    return ImportInto(path, QStringLiteral("Volta %1 %2").arg(k).arg(models + 1), importSizes);
  }

  // Every row with its kind, name, colour and rectangle moved by `by`, and
  // each element with its description and the lane and pool it lies in;
  // pools and lanes only where `swimlanes`.
  static std::string Placed(const Round &round, const QPoint &by, bool swimlanes = true)
  {
    QStringList out;
    for (const Row &r : round.rows) {
      if (!swimlanes && IsSwimlane(r.occ))
        continue;
      QString line = QStringLiteral("%1 \"%2\" cor %3 %4")
                         .arg(r.occ)
                         .arg(r.name, ColorText(r.color), RectText(r.place.translated(by)));
      if (!IsSwimlane(r.occ)) {
        const Row *lane = Holding(round.rows, r.place, false);
        const Row *pool = Holding(round.rows, r.place, true);
        line += QStringLiteral(" \"%1\" na raia \"%2\" no pool \"%3\"")
                    .arg(round.descriptions.value(r.name), lane ? lane->name : QStringLiteral("-"),
                         pool ? pool->name : QStringLiteral("-"));
      }
      out << line;
    }
    out.sort();
    QStringList relations = round.relationships;
    relations.sort();
    return (out + relations).join(u'\n').toStdString();
  }

  // Each pool and lane of `round` against the same of `before` moved by
  // `by`: one line for each rectangle off by more than `slack` on a side.
  static std::string SwimlanesOff(const Round &round, const Round &before, const QPoint &by, int slack)
  {
    QStringList out;
    for (const Row &b : before.rows) {
      if (!IsSwimlane(b.occ))
        continue;
      const auto found = std::find_if(round.rows.begin(), round.rows.end(),
                                      [&](const Row &r) { return r.occ == b.occ && r.name == b.name; });
      const QRect want = b.place.translated(by);
      if (found == round.rows.end()) {
        out << b.name + QStringLiteral(" not back");
        continue;
      }
      const QRect &got = found->place;
      if (std::abs(got.left() - want.left()) > slack || std::abs(got.top() - want.top()) > slack ||
          std::abs(got.right() - want.right()) > slack || std::abs(got.bottom() - want.bottom()) > slack ||
          found->color != b.color)
        out << QStringLiteral("\"%1\" %2 where it was %3").arg(b.name, RectText(got), RectText(want));
    }
    return out.join(u'\n').toStdString();
  }

  // Rounds after the first: each model the one before it, moved by the
  // import's offset only (with the size conversion on both sides; none
  // else), with the same end. `slack`: in the first round through the
  // model's own file, how far its pools and lanes may lie off (the first
  // import left them at the drawing area's edge, at places the window at
  // its zoom cannot give again to the unit).
  void CheckRounds(const std::vector<Round> &rounds, size_t from, const QPoint &offset, QStringList &lines,
                   int slack = 0)
  {
    for (size_t k = 0; k < rounds.size(); ++k) {
      const Round &r = rounds[k];
      // The model built has no import's end.
      if (k >= from) {
        EXPECT_EQ(r.status.contains(QStringLiteral("sucesso")), r.told.isEmpty()) << k << " " << r.told.toStdString();
      }
      for (const QString &line : Outcome(r.rows, r.relationships, r.status, r.told).split(u'\n', Qt::SkipEmptyParts))
        lines << QStringLiteral("volta %1: ").arg(k) + line;
      if (k <= from)
        continue;
      SCOPED_TRACE("volta " + std::to_string(k));
      if (slack > 0 && k == from + 1) {
        EXPECT_EQ(SwimlanesOff(r, rounds[k - 1], offset, slack), "");
        EXPECT_EQ(Placed(r, QPoint(), false), Placed(rounds[k - 1], offset, false));
      } else {
        EXPECT_EQ(Placed(r, QPoint()), Placed(rounds[k - 1], offset));
      }
      EXPECT_EQ(r.told.toStdString(), rounds[k - 1].told.toStdString());
    }
  }

  bool earlier = false;
  // Both dialogs' size conversion.
  bool sizes = true;
  int models = 0, runs = 0;
  QString original, dialogOutcome;
  QStringList dialogStored;
  // Every form's whole outcome against its approved one.
  zorvtest::ApprovedRecord record{QStringLiteral("shell/records/xpdl-roundtrip.txt")};
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiXpdlRoundTrip, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

// ---- The generator ---------------------------------------------------------

constexpr int kTask = 190, kStart = 160, kEnd = 180, kGateway = 154;
// In whole steps of 16, as the window keeps sizes.
constexpr int kLaneLength = 1104, kLaneDepth = 240, kColumnWidth = 368, kColumnLength = 768;

int Rgb(int r, int g, int b) { return ColorFromRgb(r, g, b); }

// A pool of `lanes` rows or columns (none: a pool row alone) from `origin`,
// each lane holding a start event or task, a task and a gateway; flows
// join each lane's elements in turn.
void AddPool(Form &f, const QString &pool, bool vertical, int lanes, QPoint origin, bool coloured, bool poolRow = true)
{
  const int laneOcc = vertical ? 148 : 146;
  std::vector<QRect> bands;
  const int count = std::max(lanes, 1);
  for (int k = 0; k < count; ++k)
    bands.push_back(vertical ? QRect(origin + QPoint((poolRow ? 0 : 0) + k * kColumnWidth, poolRow ? 64 : 0),
                                     QSize(kColumnWidth, kColumnLength))
                             : QRect(origin + QPoint(poolRow ? 64 : 0, k * kLaneDepth),
                                     QSize(kLaneLength, kLaneDepth)));
  QRect all;
  for (const QRect &b : bands)
    all |= b;
  if (poolRow)
    f.swimlanes.push_back({pool, vertical ? 147 : 145,
                           lanes > 0 ? kClassSmartModel::PoolRoundLanes(all, 64, vertical)
                                     : (vertical ? all.adjusted(0, -64, 0, 0) : all.adjusted(-64, 0, 0, 0)),
                           coloured ? Rgb(200, 225, 250) : TfrmModel::kTypeColor});
  static const int palette[][3] = {{255, 240, 200}, {220, 255, 220}, {250, 215, 235}};
  for (int k = 0; k < count; ++k) {
    const QString holder = lanes > 0 ? QStringLiteral("%1 raia %2").arg(pool).arg(k + 1) : pool;
    if (lanes > 0)
      f.swimlanes.push_back({holder, laneOcc, bands[size_t(k)],
                             coloured ? Rgb(palette[k % 3][0], palette[k % 3][1], palette[k % 3][2])
                                      : TfrmModel::kTypeColor});
    const QRect &b = bands[size_t(k)];
    // Past the head: right of it in a row, below it in a column.
    const QPoint start = vertical ? b.topLeft() + QPoint(80, 112 + 40) : b.topLeft() + QPoint(112 + 40, 64);
    const QPoint step = vertical ? QPoint(0, 200) : QPoint(280, 0);
    const int kinds[] = {k % 2 ? kTask : kStart, kTask, kGateway};
    QString last;
    for (int i = 0; i < 3; ++i) {
      const QString name = QStringLiteral("%1 %2").arg(holder).arg(QChar(u'a' + i));
      f.elements.push_back({name, kinds[i], start + step * i, 0, {}});
      if (!last.isEmpty())
        f.flows.push_back({last, name});
      last = name;
    }
  }
}

std::vector<Form> Forms()
{
  std::vector<Form> forms;
  for (const bool coloured : {false, true}) {
    const std::string tint = coloured ? ", colorido" : "";
    for (const bool vertical : {false, true}) {
      const std::string way = vertical ? "colunas" : "linhas";
      for (const int lanes : {0, 1, 3}) {
        Form f{"um pool de " + std::to_string(lanes) + " " + way + tint, {}, {}, {}};
        AddPool(f, QStringLiteral("Vendas"), vertical, lanes, QPoint(120, 120), coloured);
        forms.push_back(f);
      }
      // Two pools side by side and one above the other.
      Form side{"dois pools lado a lado, " + way + tint, {}, {}, {}};
      AddPool(side, QStringLiteral("Compras"), vertical, 2, QPoint(120, 120), coloured);
      AddPool(side, QStringLiteral("Estoque"), vertical, vertical ? 1 : 2,
              QPoint(vertical ? 120 + 2 * kColumnWidth + 160 : 120 + kLaneLength + 64 + 160, 120), coloured);
      forms.push_back(side);
      Form stacked{"dois pools um acima do outro, " + way + tint, {}, {}, {}};
      AddPool(stacked, QStringLiteral("Compras"), vertical, 2, QPoint(120, 120), coloured);
      AddPool(stacked, QStringLiteral("Estoque"), vertical, 0,
              QPoint(120, 120 + (vertical ? kColumnLength + 64 : 2 * kLaneDepth) + 160), coloured);
      forms.push_back(stacked);
      // No pool: lanes only.
      Form bare{"raias sem pool, " + way + tint, {}, {}, {}};
      AddPool(bare, QStringLiteral("Processo"), vertical, 3, QPoint(120, 120), coloured, false);
      forms.push_back(bare);
    }
    // Rows above columns, in pools and without.
    Form both{"um pool de linhas acima de um de colunas" + tint, {}, {}, {}};
    AddPool(both, QStringLiteral("Atendimento"), false, 2, QPoint(120, 120), coloured);
    AddPool(both, QStringLiteral("Fábrica"), true, 2, QPoint(120, 120 + 2 * kLaneDepth + 160), coloured);
    forms.push_back(both);
    Form bothBare{"linhas acima de colunas, sem pool" + tint, {}, {}, {}};
    AddPool(bothBare, QStringLiteral("Atendimento"), false, 2, QPoint(120, 120), coloured, false);
    AddPool(bothBare, QStringLiteral("Fábrica"), true, 2, QPoint(120, 120 + 2 * kLaneDepth + 160), coloured, false);
    forms.push_back(bothBare);
    // A pool of lanes beside a lane that stands for a pool of its own.
    Form beside{"um pool de raias e abaixo uma raia fora dele" + tint, {}, {}, {}};
    AddPool(beside, QStringLiteral("Loja"), false, 2, QPoint(120, 120), coloured);
    AddPool(beside, QStringLiteral("Fornecedor"), false, 1, QPoint(120 + 64, 120 + 2 * kLaneDepth + 160), coloured,
            false);
    forms.push_back(beside);
  }
  // Two pools side by side whose lanes end a little before the drawing
  // area's end: room for the offset of two imports.
  Form farSide{"dois pools lado a lado junto ao fim da área", {}, {}, {}};
  constexpr int kFarX = 31792 - 2 * (kLaneLength + 64) - 160;
  AddPool(farSide, QStringLiteral("Compras"), false, 2, QPoint(kFarX, 120), false);
  AddPool(farSide, QStringLiteral("Estoque"), false, 2, QPoint(kFarX + kLaneLength + 64 + 160, 120), false);
  forms.push_back(farSide);
  // Lanes in no pool row side by side, as participants without lanes come
  // from another tool's file.
  Form besideBare{"raias lado a lado, sem pool", {}, {}, {}};
  AddPool(besideBare, QStringLiteral("Cliente"), false, 1, QPoint(120, 120), false, false);
  AddPool(besideBare, QStringLiteral("Banco"), false, 1, QPoint(120 + kLaneLength + 160, 120), true, false);
  AddPool(besideBare, QStringLiteral("Correio"), false, 1, QPoint(120 + 2 * (kLaneLength + 160), 200), false,
          false);
  forms.push_back(besideBare);
  // Elements below the lanes, in none of them.
  for (const bool inPool : {true, false}) {
    Form below{inPool ? "um pool de raias e elementos abaixo, fora das raias" : "raias sem pool e elementos abaixo",
               {}, {}, {}};
    AddPool(below, QStringLiteral("Vendas"), false, 2, QPoint(120, 120), false, inPool);
    const int under = 120 + 2 * kLaneDepth + 200;
    below.elements.push_back({QStringLiteral("Solta a"), kTask, {400, under}, 0, {}});
    below.elements.push_back({QStringLiteral("Solta b"), kTask, {720, under}, 0, {}});
    below.elements.push_back({QStringLiteral("Solta c"), kEnd, {1040, under + 24}, 0, {}});
    below.flows.push_back({QStringLiteral("Solta a"), QStringLiteral("Solta b")});
    below.flows.push_back({QStringLiteral("Solta b"), QStringLiteral("Solta c")});
    forms.push_back(below);
  }
  // An annotation and a sub-process in each lane's free end, in a pool of
  // columns and in one of rows.
  for (const bool vertical : {true, false}) {
    Form more{vertical ? "um pool de colunas com anotação e subprocesso"
                       : "um pool de linhas com anotação e subprocesso",
              {}, {}, {}};
    AddPool(more, QStringLiteral("Vendas"), vertical, 2, QPoint(120, 120), false);
    // Longer, for the room they take.
    for (Swimlane &s : more.swimlanes)
      s.band.adjust(0, 0, vertical ? 0 : 400, vertical ? 400 : 0);
    const QRect first = more.swimlanes[1].band, second = more.swimlanes[2].band;
    const QPoint past = vertical ? QPoint(0, 112 + 40 + 3 * 200) : QPoint(112 + 40 + 3 * 280, 64);
    more.elements.push_back(
        {QStringLiteral("Nota"), 80, first.topLeft() + past + QPoint(vertical ? 80 : 0, 0), 0, {}});
    more.elements.push_back(
        {QStringLiteral("Subprocesso"), 10, second.topLeft() + past + QPoint(vertical ? 40 : 0, 0), 5, {}});
    forms.push_back(more);
  }
  // A lane within a lane.
  Form nested{"uma raia dentro de outra", {}, {}, {}};
  AddPool(nested, QStringLiteral("Externa"), false, 1, QPoint(120, 120), false, false);
  nested.swimlanes.front().band.setHeight(2 * kLaneDepth + 80);
  AddPool(nested, QStringLiteral("Interna"), false, 1, QPoint(120 + 40, 120 + kLaneDepth), true, false);
  nested.swimlanes.back().band.setWidth(kLaneLength - 80);
  forms.push_back(nested);
  // Nothing at all: elements on the sheet, and a group.
  Form none{"nenhum pool nem raia", {}, {}, {}};
  none.elements = {{QStringLiteral("Início"), kStart, {200, 200}, 0, {}},
                   {QStringLiteral("Tarefa"), kTask, {420, 180}, 0, {}},
                   {QStringLiteral("Fim"), kEnd, {760, 200}, 0, {}},
                   {QStringLiteral("Grupo"), 142, {1000, 160}, 0, {}}};
  none.flows = {{QStringLiteral("Início"), QStringLiteral("Tarefa")}, {QStringLiteral("Tarefa"), QStringLiteral("Fim")}};
  forms.push_back(none);
  return forms;
}

TEST_P(MdiXpdlRoundTrip, EveryRowComesBackInItsLaneAndPoolWithItsKindAndColour)
{
  const std::vector<Form> forms = Forms();
  for (const Form &form : forms) {
    const int parts = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    QString outcome;
    Run(form, outcome);
    if (HasFatalFailure())
      return;
    if (testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > parts)
      std::cout << "---- " << form.name << "\n" << original.toStdString() << "\n==== after the dialog\n" << dialogOutcome.toStdString() << "\n==== imported\n"
                << outcome.toStdString() << "\n";
  }
  EXPECT_EQ(runs, int(forms.size()));
  record.Check();
}

// Without the size conversion in either dialog: places as the model keeps them.
TEST_P(MdiXpdlRoundTrip, EveryRowComesBackWithoutTheSizeConversion)
{
  sizes = false;
  int n = 0;
  for (const Form &form : Forms()) {
    if (form.name.find("colorido") != std::string::npos)
      continue;
    const int parts = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    QString outcome;
    Run(form, outcome);
    if (HasFatalFailure())
      return;
    if (testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > parts)
      std::cout << "---- " << form.name << "\n" << original.toStdString() << "\n==== imported\n"
                << outcome.toStdString() << "\n";
    ++n;
  }
  EXPECT_EQ(runs, n);
  record.Check();
}

// The same files as an earlier version wrote them, every pool under the one
// marker: read as they always were.
TEST_P(MdiXpdlRoundTrip, AFileOfAnEarlierVersionReadsAsItAlwaysDid)
{
  earlier = true;
  int n = 0;
  for (const Form &form : Forms()) {
    // Rows only: an earlier version wrote no orientation.
    if (form.name.find("coluna") != std::string::npos || form.name.find("colorido") != std::string::npos)
      continue;
    QString outcome;
    Run(form, outcome);
    if (HasFatalFailure())
      return;
    ++n;
  }
  EXPECT_EQ(runs, n);
  record.Check();
}

// ---- Round after round -----------------------------------------------------

// Another tool's file of pools of two lanes each, a start event or task, a
// task and a gateway in each lane; lanes and pool placed or not.
xpdllanes::Pool FilePool(int k, bool vertical, xpdllanes::Gfx poolGfx, xpdllanes::Gfx laneGfx, QPoint origin)
{
  using namespace xpdllanes;
  constexpr int kAlong = 160, kAcross = 640;
  Pool p;
  p.id = QStringLiteral("p%1").arg(k);
  p.name = QStringLiteral("Pool %1").arg(k);
  p.vertical = vertical;
  p.gfx = poolGfx;
  // Where neither has a place, an element's place is from its lane's corner.
  const bool laneFrame = poolGfx != Gfx::Placed && laneGfx != Gfx::Placed;
  for (int j = 0; j < 2; ++j) {
    Lane l;
    l.id = QStringLiteral("l%1_%2").arg(k).arg(j + 1);
    l.name = QStringLiteral("Raia %1.%2").arg(k).arg(j + 1);
    l.gfx = laneGfx;
    l.along = kAlong;
    l.across = kAcross;
    const Kind kinds[] = {j ? Kind::Task : Kind::Event, Kind::Task, Kind::Gateway};
    int cursor = 60;
    for (int i = 0; i < 3; ++i) {
      const QSize s = kinds[i] == Kind::Task      ? QSize(90, 60)
                      : kinds[i] == Kind::Gateway ? QSize(40, 40)
                                                  : QSize(30, 30);
      const int side = (kAlong - (vertical ? s.width() : s.height())) / 2;
      QRect r = vertical ? QRect(QPoint(side, cursor), s) : QRect(QPoint(cursor, side), s);
      cursor += (vertical ? s.height() : s.width()) + 80;
      if (!laneFrame)
        r.translate(origin + (vertical ? QPoint(j * kAlong, 0) : QPoint(0, j * kAlong)));
      const QString word = kinds[i] == Kind::Task      ? QStringLiteral("Tarefa")
                           : kinds[i] == Kind::Gateway ? QStringLiteral("Decisão")
                                                       : QStringLiteral("Evento");
      l.nodes.push_back({QStringLiteral("n%1_%2_%3").arg(k).arg(j + 1).arg(i + 1),
                         QStringLiteral("%1 %2.%3.%4").arg(word).arg(k).arg(j + 1).arg(i + 1), kinds[i], r});
    }
    p.lanes.push_back(l);
  }
  p.place = vertical ? QRect(origin, QSize(2 * kAlong, kAcross)) : QRect(origin, QSize(kAcross, 2 * kAlong));
  return p;
}

// One case of rounds: a model built in the window, or another tool's file
// imported first; the export's conversions and the import's.
struct RoundsCase {
  std::string name;
  Form form;
  std::vector<xpdllanes::Pool> file;
  bool exportSizes = true, importSizes = true;
  // The first import's lane arrangement is held by the drawing area's
  // edge: the lanes start at it, short of the margin they take elsewhere.
  bool atTheEdge = false;
};

// Models built in the window (fromFiles false), or files of another tool.
std::vector<RoundsCase> RoundsCases(bool fromFiles)
{
  using xpdllanes::Gfx;
  std::vector<RoundsCase> cases;
  const struct {
    bool exportSizes, importSizes;
    const char *name;
  } ways[] = {{true, true, "conversões ligadas"},
              {false, true, "conversões da exportação desligadas"},
              {false, false, "conversões desligadas"}};
  for (const auto &way : ways)
    for (const bool vertical : {true, false}) {
      Form f{std::string(vertical ? "um pool de 3 colunas, " : "um pool de 2 linhas, ") + way.name, {}, {}, {}};
      AddPool(f, QStringLiteral("Vendas"), vertical, vertical ? 3 : 2, QPoint(120, 120), true);
      cases.push_back({f.name, f, {}, way.exportSizes, way.importSizes});
    }
  // No gateway to measure the file's scale by.
  for (const auto &way : ways) {
    Form f{std::string("elementos sem decisão, fora de pools, ") + way.name, {}, {}, {}};
    f.elements = {{QStringLiteral("Início"), kStart, {200, 200}, 0, {}},
                  {QStringLiteral("Tarefa"), kTask, {460, 176}, 0, {}},
                  {QStringLiteral("Fim"), kEnd, {800, 200}, 0, {}}};
    f.flows = {{QStringLiteral("Início"), QStringLiteral("Tarefa")}, {QStringLiteral("Tarefa"), QStringLiteral("Fim")}};
    cases.push_back({f.name, f, {}, way.exportSizes, way.importSizes});
  }
  // A text annotation whose text is not its name (as one read from a file
  // of another tool), and end events of every result the format writes.
  {
    Form f{"anotação com texto e eventos finais de cada resultado", {}, {}, {}};
    AddPool(f, QStringLiteral("Vendas"), false, 2, QPoint(120, 120), false);
    for (Swimlane &s : f.swimlanes)
      s.band.adjust(0, 0, 1600, 0);
    const QPoint lane2 = f.swimlanes[2].band.topLeft();
    f.elements.push_back({QStringLiteral("Texto"), 80, lane2 + QPoint(112 + 40 + 3 * 280, 40), 0,
                          QStringLiteral("Text Annotation")});
    int x = 112 + 40 + 3 * 280 + 240;
    for (const int type : {181, 183, 184, 185, 188, 189, 211, 213}) {
      f.elements.push_back(
          {QStringLiteral("Fim %1").arg(type), type, f.swimlanes[1].band.topLeft() + QPoint(x, 88), 0, {}});
      x += 160;
    }
    // The export dialog keeps its boxes' states: the last case leaves them ticked.
    RoundsCase off{f.name + ", conversões desligadas", f, {}, false, false};
    cases.push_back(off);
    cases.push_back({f.name, f, {}, true, true});
  }
  if (fromFiles)
    cases.clear();
  // Files of another tool.
  for (const bool vertical : {true, false}) {
    if (!fromFiles)
      break;
    // Side by side along x, rows or columns.
    const QPoint along(vertical ? 320 : 640, 0);
    for (const int gap : {0, 10, -20, -104}) {
      RoundsCase c;
      c.name = std::string("arquivo: dois pools ") + (vertical ? "de colunas lado a lado" : "de linhas lado a lado") +
               (gap < 0 ? ", sobrepostos em " + std::to_string(-gap) : ", a " + std::to_string(gap) + " um do outro");
      c.file = {FilePool(1, vertical, Gfx::Placed, Gfx::Placed, QPoint(40, 40)),
                FilePool(2, vertical, Gfx::Placed, Gfx::Placed, QPoint(40, 40) + along + QPoint(gap, 0))};
      c.atTheEdge = vertical;
      cases.push_back(c);
    }
    RoundsCase one;
    one.name = std::string("arquivo: um pool de ") + (vertical ? "colunas" : "linhas");
    one.file = {FilePool(1, vertical, Gfx::Placed, Gfx::Placed, QPoint(40, 40))};
    one.atTheEdge = true;
    cases.push_back(one);
    for (const Gfx poolGfx : {Gfx::Placed, Gfx::ColoursOnly}) {
      RoundsCase c;
      c.name = std::string("arquivo: raias sem lugar próprio, ") + (vertical ? "colunas" : "linhas") +
               (poolGfx == Gfx::Placed ? ", pool com lugar" : ", pool sem lugar");
      c.file = {FilePool(1, vertical, poolGfx, Gfx::ColoursOnly, QPoint(40, 40))};
      c.atTheEdge = true;
      cases.push_back(c);
    }
  }
  return cases;
}

// The first import of another tool's file against its drawing: rows of two
// pools the file places side by side along x (each pool's own row and its
// lanes) overlap along x by no more than the file draws them to, at the
// scale its elements' places are read at; pools drawn apart or touching
// not at all. One line per pair that overlaps further.
QStringList PoolsOverEachOtherMoreThanDrawn(const std::vector<xpdllanes::Pool> &file, const std::vector<Row> &rows)
{
  QStringList out;
  const auto rowsOf = [&](const xpdllanes::Pool &p) {
    std::vector<const Row *> own;
    for (const Row &r : rows) {
      if (!IsSwimlane(r.occ))
        continue;
      bool mine = r.name == p.name;
      for (const xpdllanes::Lane &l : p.lanes)
        mine = mine || r.name == l.name;
      if (mine)
        own.push_back(&r);
    }
    return own;
  };
  const auto nodeAt = [&](const QString &name) -> std::optional<QRect> {
    for (const Row &r : rows)
      if (!IsSwimlane(r.occ) && r.name == name)
        return r.place;
    return std::nullopt;
  };
  for (size_t a = 0; a < file.size(); ++a)
    for (size_t b = a + 1; b < file.size(); ++b) {
      const xpdllanes::Pool &pa = file[a], &pb = file[b];
      if (pa.gfx != xpdllanes::Gfx::Placed || pb.gfx != xpdllanes::Gfx::Placed || pa.lanes.empty() ||
          pb.lanes.empty() || pa.lanes[0].nodes.empty() || pb.lanes[0].nodes.empty())
        continue;
      // The scale along x: how far apart the two pools' first elements
      // stand in the model against the file.
      const xpdllanes::Node &na = pa.lanes[0].nodes[0], &nb = pb.lanes[0].nodes[0];
      const std::optional<QRect> ma = nodeAt(na.name), mb = nodeAt(nb.name);
      const int drawnApart = nb.at.center().x() - na.at.center().x();
      if (!ma || !mb || drawnApart == 0) {
        out << QStringLiteral("%1 or %2 not stored").arg(na.name, nb.name);
        continue;
      }
      const double scale = double(mb->center().x() - ma->center().x()) / drawnApart;
      const int drawnOver = std::min(pa.place.x() + pa.place.width(), pb.place.x() + pb.place.width()) -
                            std::max(pa.place.x(), pb.place.x());
      const int allowed = drawnOver > 0 ? int(drawnOver * scale + 0.5) : 0;
      for (const Row *ra : rowsOf(pa))
        for (const Row *rb : rowsOf(pb)) {
          const int over = std::min(ra->place.x() + ra->place.width(), rb->place.x() + rb->place.width()) -
                           std::max(ra->place.x(), rb->place.x());
          const int across = std::min(ra->place.y() + ra->place.height(), rb->place.y() + rb->place.height()) -
                             std::max(ra->place.y(), rb->place.y());
          if (across > 0 && over > allowed)
            out << QStringLiteral("\"%1\" %2 over \"%3\" %4 by %5 where the file draws %6")
                       .arg(ra->name, RectText(ra->place), rb->name, RectText(rb->place))
                       .arg(over)
                       .arg(allowed);
        }
    }
  return out;
}

// Each case three rounds through its own XPDL, judged round by round.
void MdiXpdlRoundTrip::RunRounds(const std::vector<RoundsCase> &cases)
{
  for (const RoundsCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Round> rounds;
    QStringList lines;
    size_t from = 0;
    if (c.file.empty()) {
      ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Origem %1").arg(models + 1)));
      OpenModel();
      Build(c.form);
      ASSERT_FALSE(HasFatalFailure());
      afterStatus.clear();
      rounds.push_back(Snapshot(QString()));
      // The first import against the model built.
      from = 1;
    } else {
      const QString path =
          interchangetest::WriteFixture(xpdllanes::File(c.file), QStringLiteral("outraferramenta.xpdl"));
      rounds.push_back(ImportInto(path, QStringLiteral("Arquivo %1").arg(models + 1), true));
      EXPECT_EQ(PoolsOverEachOtherMoreThanDrawn(c.file, rounds[0].rows).join(u'\n').toStdString(), "")
          << Placed(rounds[0], QPoint());
    }
    for (int k = 1; k <= 3; ++k) {
      rounds.push_back(OwnRound(k, c.exportSizes, c.importSizes));
      if (HasFatalFailure())
        return;
    }
    if (from == 1) {
      // Every element at the size it was built with, all moved alike, nothing
      // named.
      const Round &built = rounds[0], &first = rounds[1];
      EXPECT_TRUE(first.told.isEmpty()) << first.told.toStdString();
      std::optional<QPoint> shift;
      for (const Row &b : built.rows) {
        if (IsSwimlane(b.occ))
          continue;
        const auto found = std::find_if(first.rows.begin(), first.rows.end(),
                                        [&](const Row &a) { return !IsSwimlane(a.occ) && a.name == b.name; });
        if (found == first.rows.end()) {
          ADD_FAILURE() << b.name.toStdString() << " is not back";
          continue;
        }
        EXPECT_EQ(found->occ, b.occ) << b.name.toStdString();
        EXPECT_EQ(first.descriptions.value(b.name).toStdString(), built.descriptions.value(b.name).toStdString());
        EXPECT_EQ(RectText(QRect(QPoint(), found->place.size())).toStdString(),
                  RectText(QRect(QPoint(), b.place.size())).toStdString())
            << b.name.toStdString();
        const QPoint moved = found->place.center() - b.place.center();
        if (!shift)
          shift = moved;
        EXPECT_LE((moved - *shift).manhattanLength(), 6)
            << b.name.toStdString() << " moved " << moved.x() << "," << moved.y() << " where the first moved "
            << shift->x() << "," << shift->y();
      }
    }
    CheckRounds(rounds, from, c.exportSizes && c.importSizes ? QPoint(64, 64) : QPoint(), lines, c.atTheEdge ? 3 : 0);
    record.Add(QString::fromStdString(c.name), lines);
  }
  record.Check();
}

// The model through its own XPDL three times over, each file imported into
// a new model: whatever the export's and the import's size conversion, the
// first import keeps every element's size and their places one to another,
// and each round after it gives the model before it back, moved by the
// import's offset alone, its annotations with their names and texts, its
// events of their kinds.
TEST_P(MdiXpdlRoundTrip, RoundAfterRoundItsOwnFileGivesTheModelBack) { RunRounds(RoundsCases(false)); }

// Only the cases whose first import is held at the drawing area's edge, or
// only the others.
std::vector<RoundsCase> AtTheEdge(std::vector<RoundsCase> cases, bool atTheEdge)
{
  cases.erase(std::remove_if(cases.begin(), cases.end(),
                             [&](const RoundsCase &c) { return c.atTheEdge != atTheEdge; }),
              cases.end());
  return cases;
}

// The same rounds from a model first imported from another tool's file of
// two pools of rows side by side, apart, touching or over each other: the
// first import overlaps them no more than the file draws (no head added
// past the end of a row reaches over the pool beside it), and each round
// after it gives the model before it back, moved by the import's offset.
TEST_P(MdiXpdlRoundTrip, RoundAfterRoundPoolsOfRowsSideBySideFromAnotherToolsFileComeBack)
{
  RunRounds(AtTheEdge(RoundsCases(true), false));
}

// The same rounds from the other files: pools of columns side by side, one
// pool, lanes without a place of their own, whose first import's lanes
// start at the drawing area's edge, short of their margin: each round gives
// the model before it back, moved by the import's offset; the first round's
// pools and lanes within 3 units of it, as near as the window at its zoom
// places them (before, the next import, off the edge, gave the lanes their
// whole margin: they grew 16 to 64 units and each element stood up to 62
// units further into its lane every round).
TEST_P(MdiXpdlRoundTrip, RoundAfterRoundAModelReadFromAnotherToolsFileComesBack)
{
  RunRounds(AtTheEdge(RoundsCases(true), true));
}

}  // namespace
