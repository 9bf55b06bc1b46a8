// The account at the end of every import, through the Importar page's
// commands on SQLite and MariaDB: whatever a rule before it loses or moves
// without a word (played here by the test between the dialog and the lane
// arrangement) is named in the end box, and "sucesso" comes only when it
// names nothing; an element the file draws outside the lane that lists it
// is named with that lane and the file's own drawing; every point the box
// has no room for is in its details.
#include <gtest/gtest.h>

#include <QAction>
#include <QMap>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "../interchange/bpmnlanesgenerated.h"
#include "../interchange/interchangetestutil.h"
#include "comtobj.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "mdiimportdialog.h"
#include "testsupport.h"

using namespace shelltest;

namespace {

namespace gen = bpmnlanesgen;

const QString kAccountSuccess = QStringLiteral("   Modelo importado com sucesso");
const QString kAccountPartial = QStringLiteral("   Modelo importado parcialmente");

class MdiImportAccount : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_importaccount")); }

  // Runs the BPMN command on the participants; between the dialog and the
  // lane arrangement the window goes through rule (a rule gone wrong).
  void Import(const std::vector<gen::Participant> &parts, const std::function<void(TfrmModel &)> &rule = {})
  {
    zorvtest::MessageLog().clear();
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Conferência %1").arg(++models)));
    RunImport(M().actImportBPMN, interchangetest::WriteFixture(gen::File(parts), QStringLiteral("conferencia.bpmn")),
              {}, [&](TfrmImportModel &) {
                if (rule)
                  rule(W());
              });
    told.clear();
    boxes = zorvtest::MessageLog();
    for (const MsgRequest &r : boxes)
      told << r.text.split(QStringLiteral("\r\n"));
  }

  QStringList told;
  QList<MsgRequest> boxes;
  int models = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiImportAccount, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

// Two lanes of a participant, each with its tasks in their flow.
std::vector<gen::Participant> TwoLanesOfOneParticipant()
{
  gen::Form form;
  form.lanes = 2;
  return gen::Generate(form, [](gen::Kind k) {
    return k == gen::Kind::Task ? QSize(100, 60) : k == gen::Kind::Gateway ? QSize(50, 50) : QSize(36, 36);
  });
}

// A clean file: nothing named, "sucesso", and the account reads each
// element in the lane that lists it.
TEST_P(MdiImportAccount, AFileImportedWholeIsASuccessWithEveryElementInItsLane)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Conferência")));
  const std::vector<gen::Participant> parts = TwoLanesOfOneParticipant();
  Import(parts);
  EXPECT_EQ(afterStatus, kAccountSuccess);
  EXPECT_EQ(told.join(u'\n').toStdString(), "");
  QStringList expected;
  for (const gen::Lane &l : parts[0].lanes)
    for (const gen::Node &n : l.nodes)
      expected << QStringLiteral("\"%1\" em \"%2\"").arg(n.name, l.name);
  for (const QString &line : expected)
    EXPECT_TRUE(elementLanes.contains(line)) << line.toStdString() << "\n" << elementLanes.join(u'\n').toStdString();
}

// A rule gone wrong between the dialog and the arrangement: one task taken
// out of the window (its flows with it), another moved into the other
// lane. Before the account both went by under "sucesso".
TEST_P(MdiImportAccount, WhatARuleLosesOrMovesWithoutAWordIsNamedInTheEndBox)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Conferência")));
  const std::vector<gen::Participant> parts = TwoLanesOfOneParticipant();
  ASSERT_GE(parts[0].lanes[0].nodes.size(), 2u);
  const gen::Lane &first = parts[0].lanes[0], &second = parts[0].lanes[1];
  const QString lost = first.nodes[0].name, moved = first.nodes[1].name;
  Import(parts, [&](TfrmModel &w) {
    comTObj *gone = ObjectNamed(lost), *shifted = ObjectNamed(moved), *other = ObjectNamed(second.name);
    ASSERT_TRUE(gone && shifted && other);
    w.RemoveObjectControls({gone});
    // Into the other lane's band, below the head.
    const QPoint lane = w.ObjectModelPosition(*other);
    w.SetObjectModelPosition(*shifted, QPoint(w.ObjectModelPosition(*shifted).x(), lane.y() + other->cMetaHeight / 2 -
                                                                                       shifted->Height / 2));
  });
  EXPECT_EQ(afterStatus, kAccountPartial);
  const QString all = told.join(u'\n');
  EXPECT_TRUE(all.contains(QStringLiteral("elemento \"%1\": não está no modelo").arg(lost))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("\"%1\" fora da raia \"%2\": na raia \"%3\"").arg(moved, first.name,
                                                                                           second.name)))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("O modelo importado difere do arquivo em"))) << all.toStdString();
}

// A lane a rule loses is named as the file's own, though nothing else is
// missing (it went by under "sucesso", its tasks in no lane).
TEST_P(MdiImportAccount, ALaneARuleLosesIsNamedInTheEndBox)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Conferência")));
  const std::vector<gen::Participant> parts = TwoLanesOfOneParticipant();
  const QString lost = parts[0].lanes[1].name;
  Import(parts, [&](TfrmModel &w) {
    comTObj *lane = ObjectNamed(lost);
    ASSERT_TRUE(lane);
    w.RemoveObjectControls({lane});
  });
  EXPECT_EQ(afterStatus, kAccountPartial);
  const QString all = told.join(u'\n');
  EXPECT_TRUE(all.contains(QStringLiteral("raia \"%1\": não está no modelo").arg(lost))) << all.toStdString();
}

