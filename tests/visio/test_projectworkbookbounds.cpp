// Workbooks within every byte bound whose markup would hold the reader
// (elements nested level in level, one tag of thousands of attributes,
// namespace declarations in force past what a part holds, any document
// type, a declaration naming UTF-16 in ASCII so that the reader reads on
// from where no scan looked), and parts changed
// after they were written, through the import dialog: refused with the
// reason as the box's last line and nothing written. Valid parts whose
// comments, instructions and CDATA sections hold what a tag may not are
// read and imported.
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>

#include "formzorvimporterexcel.h"
#include "hostilexml.h"
#include "projectworkbookfixture.h"
#include "workbookxlsx.h"

using namespace projectbook;
using repotest::Backend;

namespace {

class ProjectWorkbookBounds : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookbounds"); }

  // The project "Projeto Limites", its group and model, and the objects
  // "Objeto um A" and "Objeto dois" of the models sheet, their names
  // shared strings; the last string is cited by no cell, so the reader
  // stops before it.
  static xlsxfixture::Parts Parts(const QByteArray &styles = QByteArray())
  {
    const QByteArray project =
        projectbook::kProjectSheetHeadings +
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c><c r=\"C3\" t=\"s\"><v>1</v></c></row><row r=\"4\">"
        "<c r=\"D4\" t=\"s\"><v>2</v></c><c r=\"E4\" t=\"inlineStr\"><is><t>040</t></is></c></row>";
    const QByteArray models =
        projectbook::kModelsSheetHeadings +
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c></row><row r=\"4\"><c r=\"C4\" t=\"s\"><v>3</v></c>"
        "<c r=\"H4\" t=\"inlineStr\"><is><t>020</t></is></c></row><row r=\"5\"><c r=\"C5\" t=\"s\"><v>4</v>"
        "</c><c r=\"H5\" t=\"inlineStr\"><is><t>020</t></is></c></row>";
    return xlsxfixture::Workbook({{"Projeto", project}, {"Modelos", models}},
                                 "<si><t>Projeto Limites</t></si><si><t>Grupo</t></si><si><t>Modelo</t></si>"
                                 "<si><t>Objeto um A</t></si><si><t>Objeto dois</t></si><si><t>Sem uso</t></si>",
                                 styles);
  }
  static QByteArray &PartOf(xlsxfixture::Parts &parts, const QString &name)
  {
    for (auto &[n, bytes] : parts)
      if (n == name)
        return bytes;
    static QByteArray none;
    ADD_FAILURE() << "no part " << name.toStdString();
    return none;
  }
  // The bytes put before the first `before` of the part.
  static void Insert(xlsxfixture::Parts &parts, const QString &name, const QByteArray &before, const QByteArray &add)
  {
    QByteArray &bytes = PartOf(parts, name);
    const qsizetype at = bytes.indexOf(before);
    ASSERT_GE(at, 0) << name.toStdString();
    bytes.insert(at, add);
  }
  QString Write(const QString &name, const xlsxfixture::Parts &parts)
  {
    const QString path = dir + u'/' + name;
    EXPECT_TRUE(xlsxfixture::WriteZip(path, parts));
    return path;
  }
  // Every occurrence stored: project, group, model and object (the line
  // break the import puts into a long name read as a blank).
  QStringList Imported()
  {
    return Rows("SELECT D.Name, G.Name, M.Name, O.Name FROM dbObjectOcc C JOIN dbObject O ON O.ObjectID = C.ObjectID"
                " JOIN dbModel M ON M.ModelID = C.ModelID JOIN dbGroup G ON G.GroupID = M.GroupID"
                " JOIN dbDatabase D ON D.DatabaseID = G.DatabaseID ORDER BY O.Name")
        .replaceInStrings(QStringLiteral("\r\n"), QStringLiteral(" "));
  }
};

const QString kSheet = QStringLiteral("xl/worksheets/s2.xml");
const QString kStrings = QStringLiteral("xl/sharedStrings.xml");

