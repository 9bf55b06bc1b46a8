// A master whose slide master is UTF-16, in either byte order, with and
// without a byte-order mark, a character of four bytes standing across the
// end of the 65,536 bytes the part is read in at a time, through the export
// command: the presentation takes the master with its text exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QFile>
#include <QFileDialog>
#include <QRadioButton>
#include <QStringEncoder>

#include "../reports/reporttestdb.h"
#include "formexportpowerpoint.h"
#include "encodedxml.h"
#include "hostilexml.h"
#include "kclasscertifyuser.h"
#include "kclassmspowerpoint.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "pptxmastersession.h"
#include "pptxread.h"
#include "testsupport.h"
#include "xlsxfixtures.h"
#include "zodov_functions_settings.h"

namespace {

using dlgtest::Backend;
using xlsxfixture::Parts;

QString GoodEncodedMaster(const QString &folder)
{
  kClassMSPowerPoint ppt;
  EXPECT_TRUE(ppt.StartApplication(false));
  EXPECT_TRUE(ppt.NewPresentation());
  ppt.AddTitleSlide(QStringLiteral("Antigo"), QStringLiteral("x"), QString(), -1);
  const QString path = folder + QStringLiteral("good.pptx");
  EXPECT_TRUE(ppt.SavePresentationAs(path));
  return path;
}

class PptxMasterEncodings : public pptxmastertest::MasterRuns {
 protected:
  // Every box logged, whatever answerer a test before left in place.
  zorvtest::ScopedMsgAnswers answers{[](const MsgRequest &r) { return r.kind == MsgKind::YesNo ? 1 : 0; }};
};

TEST_P(PptxMasterEncodings, ASlideMasterInUtf16IsReadExactlyWhereACharacterMeetsTheEndOfAPiece)
{
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("pptxenc")) + QLatin1Char('/');
  const QString slideMaster = QStringLiteral("ppt/slideMasters/slideMaster1.xml");
  const Parts base = xlsxfixture::ReadZip(GoodEncodedMaster(folder));
  ASSERT_FALSE(base.isEmpty());
  const QString master = folder + QStringLiteral("mestre.pptx");
  {
    QFile f(master);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  TfrmExportPowerpoint &form = ShownWithMaster(folder, master);
  const QString mark = QStringLiteral("<!-- marca do master 😀 -->");
  for (const encodedxml::WideForm &f : encodedxml::kUtf16Forms) {
    SCOPED_TRACE(f.what);
    Parts parts = base;
    bool found = false;
    for (auto &[name, bytes] : parts) {
      if (name != slideMaster)
        continue;
      found = true;
      // In UTF-16, a comment before the mark grown so that the emoji's
      // halves stand either side of byte 65,536.
      QString part = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") +
                     hostilexml::WithoutDeclaration(QString::fromUtf8(bytes));
      part.insert(part.lastIndexOf(QLatin1String("</")), QStringLiteral("<!---->") + mark);
      const auto encode = [&](const QString &t) {
        return f(t);
      };
      const qsizetype before = encode(part.left(part.indexOf(QStringLiteral("😀")))).size();
      part.insert(part.indexOf(QLatin1String("<!---->")) + 4, QString(int((65534 - before) / 2), u' '));
      bytes = encode(part);
      ASSERT_EQ(encode(part.left(part.indexOf(QStringLiteral("😀")))).size(), 65534);
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(xlsxfixture::WriteZip(master, parts));
    form.rdbMasterExisting->setChecked(true);
    zorvtest::MessageLog().clear();
    form.actSaveExecute();
    QStringList warnings;
    for (const MsgRequest &r : zorvtest::MessageLog())
      if (r.kind == MsgKind::Warning)
        warnings << r.text;
    EXPECT_EQ(warnings.join(u'|').toStdString(), "");
    const pptxtest::Deck d = pptxtest::Read(form.CreatedFile());
    ASSERT_TRUE(d.ok) << d.why.toStdString();
    EXPECT_EQ(d.slides.size(), 1);
    const Parts written = xlsxfixture::ReadZip(form.CreatedFile());
    const bool exact = std::any_of(written.cbegin(), written.cend(),
                                   [&](const auto &p) { return p.second.contains(mark.toUtf8()); });
    EXPECT_TRUE(exact);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, PptxMasterEncodings, testing::Values(Backend::Sqlite),
                         [](const testing::TestParamInfo<Backend> &) { return std::string("Sqlite"); });

}  // namespace