// A task the file lists in one lane but draws in the other lane's band
// lies where the file draws it, named with the lane that lists it and the
// file's own drawing (it went by under "sucesso").
TEST_P(MdiImportAccount, AnElementTheFileDrawsOutsideTheLaneListingItIsNamedSo)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Conferência")));
  std::vector<gen::Participant> parts = TwoLanesOfOneParticipant();
  gen::Lane &first = parts[0].lanes[0];
  const gen::Lane &second = parts[0].lanes[1];
  ASSERT_GE(first.nodes.size(), 2u);
  gen::Node &astray = first.nodes.back();
  astray.place.moveCenter(QPoint(astray.place.center().x(), second.place.center().y()));
  Import(parts);
  EXPECT_EQ(afterStatus, kAccountPartial);
  const QString all = told.join(u'\n');
  EXPECT_TRUE(all.contains(QStringLiteral("\"%1\" fora da raia \"%2\": na raia \"%3\"; o arquivo o desenha fora dela")
                               .arg(astray.name, first.name, second.name)))
      << all.toStdString();
}

// However many points the account names, each is in the box's details
// under its heading, and the box names the first of them: where it has no
// room for the rest, it counts them and says where they are.
TEST_P(MdiImportAccount, EveryPointTheAccountNamesIsInTheDetailsOfTheEndBox)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Conferência")));
  const std::vector<gen::Participant> two = TwoLanesOfOneParticipant();
  // Six lanes of two elements each: more than the box has lines for.
  gen::Form six;
  six.lanes = 6;
  const std::vector<gen::Participant> many =
      gen::Generate(six, [](gen::Kind k) { return k == gen::Kind::Task ? QSize(100, 60) : QSize(50, 50); });
  const QString lane = two[0].lanes[1].name;
  struct Case {
    const char *what;
    const std::vector<gen::Participant> &parts;
    std::function<std::vector<comTObj *>(TfrmModel &)> lose;
    bool boxHasRoom;
  };
  const std::vector<Case> cases{
      {"one lane lost", two, [&](TfrmModel &) { return std::vector<comTObj *>{ObjectNamed(lane)}; }, true},
      {"every element lost", many,
       [](TfrmModel &w) {
         std::vector<comTObj *> gone;
         for (comTObj *o : w.Objects())
           if (o->cMetaLane == 0)
             gone.push_back(o);
         return gone;
       },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QStringList lost;
    Import(c.parts, [&](TfrmModel &w) {
      const std::vector<comTObj *> gone = c.lose(w);
      for (comTObj *o : gone) {
        ASSERT_TRUE(o);
        lost << o->cName;
      }
      w.RemoveObjectControls(gone);
    });
    EXPECT_EQ(afterStatus, kAccountPartial);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].level, 1);
    const QStringList text = boxes[0].text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(text.value(0), QStringLiteral("Modelo importado parcialmente."));
    // The details: the account's heading, then every point it names.
    const QStringList details = boxes[0].details.split(u'\n');
    const QRegularExpression heading(QStringLiteral("^O modelo importado difere do arquivo em (\\d+) pontos?:$"));
    const qsizetype at = details.indexOf(heading);
    ASSERT_GE(at, 0) << boxes[0].details.toStdString();
    const qsizetype points = heading.match(details[at]).captured(1).toInt();
    ASSERT_GE(details.size(), at + 1 + points);
    const QStringList named = details.mid(at + 1, points);
    for (const QString &line : named)
      EXPECT_FALSE(line.isEmpty());
    EXPECT_TRUE(at + 1 + points == details.size() || details[at + 1 + points].isEmpty());
    for (const QString &name : lost)
      EXPECT_TRUE(named.contains(QStringLiteral("%1 \"%2\": não está no modelo")
                                     .arg(name == lane ? QStringLiteral("raia") : QStringLiteral("elemento"), name)))
          << name.toStdString() << "\n" << named.join(u'\n').toStdString();
    // The box: the same heading, the first points, and where the rest are.
    const qsizetype first = text.indexOf(details[at]);
    ASSERT_GE(first, 0) << boxes[0].text.toStdString();
    const QRegularExpression more(QStringLiteral("^e mais (\\d+) pontos? \\(em \"Mostrar detalhes\"\\)\\.$"));
    qsizetype shown = 0;
    while (first + 1 + shown < text.size() && shown < points && !more.match(text[first + 1 + shown]).hasMatch()) {
      EXPECT_EQ(text[first + 1 + shown], named[shown]);
      ++shown;
    }
    EXPECT_GE(shown, 1);
    const QString rest = shown < points ? text.value(first + 1 + shown) : QString();
    if (c.boxHasRoom) {
      EXPECT_EQ(shown, points) << boxes[0].text.toStdString();
    } else {
      ASSERT_TRUE(more.match(rest).hasMatch()) << boxes[0].text.toStdString();
      EXPECT_EQ(shown + more.match(rest).captured(1).toInt(), points);
    }
  }
}

}  // namespace
