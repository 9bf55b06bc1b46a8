// Workbooks whose shared texts are UTF-16, in either byte order, with and
// without a byte-order mark, a character of four bytes standing across the
// end of the 8,192 bytes the XML reader asks for at a time, in an object's
// name or in the model's name its block header cites: imported with every
// text exactly, through the import dialog. A sheet behind two byte-order
// marks is refused with the reason and nothing is written.
#include <QLabel>
#include <QStringEncoder>

#include "encodedxml.h"
#include "formzorvimporterexcel.h"
#include "hostilexml.h"
#include "projectworkbookfixture.h"

using namespace projectbook;
using repotest::Backend;

namespace {

const QString kStringsPart = QStringLiteral("xl/sharedStrings.xml");
const QString kSheetPart = QStringLiteral("xl/worksheets/s2.xml");

class WorkbookEncodings : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookencodings"); }

  // The project "Projeto Limites", its group and model, and the objects
  // of the models sheet, their names shared strings: `model` is the
  // model's name, `object` the second object's.
  static xlsxfixture::Parts Parts(const QString &model, const QString &object)
  {
    const QByteArray project =
        kProjectSheetHeadings +
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c><c r=\"C3\" t=\"s\"><v>1</v></c></row><row r=\"4\">"
        "<c r=\"D4\" t=\"s\"><v>2</v></c><c r=\"E4\" t=\"inlineStr\"><is><t>040</t></is></c></row>";
    const QByteArray models =
        kModelsSheetHeadings +
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c></row><row r=\"4\"><c r=\"C4\" t=\"s\"><v>3</v></c>"
        "<c r=\"H4\" t=\"inlineStr\"><is><t>020</t></is></c></row><row r=\"5\"><c r=\"C5\" t=\"s\"><v>4</v>"
        "</c><c r=\"H5\" t=\"inlineStr\"><is><t>020</t></is></c></row>";
    return xlsxfixture::Workbook({{"Projeto", project}, {"Modelos", models}},
                                 "<si><t>Projeto Limites</t></si><si><t>Grupo</t></si><si><t>" + model.toUtf8() +
                                     "</t></si><si><t>Objeto um A</t></si><si><t>" + object.toUtf8() +
                                     "</t></si><si><t>Sem uso</t></si>");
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
  // Every occurrence stored: project, group, model and object.
  QStringList Imported()
  {
    return Rows("SELECT D.Name, G.Name, M.Name, O.Name FROM dbObjectOcc C JOIN dbObject O ON O.ObjectID = C.ObjectID"
                " JOIN dbModel M ON M.ModelID = C.ModelID JOIN dbGroup G ON G.GroupID = M.GroupID"
                " JOIN dbDatabase D ON D.DatabaseID = G.DatabaseID ORDER BY O.Name")
        .replaceInStrings(QStringLiteral("\r\n"), QStringLiteral(" "));
  }
  void DeleteAll()
  {
    for (const char *t : {"dbObjectOcc", "dbObject", "dbModel", "dbGroup", "dbDatabase", "dbUserDatabase"})
      SqlExecute(query, QStringLiteral("DELETE FROM ") + QLatin1String(t));
  }

  // Every box logged, whatever answerer a test before left in place.
  zorvtest::ScopedMsgAnswers answers{[](const MsgRequest &r) { return r.kind == MsgKind::YesNo ? 1 : 0; }};
};

// The shared texts in UTF-16, declared so, a comment before them padded so
// that `text` starts `at` bytes into the part.
QByteArray Utf16At(const QByteArray &utf8, QStringConverter::Encoding order, bool mark, const QString &text, qsizetype at)
{
  QString part = QString::fromUtf8(utf8).replace(QLatin1String("<?xml version=\"1.0\"?>"),
                                                 QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
  const auto encode = [&](const QString &t) {
    QStringEncoder e(order, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return QByteArray(e(t));
  };
  const qsizetype sst = part.indexOf(QLatin1String("<si>"));
  part.insert(sst, QStringLiteral("<!---->"));
  const qsizetype from = encode(part.left(part.indexOf(text))).size();
  part.insert(sst + 4, QString(int((at - from) / 2), u' '));
  const QByteArray bytes = encode(part);
  EXPECT_EQ(encode(part.left(part.indexOf(text))).size(), at);
  return bytes;
}

TEST_P(WorkbookEncodings, SharedTextsInUtf16AreReadExactlyWhereverACharacterMeetsTheEndOfAPiece)
{
  const QString seam = QStringLiteral("Seam 😀");
  const QString model = QStringLiteral("Modelo 😀");
  for (const encodedxml::WideForm &f : encodedxml::kUtf16Forms) {
    for (const bool inModel : {false, true}) {
      SCOPED_TRACE(std::string(f.what) + (inModel ? ", the model's name" : ", an object's name"));
      xlsxfixture::Parts parts = inModel ? Parts(model, QStringLiteral("Objeto dois")) : Parts(QStringLiteral("Modelo"), seam);
      QByteArray &strings = PartOf(parts, kStringsPart);
      // The emoji at bytes 8,190 to 8,193: its halves either side of 8,192.
      const QString &text = inModel ? model : seam;
      strings = Utf16At(strings, f.order, f.mark, text, 8190 - 2 * (text.size() - 2));
      const QString path = dir + QStringLiteral("/textos.xlsx");
      ASSERT_TRUE(xlsxfixture::WriteZip(path, parts));
      TfrmZorvImporterExcel form(*host, *host, *host);
      zorvtest::ShowForTest(form);
      zorvtest::MessageLog().clear();
      form.ReadFile(path);
      ASSERT_TRUE(form.ImportEnabled()) << zorvtest::MessageLog().value(0).text.toStdString();
      zorvtest::SendKey(form, Qt::Key_F2);
      ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
      EXPECT_EQ(zorvtest::MessageLog().back().text.toStdString(), "Importação de projeto completada com sucesso");
      EXPECT_EQ(Imported().join(u'\n').toStdString(),
                inModel ? "Projeto Limites|Grupo|Modelo 😀|Objeto dois\nProjeto Limites|Grupo|Modelo 😀|Objeto um A"
                        : "Projeto Limites|Grupo|Modelo|Objeto um A\nProjeto Limites|Grupo|Modelo|Seam 😀");
      DeleteAll();
    }
  }
}

// A sheet behind two byte-order marks, the second U+FEFF as its first
// character, a declaration naming UTF-16LE and a comment opened before
// 1,000 prefixed levels the reader would read: refused with the reason,
// nothing written.
TEST_P(WorkbookEncodings, ASheetBehindTwoByteOrderMarksIsRefusedAndNothingIsWritten)
{
  xlsxfixture::Parts parts = Parts(QStringLiteral("Modelo"), QStringLiteral("Objeto dois"));
  QByteArray &sheet = PartOf(parts, kSheetPart);
  sheet.insert(sheet.lastIndexOf("</"), hostilexml::PrefixedLevels(1000));
  sheet = encodedxml::DoubleMarked(hostilexml::WithoutDeclaration(QString::fromUtf8(sheet)).toUtf8());
  const QString path = dir + QStringLiteral("/marcas.xlsx");
  ASSERT_TRUE(xlsxfixture::WriteZip(path, parts));
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  zorvtest::MessageLog().clear();
  form.ReadFile(path);
  EXPECT_EQ(zorvtest::MessageLog().size(), 1);
  const QStringList lines = zorvtest::MessageLog().value(0).text.split("\r\n");
  EXPECT_EQ(lines.value(0), "ERRO AO TENTAR ABRIR ARQUIVO MS-EXCEL");
  EXPECT_EQ(lines.value(3), QStringLiteral("A parte tem texto antes da primeira marcação: ") + kSheetPart);
  EXPECT_FALSE(form.ImportEnabled());
  zorvtest::MessageLog().clear();
  zorvtest::SendKey(form, Qt::Key_F2);
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(AllRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkbookEncodings, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
