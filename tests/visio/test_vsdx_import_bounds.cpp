// Drawings within every byte bound whose markup would hold the Visio
// import's reader (one tag of 100,000 attributes, elements nested level in
// level, namespace declarations in force past what a part holds, any
// document type, a declaration naming UTF-16 in ASCII so that the reader
// reads on from where no scan looked) or whose parts changed after they were written, through the
// import dialog on both databases: refused with the reason and the file,
// nothing written. Valid parts whose comments, instructions and CDATA
// sections hold what a tag may not are imported as the drawing without
// them.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "../model/modeltestsupport.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formimportvisio.h"
#include "hostilexml.h"
#include "testsupport.h"
#include "visioimporthosts.h"
#include "vsdximportsupport.h"
#include "vsdxread.h"
#include "xlsxfixtures.h"

namespace {

// Two functions joined by a connector glued at both ends; `more` goes into
// the page's shape list after them.
vsdximport::Drawing TwoFunctions(const QString &more = {})
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Function")), M(2, QStringLiteral("Dynamic connector"))};
  d.shapes = Box(1, 1, 3.5, 5, 1, 0.8, QStringLiteral("Aprovar")) + Box(2, 1, 7.5, 5, 1, 0.8, QStringLiteral("Pagar")) +
             Line(3, 2, 4, 5, 7, 5) + more;
  d.connects = Glued(3, 1, 2);
  return d;
}

const QString kPage = QStringLiteral("visio/pages/page1.xml");

class VisioImportBounds : public vsdximport::ImportDialogTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("visiobounds"); }
  TfrmModel *Open()
  {
    model = AddModel(QStringLiteral("Visio"), 233);
    EXPECT_TRUE(opener->OpenModel(model, false));
    return opener->CurrentModelWindow();
  }
  int ModelRows()
  {
    return SqlCountRows(repo->query, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {model}}) +
           SqlCountRows(repo->query, QStringLiteral("dbConnectorOcc"), {QStringLiteral("ModelID = ?"), {model}});
  }
  // The drawing's file with one part's bytes changed.
  QString WithPart(const vsdximport::Drawing &d, const QString &part,
                   const std::function<void(QByteArray &)> &change)
  {
    const QString path = vsdximport::Save(QDir(dir.path()), QStringLiteral("caso.vsdx"), d);
    xlsxfixture::Parts parts = xlsxfixture::ReadZip(path);
    bool found = false;
    for (auto &[name, bytes] : parts)
      if (name == part) {
        change(bytes);
        found = true;
      }
    EXPECT_TRUE(found) << part.toStdString();
    EXPECT_TRUE(xlsxfixture::WriteZip(path, parts));
    return path;
  }
  // The drawing's model as the window shows it: objects by name, then each
  // relationship by its ends.
  static QStringList Shown(const TfrmModel &w)
  {
    QStringList out;
    for (const comTObj *o : w.Objects())
      out << o->cName;
    out.sort();
    for (const comTCxn *c : w.Connectors())
      out << c->cOrigin()->cName + QStringLiteral(" -> ") + c->cDestiny()->cName;
    return out;
  }
  // Reads the chosen file into a new model and imports it, functions as
  // functions; the window that came back.
  TfrmModel *Import()
  {
    TfrmModel *w = Open();
    if (!w || !dlg->ReadDiagram(true)) {
      ADD_FAILURE() << (zorvtest::MessageLog().isEmpty() ? std::string() : zorvtest::MessageLog().back().text.toStdString());
      return nullptr;
    }
    dlg->actRuleDeleteAllExecute();
    const int a = dlg->FindVisioItem(QStringLiteral("Function")), b = dlg->FindObjectType(11, 11);
    if (a < 0 || b < 0 || !dlg->CreateRule(a, b, true)) {
      ADD_FAILURE() << "no rule";
      return nullptr;
    }
    dlg->actActionsEvaluateExecute();
    zorvtest::MessageLog().clear();
    dlg->actExecuteExecute();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(ModelRows(), int(w->Objects().size() + w->Connectors().size()));
    return w;
  }

  QTemporaryDir dir;
  QString model;
};

