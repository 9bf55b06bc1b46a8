// Swimlanes drawn in Visio, imported through the Importar page's command
// with the dialog's suggested rules, on SQLite and MariaDB, and judged as
// the command's lane arrangement leaves the stored model against the lane
// each task's shape is drawn in: columns stay columns, each task in its
// own; rows stay rows; a task drawn in no lane (below, beside or above
// every lane, or in a pool no rule maps) lies in none; and the account at
// the end finds nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "../visio/visiolanesgen.h"
#include "formimportvisio.h"
#include "formmodel.h"
#include "mdiimportdialog.h"
#include "mdivisioimport.h"
#include "testsupport.h"

using namespace shelltest;

namespace {

namespace gen = visiolanesgen;

// The window sizes a lane in steps of 16, reaching up to 15 into the next;
// the lane arrangement makes each lane reach 12 into the next.
constexpr int kSeam = 12 + 15;

std::string Lines(const QStringList &lines) { return lines.join(u'\n').toStdString(); }

QString Text(const QRect &r)
{
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class MdiVisioLanes : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_visiolanes")); }

  // Runs "Importar Visio" on the open model with the drawing of the form:
  // the dialog reads it, takes the rules it suggests and imports; the
  // command arranges the lanes and tells the end. told: every box shown.
  void Import(const gen::Form &f)
  {
    const QString path = vsdximport::Save(QDir(dir.path()), QStringLiteral("raias.vsdx"), gen::DrawingOf(f));
    QList<MsgRequest> boxes;
    bool ran = false;
    RunVisioImportCommand(M(), path, findings, boxes, ran);
    ASSERT_TRUE(ran);
    told.clear();
    for (const MsgRequest &r : boxes)
      told << r.text;
  }

  // What the stored model does not hold as the drawing draws it, one line
  // each: each pool and lane of the orientation the drawing gives its lanes
  // and in the drawing's order; each task inside the band of the lane its
  // shape lies in, in no other but for the seam and the pool round it; a
  // task drawn in no lane in none.
  static QStringList Faults(const gen::Form &f, const QMap<QString, StoredPlace> &rows)
  {
    QStringList faults;
    const bool columns = gen::DrawnAsColumns(f);
    const std::vector<std::vector<int>> held = gen::HeldLanes(f);
    std::vector<int> order;
    for (std::size_t i = 0; i < f.lanes.size(); ++i) {
      const gen::Drawn &l = f.lanes[i];
      if (!rows.contains(l.name)) {
        faults << l.name + QStringLiteral(": not stored");
        continue;
      }
      const int expected = columns ? (held[i].empty() ? 148 : 147) : 146;
      if (rows.value(l.name).occ != expected)
        faults << QStringLiteral("%1: type %2, drawn as %3").arg(l.name).arg(rows.value(l.name).occ).arg(expected);
      if (held[i].empty())
        order.push_back(int(i));
    }
    // The lanes follow one another as drawn: columns left to right, rows
    // top to bottom.
    const auto drawnAlong = [&](int i) {
      const QRectF r = f.lanes[std::size_t(i)].Rect(f.pageHeight);
      return columns ? r.left() : r.top();
    };
    const auto storedAlong = [&](int i) {
      const QRect r = rows.value(f.lanes[std::size_t(i)].name).place;
      return columns ? r.left() : r.top();
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return drawnAlong(a) < drawnAlong(b); });
    for (std::size_t k = 1; k < order.size(); ++k)
      if (storedAlong(order[k]) <= storedAlong(order[k - 1]))
        faults << f.lanes[std::size_t(order[k])].name + QStringLiteral(" not after ") +
                      f.lanes[std::size_t(order[k - 1])].name;
    for (const gen::Drawn &t : f.tasks) {
      if (!rows.contains(t.name)) {
        faults << t.name + QStringLiteral(": not stored");
        continue;
      }
      const QRect e = rows.value(t.name).place;
      const QPoint c = e.center();
      const int lane = gen::LaneOf(f, t);
      if (lane >= 0) {
        const QRect own = rows.value(f.lanes[std::size_t(lane)].name).place;
        if (!own.contains(c))
          faults << QStringLiteral("%1 %2 outside its lane %3 %4")
                        .arg(t.name, Text(e), f.lanes[std::size_t(lane)].name, Text(own));
      }
      for (std::size_t j = 0; j < f.lanes.size(); ++j) {
        const bool round = lane >= 0 && std::find(held[j].begin(), held[j].end(), lane) != held[j].end();
        if (int(j) == lane || round || !rows.contains(f.lanes[j].name))
          continue;
        const QRect other = rows.value(f.lanes[j].name).place;
        if (other.adjusted(kSeam, kSeam, -kSeam, -kSeam).contains(c))
          faults << QStringLiteral("%1 %2 in the lane %3 %4").arg(t.name, Text(e), f.lanes[j].name, Text(other));
      }
    }
    return faults;
  }

