// A picture of the explorer panel over a small repository, for people to look at.
#include <QImage>

#include "explorertestdb.h"
#include "formprojecttree.h"

using namespace explorertest;

namespace {

// Builds a small repository of three projects, loads the first into the panel, selects a sub-level
// model and saves pictures of the panel and of its please-wait form. Apart from checking that the
// model opened and the images could be made and saved, it compares nothing; the appearance is left
// to the viewer.
class ExplorerPicture : public ExplorerRepositoryTest {};

TEST_P(ExplorerPicture, PanelWithASeededRepository)
{
  AddProject(QStringLiteral("P1"), QStringLiteral("Gestão de Pedidos"));
  AddProject(QStringLiteral("P2"), QStringLiteral("Recursos Humanos"));
  AddProject(QStringLiteral("P3"), QStringLiteral("Auditoria 2026"));
  AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Vendas"));
  AddGroup(QStringLiteral("G2"), QStringLiteral("P1"), QStringLiteral("Logística"));
  AddGroup(QStringLiteral("G3"), QStringLiteral("P2"), QStringLiteral("Admissão"));
  AddModel(QStringLiteral("M1"), QStringLiteral("G1"), QStringLiteral("Cadeia de valor de vendas"), 1, QString(), 10);
  AddModel(QStringLiteral("M2"), QStringLiteral("G1"), QStringLiteral("Receber pedido"), 1, QString(), 150);
  AddModel(QStringLiteral("M3"), QStringLiteral("G1"), QStringLiteral("Conferir crédito"), 2, QStringLiteral("M2"), 20);
  // The apostrophe and backslash have to survive both the insert and the display in the tree.
  AddModel(QStringLiteral("M4"), QStringLiteral("G1"), QStringLiteral("Cliente d'Ávila \\ especial"), 3,
           QStringLiteral("M3"), 21);
  AddModel(QStringLiteral("M5"), QStringLiteral("G1"), QStringLiteral("Organograma comercial"), 1, QString(), 30);
  AddModel(QStringLiteral("M6"), QStringLiteral("G2"), QStringLiteral("Expedição"), 1, QString(), 20);
  AddModel(QStringLiteral("M7"), QStringLiteral("G2"), QStringLiteral("Sistemas de entrega"), 1, QString(), 50);

  kExplorerPanel &panel = Panel();
  // A fixed size keeps pictures from different runs comparable.
  panel.resize(343, 420);
  panel.show();
  BuildAndLoad(QStringLiteral("P1"));
  Tree().expandAll();
  panel.ActivateExplorerNode(Node(QStringLiteral("M3")), true);
  ASSERT_EQ(host->openModel, QStringLiteral("M3"));
  // Lets pending layout and paint events finish, so that the picture shows the selection just
  // made.
  QCoreApplication::processEvents();

  const QImage picture = panel.grab().toImage();
  ASSERT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(ExplorerScreenshotPath(QStringLiteral("explorer_panel.png")), "PNG"));
  // The please-wait form as the last load left it.
  EXPECT_TRUE(panel.ProjectTreeForm().grab().toImage().save(ExplorerScreenshotPath(QStringLiteral("explorer_please_wait.png")),
                                                           "PNG"));
}

// One backend is enough here, and running more would write to the same two file names again.
INSTANTIATE_TEST_SUITE_P(Backends, ExplorerPicture, testing::Values(Backend::Sqlite), BackendName);

}  // namespace
