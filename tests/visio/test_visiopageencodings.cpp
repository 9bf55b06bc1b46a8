// A drawing whose page is UTF-16, in either byte order, with and without
// a byte-order mark, a shape's text holding a character of four bytes that
// stands across the end of the 65,536 bytes the page is read in at a time,
// through the import dialog on both databases: the shape arrives with its
// text exactly.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "../model/modeltestsupport.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formimportvisio.h"
#include "encodedxml.h"
#include "hostilexml.h"
#include "testsupport.h"
#include "visioimporthosts.h"
#include "vsdximportsupport.h"
#include "xlsxfixtures.h"

namespace {

const QString kEncodedPage = QStringLiteral("visio/pages/page1.xml");

class VisioPageEncodings : public vsdximport::ImportDialogTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("visioencodings"); }
  // Reads the chosen file into a new model and imports it, functions as
  // functions; the model's names as the window shows them and as stored.
  QString Import(QString *stored)
  {
    const QString model = AddModel(QStringLiteral("Visio"), 233);
    EXPECT_TRUE(opener->OpenModel(model, false));
    TfrmModel *w = opener->CurrentModelWindow();
    if (!w || !dlg->ReadDiagram(true)) {
      ADD_FAILURE() << (zorvtest::MessageLog().isEmpty() ? std::string() : zorvtest::MessageLog().back().text.toStdString());
      return QString();
    }
    dlg->actRuleDeleteAllExecute();
    const int a = dlg->FindVisioItem(QStringLiteral("Function")), b = dlg->FindObjectType(11, 11);
    if (a < 0 || b < 0 || !dlg->CreateRule(a, b, true)) {
      ADD_FAILURE() << "no rule";
      return QString();
    }
    dlg->actActionsEvaluateExecute();
    zorvtest::MessageLog().clear();
    dlg->actExecuteExecute();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    QStringList shown;
    for (const comTObj *o : w->Objects())
      shown << o->cName;
    shown.sort();
    for (const comTCxn *c : w->Connectors())
      shown << c->cOrigin()->cName + QStringLiteral(" -> ") + c->cDestiny()->cName;
    kAdoQuery q(&repo->connection);
    EXPECT_TRUE(SqlOpenQuery(q,
                             QStringLiteral("SELECT O.Name FROM dbObjectOcc C JOIN dbObject O ON O.ObjectID = "
                                            "C.ObjectID WHERE C.ModelID = ? ORDER BY O.Name"),
                             {model}));
    QStringList names;
    for (; !q.Eof(); q.Next())
      names << q.Field(0).toString();
    names.sort();
    *stored = names.join(u'|');
    return shown.join(u'|');
  }

  QTemporaryDir dir;
};

TEST_P(VisioPageEncodings, APageInUtf16IsReadExactlyWhereACharacterMeetsTheEndOfAPiece)
{
  using namespace vsdximport;
  const QString text = QStringLiteral("Aprovar 😀");
  Drawing d;
  d.masters = {M(1, QStringLiteral("Function")), M(2, QStringLiteral("Dynamic connector"))};
  d.shapes = QStringLiteral("<!---->") + Box(1, 1, 3.5, 5, 1, 0.8, text) + Box(2, 1, 7.5, 5, 1, 0.8, QStringLiteral("Pagar")) +
             Line(3, 2, 4, 5, 7, 5);
  d.connects = Glued(3, 1, 2);
  for (const encodedxml::WideForm &f : encodedxml::kUtf16Forms) {
    SCOPED_TRACE(f.what);
    chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("pagina.vsdx"), d);
    xlsxfixture::Parts parts = xlsxfixture::ReadZip(chosen);
    bool found = false;
    for (auto &[name, bytes] : parts) {
      if (name != kEncodedPage)
        continue;
      found = true;
      // In UTF-16, the comment before the shapes grown so that the emoji's
      // halves stand either side of byte 65,536.
      QString page = QStringLiteral("<?xml version='1.0' encoding='UTF-16'?>") +
                     hostilexml::WithoutDeclaration(QString::fromUtf8(bytes));
      const auto encode = [&](const QString &t) {
        return f(t);
      };
      const qsizetype emoji = page.indexOf(QStringLiteral("😀"));
      const qsizetype before = encode(page.left(emoji)).size();
      page.insert(page.indexOf(QLatin1String("<!---->")) + 4, QString(int((65534 - before) / 2), u' '));
      bytes = encode(page);
      ASSERT_EQ(encode(page.left(page.indexOf(QStringLiteral("😀")))).size(), 65534);
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(xlsxfixture::WriteZip(chosen, parts));
    QString stored;
    EXPECT_EQ(Import(&stored).toStdString(), "Aprovar 😀|Pagar|Aprovar 😀 -> Pagar");
    EXPECT_EQ(stored.toStdString(), "Aprovar 😀|Pagar");
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, VisioPageEncodings,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