  QTemporaryDir dir;
  QStringList findings, told;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiVisioLanes, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

std::vector<gen::Form> LaneForms()
{
  using gen::Drawn;
  std::vector<gen::Form> forms{gen::Columns("columns touching", 0, false),
                               gen::Columns("columns 0.2 in apart", 0.2, false),
                               gen::Columns("columns touching in a pool", 0, true),
                               gen::Columns("columns 0.2 in apart in a pool", 0.2, true), gen::Rows("rows")};
  gen::Form stencil = gen::Columns("columns in a pool of a Pool and Lane stencil", 0, true);
  stencil.poolAndLaneMasters = true;
  forms.push_back(stencil);
  gen::Form below = gen::Rows("a task below every row");
  below.tasks.push_back({QStringLiteral("Abaixo"), 4, 3.8, gen::kTaskW, gen::kTaskH});
  forms.push_back(below);
  gen::Form beside = gen::Rows("tasks beside and above every row");
  beside.tasks.push_back({QStringLiteral("Ao lado"), 9.4, 7.4, gen::kTaskW, gen::kTaskH});
  beside.tasks.push_back({QStringLiteral("Acima"), 4, 10.4, gen::kTaskW, gen::kTaskH});
  forms.push_back(beside);
  gen::Form unmapped = gen::Rows("tasks in a pool no rule maps");
  unmapped.unmappedPools.push_back({QStringLiteral("Fornecedor"), 4, 2.6, 7, 2});
  unmapped.tasks.push_back({QStringLiteral("Externa a"), 2.5, 2.6, gen::kTaskW, gen::kTaskH});
  unmapped.tasks.push_back({QStringLiteral("Externa b"), 5.5, 2.6, gen::kTaskW, gen::kTaskH});
  forms.push_back(unmapped);
  gen::Form underColumns = gen::Columns("a task below every column", 0.2, false);
  underColumns.tasks.push_back({QStringLiteral("Abaixo"), 5, 1.5, gen::kTaskW, gen::kTaskH});
  forms.push_back(underColumns);
  return forms;
}

// Each form through the command: the lanes as the drawing draws them, each
// task where its shape lies, and the end of the import silent, the account
// finding nothing.
TEST_P(MdiVisioLanes, EachTaskStaysInTheLaneItsShapeIsDrawnInAndNoneOutsideEveryLane)
{
  ASSERT_TRUE(dir.isValid());
  OpenProject(QStringLiteral("Raias do Visio"));
  int n = 0;
  for (const gen::Form &f : LaneForms()) {
    SCOPED_TRACE(f.what);
    OpenNewBpmnModel(QStringLiteral("Desenho %1").arg(++n));
    Import(f);
    EXPECT_EQ(Lines(Faults(f, StoredPlaces())), "");
    EXPECT_EQ(Lines(findings), "");
    EXPECT_EQ(Lines(told), "");
  }
}

}  // namespace