TEST_P(ProjectWorkbookBounds, DeepOrWideMarkupAndChangedPartsAreRefusedBeforeAnythingIsWritten)
{
  // A document type's attribute list of that many definitions.
  const auto attributeList = [](int definitions) -> QByteArray {
    QByteArray s = "<!DOCTYPE workbook [<!ATTLIST workbook";
    for (int i = 0; i < definitions; ++i)
      s += " a" + QByteArray::number(i) + " CDATA \"1\"";
    return s + ">]>";
  };
  // The part as the XML reader reads it after an ASCII declaration naming
  // UTF-16, with `add` before its last end tag.
  const auto declaredUtf16 = [](const QString &name, const QByteArray &add) {
    return [=](xlsxfixture::Parts &p) {
      QByteArray &bytes = PartOf(p, name);
      bytes.insert(bytes.lastIndexOf("</"), add);
      bytes = hostilexml::DeclaredUtf16(QString::fromUtf8(bytes));
    };
  };
  const QString doctype = QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: ");
  // The part behind a declaration the reader would read otherwise, 3,000
  // prefixed levels after it in the encoding it would take.
  const QString grammar = QStringLiteral(
      "A parte tem uma declaração XML fora da sua forma (versão, codificação e standalone, nessa ordem, cada um uma "
      "vez e sem referências): ");
  const auto misdeclared = [](const QString &part, int which) {
    return [=](xlsxfixture::Parts &p) {
      QByteArray &bytes = PartOf(p, part);
      bytes.insert(bytes.lastIndexOf("</"), hostilexml::PrefixedLevels(3000));
      bytes = hostilexml::MisdeclaredVariants(QString::fromUtf8(bytes))[size_t(which)].bytes;
    };
  };
  const QByteArray styles = "<fonts><font><name val=\"Arial\"/></font></fonts>";
  const struct {
    const char *what;
    std::function<void(xlsxfixture::Parts &)> change;  // null: a part changed under its old checksum
    QString reason;
    QString part;
    QByteArray from, to;
  } cases[] = {
      {"256,000 levels after the models sheet's data, each declaring a prefix",
       [](auto &p) { Insert(p, kSheet, "</worksheet>", hostilexml::PrefixedLevels(256'000)); },
       QStringLiteral("A parte tem elementos aninhados em mais de 64 níveis: xl/worksheets/s2.xml")},
      {"4 million plain levels after the models sheet's data",
       [](auto &p) { Insert(p, kSheet, "</worksheet>", hostilexml::PlainLevels(4'000'000)); },
       QStringLiteral("A parte tem elementos aninhados em mais de 64 níveis: xl/worksheets/s2.xml")},
      {"levels inside a cited string",
       [](auto &p) { Insert(p, kStrings, "</si><si><t>Objeto dois", hostilexml::PrefixedLevels(100'000)); },
       QStringLiteral("A parte tem elementos aninhados em mais de 64 níveis: xl/sharedStrings.xml")},
      {"levels in the workbook part",
       [](auto &p) { Insert(p, QStringLiteral("xl/workbook.xml"), "<sheets>", hostilexml::PlainLevels(100'000)); },
       QStringLiteral("A parte tem elementos aninhados em mais de 64 níveis: xl/workbook.xml")},
      {"levels in the styles",
       [](auto &p) { Insert(p, QStringLiteral("xl/styles.xml"), "<fonts>", hostilexml::PrefixedLevels(100'000)); },
       QStringLiteral("A parte tem elementos aninhados em mais de 64 níveis: xl/styles.xml")},
      {"levels in the workbook's relationships",
       [](auto &p) {
         Insert(p, QStringLiteral("xl/_rels/workbook.xml.rels"), "<Relationship ", hostilexml::PlainLevels(10));
       },
       QStringLiteral("A parte tem elementos aninhados em mais de 8 níveis: xl/_rels/workbook.xml.rels")},
      {"a tag of 100,000 attributes in the shared strings",
       [](auto &p) { Insert(p, kStrings, "<si><t>Objeto dois", hostilexml::Attributes(100'000)); },
       QStringLiteral("A parte tem uma marcação com atributos demais: xl/sharedStrings.xml")},
      {"40,000 attribute defaults of a document type",
       [&](auto &p) { Insert(p, QStringLiteral("xl/workbook.xml"), "<workbook", attributeList(40'000)); },
       doctype + QStringLiteral("xl/workbook.xml")},
      {"the models sheet declared UTF-16 in ASCII, 101 levels in it read from twice the declaration on",
       declaredUtf16(kSheet, hostilexml::PlainLevels(101)),
       QStringLiteral("A parte declara a codificação \"UTF-16\", que não é a dos seus bytes: xl/worksheets/s2.xml")},
      {"a reference in the models sheet's encoding name, UTF-16LE levels after it", misdeclared(kSheet, 0),
       grammar + kSheet},
      {"the models sheet's encoding UTF-8 then UTF-16LE", misdeclared(kSheet, 1), grammar + kSheet},
      {"a reference in the shared strings' encoding name, EBCDIC levels after it", misdeclared(kStrings, 2),
       grammar + kStrings},
      {"the shared strings' encoding UTF-8 then UTF-7", misdeclared(kStrings, 3), grammar + kStrings},
      {"the shared strings declared UTF-16 in ASCII",
       declaredUtf16(kStrings, QByteArray()),
       QStringLiteral("A parte declara a codificação \"UTF-16\", que não é a dos seus bytes: xl/sharedStrings.xml")},
      {"257 namespace declarations in force in the models sheet",
       [](auto &p) { Insert(p, kSheet, "</worksheet>", hostilexml::NamespaceLevels(1, 254, "<e xmlns:m=\"urn:m\"/>")); },
       QStringLiteral("A parte tem mais de 256 declarações de espaço de nomes em vigor num elemento: "
                      "xl/worksheets/s2.xml")},
      {"an internal entity cited in the shared strings",
       [](auto &p) {
         Insert(p, kStrings, "<sst", "<!DOCTYPE sst [<!ENTITY e \"Objeto dois\">]>");
         PartOf(p, kStrings).replace("<t>Objeto dois</t>", "<t>&e;</t>");
       },
       doctype + kStrings},
      {"attribute lists in a parameter entity of the styles",
       [](auto &p) {
         Insert(p, QStringLiteral("xl/styles.xml"), "<styleSheet",
                "<!DOCTYPE styleSheet [<!ENTITY % a \"<!ATTLIST font a CDATA 'v'>\"> %a;]>");
       },
       doctype + QStringLiteral("xl/styles.xml")},
      // A shared text changed under its old checksum: "Objeto um A" stored as "Objeto um X".
      {"a cited string changed under the part's old checksum", nullptr,
       QStringLiteral("A parte está danificada: xl/sharedStrings.xml"), kStrings, "Objeto um A", "Objeto um X"},
      {"a type changed under the models sheet's old checksum", nullptr,
       QStringLiteral("A parte está danificada: xl/worksheets/s2.xml"), kSheet, "<t>020</t>", "<t>021</t>"},
      {"a sheet renamed under the workbook part's old checksum", nullptr,
       QStringLiteral("A parte está danificada: xl/workbook.xml"), QStringLiteral("xl/workbook.xml"), "Modelos",
       "Modelas"},
      {"a font changed under the styles' old checksum", nullptr,
       QStringLiteral("A parte está danificada: xl/styles.xml"), QStringLiteral("xl/styles.xml"), "Arial", "Times"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    xlsxfixture::Parts parts = Parts(styles);
    QString path;
    if (c.change) {
      c.change(parts);
      path = Write(QStringLiteral("limites.xlsx"), parts);
    } else {
      const QByteArray original = PartOf(parts, c.part);
      PartOf(parts, c.part).replace(c.from, c.to);
      path = Write(QStringLiteral("limites.xlsx"), parts);
      ASSERT_TRUE(xlsxfixture::GiveStaleChecksum(path, c.part, original));
    }
    parts.clear();
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    zorvtest::MessageLog().clear();
    form.ReadFile(path);
    EXPECT_EQ(zorvtest::MessageLog().size(), 1);
    const QStringList lines = zorvtest::MessageLog().value(0).text.split("\r\n");
    EXPECT_EQ(lines.value(0), "ERRO AO TENTAR ABRIR ARQUIVO MS-EXCEL");
    EXPECT_EQ(lines.value(2), path);
    EXPECT_EQ(lines.value(3), c.reason);
    EXPECT_EQ(lines.size(), 4);
    EXPECT_EQ(form.pnlWorksheet1_Result->text(), "Reprovada");
    EXPECT_FALSE(form.ImportEnabled());
    zorvtest::MessageLog().clear();
    zorvtest::SendKey(form, Qt::Key_F2);
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
    EXPECT_EQ(AllRows(), 0);
  }
}

// Shared texts after the last one the two sheets cite that inflate past
// the 32 MiB the import reads of a part, as a workbook with a third sheet
// of many texts holds them: they are decompressed unread to check the
// part's checksum, and the workbook is read and imported with exactly the
// texts cited. A late text changed under the old checksum is refused, and
// so are texts past what any part of a workbook may inflate to.
TEST_P(ProjectWorkbookBounds, TextsAfterTheLastOneCitedAreCheckedUnreadWithinTheWorkbooksBound)
{
  constexpr qint64 mib = 1024 * 1024;
  // Repeated, one text compresses to almost nothing.
  const QByteArray unread = "<si><t>Texto da planilha de dados</t></si>";
  const QByteArray last = "<si><t>Ultimo texto A</t></si></sst>";
  const struct {
    const char *what;
    qint64 bytes;  // of texts between the ones cited and the last
    bool stale;    // the last stored as "Ultimo texto X" under the old checksum
    QString reason;  // the box's last line; empty: read and imported
  } cases[] = {
      {"40 MiB of texts after the last one cited", 40 * mib, false, QString()},
      {"the last of them changed under the part's old checksum", 40 * mib, true,
       QStringLiteral("A parte está danificada: xl/sharedStrings.xml")},
      {"texts past what a part of a workbook may inflate to", kXlsxMaxPartBytes, false,
       QStringLiteral("A parte é grande demais: xl/sharedStrings.xml")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    xlsxfixture::Parts parts = Parts();
    const QByteArray strings = PartOf(parts, kStrings);
    parts.removeIf([](const auto &p) { return p.first == kStrings; });
    xlsxfixture::RepeatedPart texts{kStrings, strings.left(strings.indexOf("</sst>")), unread, last,
                                    c.bytes / unread.size() + 1};
    const quint32 crc = xlsxfixture::ChecksumOf(texts);
    if (c.stale)
      texts.tail.replace("texto A", "texto X");
    const QString path = dir + QStringLiteral("/textos.xlsx");
    ASSERT_TRUE(xlsxfixture::WriteZip(path, parts, texts));
    if (c.stale) {
      ASSERT_TRUE(xlsxfixture::GiveStaleChecksum(path, kStrings, crc));
    }
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    zorvtest::MessageLog().clear();
    form.ReadFile(path);
    if (c.reason.isEmpty()) {
      EXPECT_TRUE(form.ImportEnabled()) << zorvtest::MessageLog().value(0).text.toStdString();
      if (!form.ImportEnabled())
        continue;
      EXPECT_EQ(form.pnlWorksheet1_Result->text(), "Aprovada");
      EXPECT_EQ(form.pnlWorksheet2_Result->text(), "Aprovada");
      zorvtest::SendKey(form, Qt::Key_F2);
      ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
      EXPECT_EQ(zorvtest::MessageLog().back().text, QString::fromUtf8("Importação de projeto completada com sucesso"));
      EXPECT_EQ(Imported().join(u'\n').toStdString(),
                "Projeto Limites|Grupo|Modelo|Objeto dois\nProjeto Limites|Grupo|Modelo|Objeto um A");
      for (const char *t : {"dbObjectOcc", "dbObject", "dbModel", "dbGroup", "dbDatabase", "dbUserDatabase"})
        SqlExecute(query, QStringLiteral("DELETE FROM ") + QLatin1String(t));
      continue;
    }
    EXPECT_EQ(zorvtest::MessageLog().size(), 1);
    const QStringList lines = zorvtest::MessageLog().value(0).text.split("\r\n");
    EXPECT_EQ(lines.value(0), "ERRO AO TENTAR ABRIR ARQUIVO MS-EXCEL");
    EXPECT_EQ(lines.value(2), path);
    EXPECT_EQ(lines.value(3).toStdString(), c.reason.toStdString());
    EXPECT_EQ(form.pnlWorksheet1_Result->text(), "Reprovada");
    EXPECT_FALSE(form.ImportEnabled());
    zorvtest::MessageLog().clear();
    zorvtest::SendKey(form, Qt::Key_F2);
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
    EXPECT_EQ(AllRows(), 0);
  }
}

// Comments, processing instructions and CDATA sections holding more '='
// than a tag may hold attributes, with '>' and quotes, in every part the
// import reads, and elements as deep as a sheet may nest them: the
// workbook is read and imported as it would be without them.
TEST_P(ProjectWorkbookBounds, MarkupInCommentsInstructionsAndCdataIsReadAsTheRest)
{
  const QByteArray equals = QByteArray("a=\"b\" ").repeated(300) + "> ' \" =";
  const QByteArray comment = "<!-- " + equals + " -->";
  const QByteArray instruction = "<?outra " + equals + " ?>";
  const QByteArray cdata = "<![CDATA[" + equals + " <x> ]]>";
  xlsxfixture::Parts parts = Parts();
  for (const QString &name : {QStringLiteral("xl/worksheets/s1.xml"), kSheet, kStrings, QStringLiteral("xl/workbook.xml"),
                              QStringLiteral("_rels/.rels"), QStringLiteral("xl/_rels/workbook.xml.rels")}) {
    QByteArray &bytes = PartOf(parts, name);
    bytes.insert(bytes.indexOf("?>") + 2, comment + instruction);
    bytes.insert(bytes.lastIndexOf("</"), comment + instruction);
  }
  // A cell's text in a CDATA section, right of the columns read, and one
  // in a string no cell cites.
  Insert(parts, kSheet, "</row></sheetData>", "<c r=\"L5\" t=\"inlineStr\"><is><t>" + cdata + "</t></is></c>");
  Insert(parts, kStrings, "</sst>", "<si><t>" + cdata + "</t></si>");
  // Below the sheet's root, elements as deep as a sheet may nest them.
  Insert(parts, kSheet, "</worksheet>",
         "<extLst>" + hostilexml::PrefixedLevels(kXlsxMaxXmlDepth - 2) + hostilexml::PlainLevels(kXlsxMaxXmlDepth - 2) +
             "</extLst>");
  const QString path = Write(QStringLiteral("comentarios.xlsx"), parts);
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  zorvtest::MessageLog().clear();
  form.ReadFile(path);
  ASSERT_TRUE(form.ImportEnabled()) << zorvtest::MessageLog().value(0).text.toStdString();
  zorvtest::SendKey(form, Qt::Key_F2);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().back().text, QString::fromUtf8("Importação de projeto completada com sucesso"));
  EXPECT_EQ(Imported().join(u'\n').toStdString(),
            "Projeto Limites|Grupo|Modelo|Objeto dois\nProjeto Limites|Grupo|Modelo|Objeto um A");
}

// Small hostile files (levels declaring prefixes, a tag of many attributes,
// a string changed under the old checksum, a sheet whose declaration names
// UTF-16 in ASCII, namespaces in force past the bound, a document type)
// and the file of comments,
// truncated, bytes flipped, spans repeated and dropped, through the read
// and the import: no crash, no hang, no row after a failed read.
TEST_P(ProjectWorkbookBounds, MutatedHostileWorkbooksNeverWriteAfterAFailedRead)
{
  xlsxfixture::Parts levels = Parts(), wide = Parts(), marked = Parts(), changed = Parts(), lying = Parts(),
                     namespaces = Parts(), doctype = Parts();
  Insert(levels, kSheet, "</worksheet>", hostilexml::PrefixedLevels(2000));
  Insert(wide, kStrings, "<si><t>Objeto dois", hostilexml::Attributes(2000));
  Insert(lying, kSheet, "</worksheet>", hostilexml::PlainLevels(2000));
  PartOf(lying, kSheet) = hostilexml::DeclaredUtf16(QString::fromUtf8(PartOf(lying, kSheet)));
  Insert(namespaces, kSheet, "</worksheet>", hostilexml::NamespaceWalks(4, 20'000));
  Insert(doctype, kStrings, "<sst", "<!DOCTYPE sst [<!ENTITY e \"" + QByteArray("<b/>").repeated(100) + "\">]>");
  PartOf(doctype, kStrings).replace("<t>Objeto dois</t>", QByteArray("<t>" + QByteArray("&e;").repeated(100) + "</t>"));
  Insert(marked, kStrings, "</sst>", "<!-- " + QByteArray("a=").repeated(300) + " --><?p a=b?>");
  const QByteArray original = PartOf(changed, kStrings);
  PartOf(changed, kStrings).replace("Objeto um A", "Objeto um X");
  QList<QByteArray> sources;
  for (const auto &[name, parts] : {std::pair{"levels", levels}, std::pair{"wide", wide}, std::pair{"marked", marked},
                                    std::pair{"changed", changed}, std::pair{"lying", lying},
                                    std::pair{"namespaces", namespaces}, std::pair{"doctype", doctype}}) {
    const QString path = Write(QString::fromLatin1(name) + QStringLiteral(".xlsx"), parts);
    if (parts == changed)
      ASSERT_TRUE(xlsxfixture::GiveStaleChecksum(path, kStrings, original));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    sources << f.readAll();
  }
  const QString path = dir + QStringLiteral("/mutante.xlsx");
  const auto run = [&](const QByteArray &bytes, const std::string &what) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    zorvtest::MessageLog().clear();
    if (!importer->ReadWorkbook(path)) {
      EXPECT_FALSE(importer->Import(false, false)) << what;
      EXPECT_EQ(AllRows(), 0) << what;
      return;
    }
    importer->Import(false, false);
    for (const char *t : {"dbObjectOcc", "dbObject", "dbModel", "dbGroup", "dbDatabase", "dbUserDatabase"})
      SqlExecute(query, QStringLiteral("DELETE FROM ") + QLatin1String(t));
  };
  QRandomGenerator random(127);
  for (const QByteArray &bytes : sources) {
    const int n = int(bytes.size());
    for (int i = 1; i <= 12; ++i) {
      run(bytes.left(n * i / 13), "cut");
      QByteArray flipped = bytes;
      for (int k = 0; k < 3; ++k)
        flipped[random.bounded(n)] ^= char(1 << random.bounded(8));
      run(flipped, "flip");
      const int from = random.bounded(n), length = 1 + random.bounded(qMin(400, n - from));
      run(QByteArray(bytes).insert(from, bytes.mid(from, length)), "repeat");
      run(QByteArray(bytes).remove(from, length), "drop");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookBounds, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
