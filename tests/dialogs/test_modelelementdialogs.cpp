#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "comtcxn.h"
#include "formeditconnector.h"
#include "formeditobjname.h"
#include "forminsertconnection.h"
#include "kmodelelementdialogs.h"
#include "reldlgtestdb.h"

using namespace reldlgtest;

namespace {

// Answers each question of the name dialog with a fixed value and counts the modifications.
// MakeObjectNameUnique leaves the name alone, so the typed name must arrive unchanged.
struct NoNameHost : kObjectNameHost {
  bool CheckConnection(bool) override { return true; }
  std::uint8_t CurrentModelType() const override { return 20; }
  QString ChangeUserName() const override { return QStringLiteral("u"); }
  QString ComputerName() const override { return QStringLiteral("m"); }
  bool MakeObjectNameUnique(QString &, comTObj &) override { return true; }
  bool LoadObjectDefinition(const QString &, comTObj &) override { return true; }
  void ModelRenamed(const QString &, const QString &) override {}
  void SetModelModified() override { ++modified; }
  QPoint ModelAreaOrigin() const override { return {}; }
  QSize ModelClientSize() const override { return {800, 600}; }
  int modified = 0;
};

using ModelElementDialogsTest = RelDlgTest;

}  // namespace

// What the model window's commands go through: prepare, then show.
TEST_P(ModelElementDialogsTest, PrepareThenShowSavesThroughTheDialogs)
{
  FakeConnection connection;
  NoNameHost host;
  TfrmEditObjName name(db->query, db->methodology, host);
  TfrmEditConnector connector(db->query, db->methodology, &connection);
  TfrmInsertConnection chooser(db->methodology, &connection);
  int skins = 0;
  // Counts how often a skin is asked for; the two prepare and show pairs below must ask once each.
  kModelElementDialogs dialogs(name, connector, chooser, [&] {
    ++skins;
    return Skin();
  });
  EXPECT_EQ(&dialogs.ConnectorTypeChooser(), static_cast<kConnectorTypeChooser *>(&chooser));

  db->Object(QStringLiteral("O{1}"), QStringLiteral("Origem"), 11);
  db->Object(QStringLiteral("O{2}"), QStringLiteral("Destino"), 13);
  db->Occurrence(QStringLiteral("S{1}"), QStringLiteral("O{1}"), 11);
  db->Occurrence(QStringLiteral("S{2}"), QStringLiteral("O{2}"), 13);
  db->Connector(QStringLiteral("C{1}"), QStringLiteral("D{1}"), QStringLiteral("Liga"), 5, QStringLiteral("O{1}"),
                QStringLiteral("S{1}"), QStringLiteral("O{2}"), QStringLiteral("S{2}"));
  comTObj origin, destiny;
  origin.cObjectID = QStringLiteral("O{1}");
  origin.cObjectOccID = QStringLiteral("S{1}");
  origin.cObjectType = origin.cObjOccType = 11;
  destiny.cObjectType = 13;
  comTCxn cxn;
  // The connector is given pointers to both ends, which are declared earlier and so outlive it.
  cxn.cSetConnector(&origin, eDockCenter, &destiny, eDockCenter);
  cxn.cConnectorID = QStringLiteral("C{1}");
  cxn.cConnectorOccID = QStringLiteral("D{1}");

  // Must exist before the first dialog is shown. It recognises the dialog by its class, and the
  // result set by the save becomes the answer of the modal call.
  zorvtest::ScopedModalRunner runner([](QDialog &d) {
    if (auto *n = qobject_cast<TfrmEditObjName *>(&d)) {
      n->edtName->setPlainText(QStringLiteral("Conferir"));
      n->actSaveExecute();
    } else if (auto *c = qobject_cast<TfrmEditConnector *>(&d)) {
      c->edtName->setPlainText(QStringLiteral("sim"));
      c->actSaveExecute();
    }
    return d.result();
  });
  ASSERT_TRUE(dialogs.PrepareObjectName(origin, true));
  dialogs.ShowObjectName();
  EXPECT_EQ(origin.cName, QStringLiteral("Conferir"));
  EXPECT_EQ(host.modified, 1);
  ASSERT_TRUE(dialogs.PrepareConnectorProperties(cxn, true));
  EXPECT_TRUE(dialogs.ShowConnectorProperties());
  EXPECT_EQ(cxn.cName, QStringLiteral("sim"));
  EXPECT_EQ(skins, 2);
  // Without the edit right the name dialog is refused at the prepare step.
  EXPECT_FALSE(dialogs.PrepareObjectName(origin, false));
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelElementDialogsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);