TEST_P(VisioImportBounds, DeepOrWideMarkupAndChangedPartsAreRefusedBeforeAnythingIsWritten)
{
  const auto inPage = [](const QByteArray &payload) { return TwoFunctions(QString::fromLatin1(payload)); };
  const auto insert = [](const QByteArray &before, const QByteArray &payload) {
    return [=](QByteArray &bytes) { bytes.insert(bytes.indexOf(before), payload); };
  };
  const QString deep = QStringLiteral("A parte tem elementos aninhados em mais de 64 níveis: ");
  const QString wide = QStringLiteral("A parte tem uma marcação com atributos demais: ");
  // The part as the XML reader reads it after an ASCII declaration naming
  // UTF-16, with `add` before its last end tag.
  const auto declaredUtf16 = [](const QByteArray &add) {
    return [=](QByteArray &bytes) {
      bytes.insert(bytes.lastIndexOf("</"), add);
      bytes = hostilexml::DeclaredUtf16(QString::fromUtf8(bytes));
    };
  };
  // The part behind a declaration the reader would read otherwise, levels
  // after it in the encoding it would take.
  const QString grammar = QStringLiteral(
      "A parte tem uma declaração XML fora da sua forma (versão, codificação e standalone, nessa ordem, cada um uma "
      "vez e sem referências): ");
  const auto misdeclared = [](int which) {
    return [which](QByteArray &bytes) {
      bytes.insert(bytes.lastIndexOf("</"), hostilexml::PrefixedLevels(3000));
      bytes = hostilexml::MisdeclaredVariants(QString::fromUtf8(bytes))[size_t(which)].bytes;
    };
  };
  const struct {
    const char *what;
    vsdximport::Drawing drawing;
    QString part;                             // changed after the drawing is written
    std::function<void(QByteArray &)> change;  // null: the part's checksum left as before
    QString reason;
  } cases[] = {
      {"one tag of 100,000 attributes in the page", inPage(hostilexml::Attributes(100'000)), {}, {}, wide + kPage},
      {"256,000 levels in the page, each declaring a prefix", inPage(hostilexml::PrefixedLevels(256'000)), {}, {},
       deep + kPage},
      {"4 million plain levels in the page", inPage(hostilexml::PlainLevels(4'000'000)), {}, {}, deep + kPage},
      {"levels in a master", TwoFunctions(), QStringLiteral("visio/masters/master1.xml"),
       insert("</Shape>", hostilexml::PrefixedLevels(10'000)), deep + QStringLiteral("visio/masters/master1.xml")},
      {"a tag of 100,000 attributes in the document", TwoFunctions(), QStringLiteral("visio/document.xml"),
       insert("<Colors>", hostilexml::Attributes(100'000)), wide + QStringLiteral("visio/document.xml")},
      {"levels in the page list", TwoFunctions(), QStringLiteral("visio/pages/pages.xml"),
       insert("<Page ", hostilexml::PlainLevels(10'000)), deep + QStringLiteral("visio/pages/pages.xml")},
      {"levels in the page list's relationships", TwoFunctions(), QStringLiteral("visio/pages/_rels/pages.xml.rels"),
       insert("<Relationship ", hostilexml::PlainLevels(10)),
       QStringLiteral("A parte tem elementos aninhados em mais de 8 níveis: visio/pages/_rels/pages.xml.rels")},
      {"the page declared UTF-16 in ASCII, a tag of 300 attributes in it read from twice the declaration on",
       TwoFunctions(), kPage, declaredUtf16(hostilexml::Attributes(300)),
       QStringLiteral("A parte declara a codificação \"UTF-16\", que não é a dos seus bytes: ") + kPage},
      {"257 namespace declarations in force in the page",
       inPage(hostilexml::NamespaceLevels(2, 128, "<e xmlns:m=\"urn:m\"/>")), {}, {},
       QStringLiteral("A parte tem mais de 256 declarações de espaço de nomes em vigor num elemento: ") + kPage},
      {"an internal entity cited in the page", TwoFunctions(), kPage,
       [](QByteArray &bytes) {
         bytes.insert(bytes.indexOf("<PageContents"), "<!DOCTYPE PageContents [<!ENTITY e \"Aprovar\">]>");
         bytes.replace(">Aprovar<", ">&e;<");
       },
       QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: ") + kPage},
      {"attribute lists in a parameter entity of a master", TwoFunctions(), QStringLiteral("visio/masters/master1.xml"),
       [](QByteArray &bytes) {
         bytes.insert(bytes.indexOf("<MasterContents"),
                      "<!DOCTYPE MasterContents [<!ENTITY % a \"<!ATTLIST Cell a CDATA 'v'>\"> %a;]>");
       },
       QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: "
                      "visio/masters/master1.xml")},
      {"a text changed under the page's old checksum", TwoFunctions(), kPage, nullptr,
       QStringLiteral("A parte está danificada: ") + kPage},
      {"a reference in the page's encoding name, UTF-16LE levels after it", TwoFunctions(), kPage, misdeclared(0),
       grammar + kPage},
      {"the page's encoding UTF-8 then UTF-16LE", TwoFunctions(), kPage, misdeclared(1), grammar + kPage},
      {"a reference in the page's encoding name, EBCDIC levels after it", TwoFunctions(), kPage, misdeclared(2),
       grammar + kPage},
      {"the page's encoding UTF-8 then UTF-7", TwoFunctions(), kPage, misdeclared(3), grammar + kPage},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.part.isEmpty()) {
      chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("caso.vsdx"), c.drawing);
    } else if (c.change) {
      chosen = WithPart(c.drawing, c.part, c.change);
    } else {
      QByteArray original;
      chosen = WithPart(c.drawing, c.part, [&](QByteArray &bytes) {
        original = bytes;
        bytes.replace("Aprovar", "Reprovar");
        bytes.replace("Pagar", "Pagou");
      });
      ASSERT_TRUE(xlsxfixture::GiveStaleChecksum(chosen, c.part, original));
    }
    TfrmModel *w = Open();
    ASSERT_TRUE(w);
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(dlg->ReadDiagram(true));
    EXPECT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog().value(0).text.split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral(" IMPORTAR MODELO DO MS-VISIO "), QStringLiteral(" "),
                           QStringLiteral(" O desenho não pôde ser lido: ") + c.reason, QStringLiteral(" "),
                           QStringLiteral(" ") + chosen}))
        << zorvtest::MessageLog().value(0).text.toStdString();
    zorvtest::MessageLog().clear();
    dlg->actExecuteExecute();
    EXPECT_TRUE(w->Objects().empty());
    EXPECT_EQ(ModelRows(), 0);
  }
}

// Comments, processing instructions and CDATA sections holding more '='
// than a tag may hold attributes, with '>' and quotes, in the page, the
// document, a master and the relationships, and elements as deep as a
// page may nest them: the drawing is imported as it is without them.
TEST_P(VisioImportBounds, MarkupInCommentsInstructionsAndCdataIsReadAsTheRest)
{
  chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("simples.vsdx"), TwoFunctions());
  TfrmModel *plain = Import();
  ASSERT_TRUE(plain);
  const QStringList shown = Shown(*plain);
  ASSERT_EQ(shown, (QStringList{"Aprovar", "Pagar", "Aprovar -> Pagar"}));

  const QByteArray equals = QByteArray("a=\"b\" ").repeated(300) + "> ' \" =";
  const QByteArray markup = "<!-- " + equals + " --><?outra " + equals + " ?>";
  // Below the page's root and shape list, as deep as the reader takes.
  const QByteArray extra = "<Extra><![CDATA[" + equals + " <x> ]]></Extra>" +
                           hostilexml::PrefixedLevels(kVsdxReadMaxXmlDepth - 2);
  chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("comentarios.vsdx"), TwoFunctions(QString::fromLatin1(extra)));
  xlsxfixture::Parts parts = xlsxfixture::ReadZip(chosen);
  for (auto &[name, bytes] : parts)
    if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) {
      bytes.insert(bytes.indexOf("?>") + 2, markup);
      bytes.insert(bytes.lastIndexOf("</"), markup);
    }
  ASSERT_TRUE(xlsxfixture::WriteZip(chosen, parts));
  TfrmModel *w = Import();
  ASSERT_TRUE(w);
  EXPECT_EQ(Shown(*w), shown);
}

INSTANTIATE_TEST_SUITE_P(Backends, VisioImportBounds,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
