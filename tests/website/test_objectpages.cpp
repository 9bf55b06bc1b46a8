// Object pages of a published site: properties, occurrences, relationships,
// the link check of their links and the link report.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QUrl>
#include <QDirIterator>
#include <QSaveFile>

#include <filesystem>

#include <sys/stat.h>

#include "formexportwebsite.h"
#include "linkopener.h"

#include "kclassmethodology.h"
#include "kclasswebsite_objectpages.h"
#include "kdbmidas_functions_lookups.h"
#include "programlocale.h"
#include "testsupport.h"
#include "websitemodelfixture.h"
#include "websiteobjects.h"
#include "hostiletexts.h"
#include "linkedfiles.h"
#include "textcodec1252.h"
#include "webescape.h"
#include "kzorv_functions.h"
#include "zodov_functions_text.h"

// Fixtures name only the fields a case needs; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using webtest::NewId;
using webtest::ReadAll;
using webtest::ObjectSpec;
using webtest::OccSpec;
using webtest::TreeState;

using zorvtext::U;

// The model fixture with connectors, the program locale set, and a run that
// records its progress and the link label.
class ObjectPagesSite : public webtest::WebsiteModels {
 protected:
  void SetUp() override
  {
    WebsiteModels::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    links = zorvtest::MakeTempDir("links") + "/Link";
    ASSERT_TRUE(QDir().mkpath(links + "/Link"));
    WebsiteSetLinkFolder(links);
  }
  void TearDown() override
  {
    WebsiteSetLinkFolder(QString());
    WebsiteModels::TearDown();
  }
  QString Row(const QList<std::pair<QString, QVariant>> &cols, QString id = QString())
  {
    if (id.isEmpty())
      id = NewId("O");
    QList<std::pair<QString, QVariant>> all{{"ObjectID", id}, {"GroupID", A}, {"FlagOpen", 0}};
    all.append(cols);
    EXPECT_EQ(Insert("dbObject", all), 1);
    return id;
  }
  int ConnectorType()
  {
    kAdoQuery q(repo.query.Connection());
    EXPECT_TRUE(SqlOpenQuery(q, "SELECT ConnectorType FROM dbConnectorType ORDER BY ConnectorType"));
    return q.Eof() ? 0 : q.Field(0).toInt();
  }
  void Connect(const QString &from, const QString &to, const QStringList &models)
  {
    const QString id = NewId("C");
    EXPECT_EQ(Insert("dbConnector", {{"ConnectorID", id},
                                     {"GroupID", A},
                                     {"ConnectorType", ConnectorType()},
                                     {"ObjectIDOrigin", from},
                                     {"ObjectIDDestiny", to},
                                     {"FlagOpen", 0}}),
              1);
    for (const QString &m : models)
      EXPECT_EQ(Insert("dbConnectorOcc", {{"ConnectorOccID", NewId("D")}, {"ConnectorID", id}, {"ModelID", m},
                                          {"ObjectOccIDOrigin", "x"}, {"ObjectOccIDDestiny", "y"},
                                          {"QuantPoints", 2}, {"DockOrigin", 0}, {"DockDestiny", 0}, {"BreakX", 0},
                                          {"BreakY", 0}, {"Point1X", 0}, {"Point1Y", 0}, {"Point2X", 9},
                                          {"Point2Y", 9}, {"FlagOpen", 0}}),
                1);
  }
  QString Lookup(const QString &sql, const QVariantList &values = {})
  {
    kAdoQuery q(repo.query.Connection());
    EXPECT_TRUE(SqlOpenQuery(q, sql, values));
    return q.Eof() ? QString() : q.Field(0).toString();
  }
  bool Publish(kWebsiteOptions o, bool occurrences = true, bool relations = true)
  {
    o.ObjectProperties = true;
    o.ObjectOccurrences = occurrences;
    o.ObjectRelations = relations;
    progress.clear();
    kWebsiteCallbacks cb;
    cb.Progress = [this](const QString &m, int p) { progress.append({m, p}); };
    cb.LinkLabel = [this](const QString &t, const QColor &c) { label = t, colour = c; };
    return site->Publish(o, cb);
  }
  QString Page(const QString &objectId) const { return Data(Pid(objectId) + ".HTML"); }
  // The rows of one table of a page (from its class to its end).
  static QString Table(const QString &page, const QString &cls)
  {
    const qsizetype b = page.indexOf("<table class=\"" + cls + "\">");
    if (b < 0)
      return QString();
    return page.mid(b, page.indexOf("</table>", b) - b);
  }
  QList<std::pair<QString, int>> progress;
  QString label, links;
  QColor colour;
};

TEST(ObjectPageTexts, StatusMarkers)
{
  using OP = kClassWebsite::ObjectPages;
  EXPECT_EQ(OP::GetStatusMarkerName(0), QString::fromUtf8("Não especificado"));
  EXPECT_EQ(OP::GetStatusMarkerName(1), QString::fromUtf8("Círculo azul"));
  EXPECT_EQ(OP::GetStatusMarkerName(12), QString::fromUtf8("Bandeira cinza"));
  EXPECT_EQ(OP::GetStatusMarkerName(18), QString::fromUtf8("Triângulo cinza"));
  EXPECT_EQ(OP::GetStatusMarkerName(19), QString::fromUtf8("Status inválido"));
  EXPECT_EQ(OP::GetStatusMarkerName(-1), QString::fromUtf8("Status inválido"));
  int n = 0;
  const OP::PropertyRow *rows = OP::PropertyRows(n);
  ASSERT_EQ(n, 51);
  EXPECT_STREQ(rows[0].column, "Name");
  EXPECT_EQ(rows[22].column, nullptr);  // the release column
  EXPECT_STREQ(rows[50].column, "CostTotal");
  EXPECT_EQ(OP::Fold("a\r\nb\rc\nd\te"), "a b c d e");
}

}  // namespace

namespace {

TEST_P(ObjectPagesSite, PropertiesTableInOrderEscapedAndInTheProgramLocale)
{
  const QString missing = "M{00000000-0000-0000-0000-000000000000}";
  const QString id = Row({{"Name", "Pedido\r\n  de <b>compra</b>"},
                          {"ObjectType", 11},
                          {"Identifier", "ID\t1"},
                          {"Description", "linha 1\r\nlinha <2>\nfim"},
                          {"ModelIDChild", M3},
                          {"ModelIDAlloc", missing},
                          {"Status", 3},
                          {"FullName", "  completo  "},
                          {"Link1", "http://example.com/a b"},
                          {"Link2", "HTTP:semBarras"},
                          {"FreeText05", "a\nb"},
                          {"FreeText12", "nunca"},
                          {"FreeValue02", 0},
                          {"VolumeValue", 12},
                          {"TimeWait", 1.5},
                          {"CostTotal", 0},
                          {"CreationDate", "2024-03-05 14:30:00"}});
  Occ(id, M2, {});
  ASSERT_TRUE(Publish(Options(1), false, false));
  const QString page = Page(id);
  const QString t = Table(page, "TabObj_Properties");
  ASSERT_FALSE(t.isEmpty()) << page.toStdString();
  // The labels in the table's order.
  qsizetype at = -1;
  for (const char *label : {"Nome do objeto", "Tipo de objeto", "Identificador", "Descrição", "Modelo de subnível",
                            "Modelo de visão detalhada", "Status do objeto", "Nome completo",
                            "Especificação do Link #1", "Especificação do Link #2", "Volume de execução",
                            "Tempo de espera", "Custo total", "Data de criação"}) {
    const qsizetype next = t.indexOf("<td>" + U(label) + "</td>");
    EXPECT_GT(next, at) << label;
    at = next;
  }
  kClassMethodology &m = *session.Methodology();
  const auto row = [](const QString &label, const QString &value) -> QString {
    return "<tr> <td>" + label + "</td><td>" + value + "</td> </tr>";
  };
  EXPECT_TRUE(t.contains(row(U("Nome do objeto"), "Pedido   de &lt;b&gt;compra&lt;/b&gt;")));
  EXPECT_TRUE(t.contains(row(U("Tipo de objeto"), m.GetObjectTypeName(11, false))));
  EXPECT_TRUE(t.contains(row(U("Identificador"), "ID 1")));
  EXPECT_TRUE(t.contains(row(U("Descrição"), "linha 1<br>linha &lt;2&gt;<br>fim")));
  EXPECT_TRUE(t.contains(row(U("Status do objeto"), U("Círculo amarelo"))));
  EXPECT_TRUE(t.contains(row(U("Nome completo"), "completo")));
  EXPECT_TRUE(t.contains(row(U("Volume de execução"), "12")));
  EXPECT_TRUE(t.contains(row(U("Tempo de espera"), "1,5")));
  EXPECT_TRUE(t.contains(row(U("Custo total"), "0")));
  EXPECT_FALSE(t.contains(U("Custo de material")));
  EXPECT_TRUE(t.contains(row(m.GetFreeTextLabel(11, 5), "a\nb")));
  EXPECT_TRUE(t.contains(row(m.GetFreeValueLabel(11, 2), "0")));
  EXPECT_FALSE(t.contains("nunca"));
  EXPECT_TRUE(t.contains(row(U("Data de criação"), "05/03/2024 14:30:00")));
  // Model rows: the model type's description, linked when published.
  kAdoQuery q(repo.query.Connection());
  const QString typeOfM3 = SqlGetModelTypeDescription(q, M3);
  EXPECT_TRUE(t.contains("<tr> <td>" + U("Modelo de subnível") + "</td><td class='tdLink'> <a href='" +
                         Pid(M3) + site->EntryZoomSuffix + ".HTML' title='Clique para visualizar modelo'>" +
                         typeOfM3 + "</a> </td> </tr>"))
      << t.toStdString();
  EXPECT_TRUE(t.contains(row(U("Modelo de visão detalhada"), "...")));
  // Links: a new-window cell; a link the rules refuse stays text.
  EXPECT_TRUE(t.contains("<td class='tdLink'> <a href='http://example.com/a%20b' title='Clique para abrir o link' "
                         "target='_blank'>http://example.com/a b</a> </td>"));
  EXPECT_TRUE(t.contains(row(U("Especificação do Link #2"), "HTTP:semBarras")));
  // Title and title bar with the folded name.
  EXPECT_TRUE(page.contains("<title> Detalhamento do objeto Pedido de &lt;b&gt;compra&lt;/b&gt; </title>"));
  EXPECT_TRUE(page.contains("<div class=\"Titlebar_Objects\">Detalhamento do objeto Pedido de "
                            "&lt;b&gt;compra&lt;/b&gt;</div>"));
  EXPECT_TRUE(page.contains("href=\"../ZORV_Styles/Style_Object.css\""));
  EXPECT_FALSE(page.contains("TabObj_Occurrences"));
  EXPECT_FALSE(page.contains("TabObj_Relations"));
  // Progress: one step per page, i * 100 / n.
  const qsizetype n = site->ObjectPageIds.size();
  QList<std::pair<QString, int>> steps;
  for (const auto &p : progress)
    if (p.first.contains("Publicando propriedades do objeto"))
      steps.append(p);
  ASSERT_EQ(steps.size(), n);
  EXPECT_EQ(steps.first(), std::make_pair(QString("    Publicando propriedades do objeto 1 / %1").arg(n), 0));
  EXPECT_EQ(steps.last().second, int((n - 1) * 100 / n));
}

TEST_P(ObjectPagesSite, HostileAndLongValuesAndEmptyNames)
{
  const QString hostile = "</title><script>alert('x')</script>&amp;\"";
  // MariaDB's long text holds 65535 bytes; SQLite takes the whole 100,000.
  const int length = GetParam() == webtest::Backend::Sqlite ? 100000 : 60000;
  const QString id = Row({{"Name", hostile},
                          {"ObjectType", 11},
                          {"Description", QString(QString(length, 'd') + "<img src=x onerror=alert(1)>")},
                          {"FreeText01", hostile},
                          {"Link1", "http://x' onmouseover='alert(1)"},
                          {"Link2", "javascript:alert(1)"}});
  const QString unnamed = Row({{"ObjectType", 11}});
  Occ(id, M2, {});
  Occ(unnamed, M2, {});
  ASSERT_TRUE(Publish(Options(1)));
  const QString page = Page(id);
  EXPECT_FALSE(page.contains("<script>"));
  EXPECT_FALSE(page.contains("<img src=x"));
  EXPECT_FALSE(page.contains("' onmouseover"));
  EXPECT_FALSE(page.contains("href='javascript"));
  EXPECT_TRUE(page.contains(QString(length, 'd')));
  const QString blank = Page(unnamed);
  EXPECT_TRUE(blank.contains("<title> Detalhamento do objeto  </title>")) << blank.left(600).toStdString();
  EXPECT_FALSE(Table(blank, "TabObj_Properties").contains("Nome do objeto"));
}

TEST_P(ObjectPagesSite, OccurrencesAndRelationshipsRowByRow)
{
  scope.filter.hidden = {M5};
  const QString x = Object({.type = 11, .name = "Xis"});
  const QString y = Object({.type = 11, .name = "Ypsilon"});
  const QString z = Object({.type = 11, .name = "Zeta sem página"});  // occurs nowhere
  Occ(x, M2, {});
  Occ(x, M2, {.x = 300});
  Occ(x, M6, {});
  Occ(x, M5, {});
  Occ(y, M1, {});
  Connect(x, y, {M1, M2});
  Connect(x, x, {M2});
  Connect(z, x, {M2});
  Connect(x, y, {M5});  // drawn only on a model the user does not see
  ASSERT_TRUE(Publish(Options(1)));
  const QString px = Page(x);
  const QString occ = Table(px, "TabObj_Occurrences");
  EXPECT_EQ(occ.count("<tr> <td>"), 3) << occ.toStdString();
  EXPECT_EQ(occ.count(Pid(M2) + site->EntryZoomSuffix + ".HTML"), 2);
  EXPECT_TRUE(occ.contains(Pid(M6) + site->EntryZoomSuffix + ".HTML"));
  EXPECT_FALSE(occ.contains("Modelo solto"));
  // Incoming before outgoing; one row per drawn connector.
  const qsizetype in = px.indexOf(U("Relacionamentos de entrada"));
  const qsizetype out = px.indexOf(U("Relacionamentos de saída"));
  ASSERT_GE(in, 0);
  EXPECT_GT(out, in);
  const QString incoming = px.mid(in, out - in);
  const QString outgoing = px.mid(out);
  EXPECT_EQ(incoming.count("<tr> <td>"), 2) << incoming.toStdString();
  EXPECT_TRUE(incoming.contains(U("<td>Zeta sem página</td>")));
  EXPECT_TRUE(incoming.contains(Pid(x) + ".HTML' title='Clique para detalhes do objeto'>Xis</a>"));
  EXPECT_EQ(outgoing.count("<tr> <td>"), 3) << outgoing.toStdString();
  EXPECT_EQ(outgoing.count(Pid(y) + ".HTML' title='Clique para detalhes do objeto'>Ypsilon</a>"), 2);
  EXPECT_TRUE(outgoing.contains(Pid(x) + ".HTML' title='Clique para detalhes do objeto'>Xis</a>"));
  const QString py = Page(y);
  EXPECT_EQ(Table(py, "TabObj_Relations").count("<tr> <td>"), 2);
}

// Rows the tables' own keys leave tied, but that name different models or
// objects, come in one fixed order on every database: occurrences by the
// model's id; relationships by the other object's id, then the model's id.
// The larger ids are written first, so that no database's storage order
// gives the answer by chance.
TEST_P(ObjectPagesSite, TiedRowsComeInOneOrderOnEveryDatabase)
{
  const auto id = [](char kind, int n) {
    return QStringLiteral("%1{%2-0000-4000-8000-000000000001}").arg(QLatin1Char(kind)).arg(n, 8, 16, QLatin1Char('0')).toUpper();
  };
  const QString high = id('M', 0xF0), low = id('M', 0x10);
  Model(high, A, U("Gêmeo"), "0", 1, 20);
  Model(low, A, U("Gêmeo"), "0", 1, 20);
  const QString far = Row({{"Name", "Vizinho"}, {"ObjectType", 11}}, id('O', 0xF0));
  const QString near = Row({{"Name", "Vizinho"}, {"ObjectType", 11}}, id('O', 0x10));
  const QString x = Object({.type = 11, .name = "Centro"});
  for (const QString &m : {high, low})
    for (const QString &o : {x, far, near})
      Occ(o, m, {});
  Connect(x, far, {high, low});
  Connect(x, near, {high});
  Connect(far, x, {low});
  Connect(near, x, {high, low});
  ASSERT_TRUE(Publish(Options(1)));
  const QString px = Page(x);
  const qsizetype in = px.indexOf(U("Relacionamentos de entrada"));
  const qsizetype out = px.indexOf(U("Relacionamentos de saída"));
  ASSERT_GE(in, 0);
  ASSERT_GT(out, in);
  // Each row as "object@model", named by the links it holds.
  const auto rows = [&](const QString &table) {
    QStringList named;
    const QStringList parts = table.split("<tr> <td>");
    for (qsizetype r = 1; r < parts.size(); ++r) {
      const QString &row = parts[r];
      QString object = row.contains(Pid(far) + ".HTML") ? "far" : row.contains(Pid(near) + ".HTML") ? "near" : "";
      const QString model = row.contains(Pid(high) + site->EntryZoomSuffix) ? "high"
                            : row.contains(Pid(low) + site->EntryZoomSuffix) ? "low"
                                                                               : "?";
      named.append(object.isEmpty() ? model : object + "@" + model);
    }
    return named;
  };
  const struct {
    const char *table;
    QString text;
    QStringList order;
  } cases[] = {
      {"occurrences", Table(px, "TabObj_Occurrences"), {"low", "high"}},
      {"incoming", px.mid(in, out - in), {"near@low", "near@high", "far@low"}},
      {"outgoing", px.mid(out), {"near@high", "far@low", "far@high"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(rows(c.text).join(", ").toStdString(), c.order.join(", ").toStdString()) << c.table;
}

TEST_P(ObjectPagesSite, LinksAreJudgedCopiedAndReported)
{
  // A site without any link: 0 / 0 in grey, the summary alone.
  ASSERT_TRUE(Publish(Options(1)));
  EXPECT_EQ(label, "Links aprovados: 0 / 0");
  EXPECT_EQ(colour, QColor(128, 128, 128));
  QString report = Data("@Website_Links.html");
  EXPECT_EQ(report.count("<td>0</td>"), 3);
  EXPECT_FALSE(report.contains("TabLink_Details"));

  QFile doc(links + "/Link/doc.pdf");
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly) && doc.write("%PDF") == 4);
  doc.close();
  const QString a = Object({.type = 11, .name = "Com links", .link1 = ".\\Link\\doc.pdf", .link2 = "http://a.b",
                            .link3 = "./Link/doc.pdf"});
  const QString b = Object({.type = 11, .name = "Outro", .link1 = ".\\Link\\..\\..\\segredo"});
  Occ(a, M2, {});
  Occ(b, M3, {});
  ASSERT_TRUE(Publish(Options(1)));
  // "./" and ".\" name the same file; only the climbing link is refused.
  EXPECT_EQ(label, "Links aprovados: 3 / 4");
  EXPECT_EQ(colour, QColor(255, 0, 0));
  EXPECT_EQ(ReadAll(out + "/ZORV_Data/Link/Link/doc.pdf"), QByteArray("%PDF"));
  EXPECT_EQ(Page(a).count("href='Link/Link/doc.pdf'"), 2);
  report = Data("@Website_Links.html");
  EXPECT_EQ(report.count("href='Link/Link/doc.pdf'"), 2);
  EXPECT_EQ(report.count(U("Link relativo inválido")), 1);
  EXPECT_EQ(report.count(U("Link relativo válido")), 2);
  // Rows follow the pages' order, and each object's link columns.
  const qsizetype first = report.indexOf(Pid(site->ObjectPageIds.contains(a) ? a : b) + ".HTML");
  EXPECT_GE(first, 0);
  const qsizetype valid = report.indexOf(U("Link relativo válido"));
  const qsizetype web = report.indexOf(U("Endereço Web"));
  EXPECT_LT(valid, web);
  EXPECT_TRUE(report.contains("<td class='tdLink'> <a href='" + Pid(a) + ".HTML' title='Clique para detalhamento "
                              "do objeto'>Com links</a></td>"));
  EXPECT_FALSE(QFileInfo::exists(out + "/segredo"));
}

// Relative links written with "./" and with ".\", one whose file is
// missing, and a bare address, through one run: the files are copied, every
// href of the pages and the report names a file of the site, the missing
// file's link is text on its page and invalid in the report, and the
// address is a mailto link on both.
TEST_P(ObjectPagesSite, RelativeLinksAndBareAddressesAgreeOnPagesAndReport)
{
  for (const char *name : {"a.pdf", "b.pdf"}) {
    QFile f(links + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(name) == 5);
  }
  const QString docs = Object({.type = 11, .name = "Documentos", .link1 = "./a.pdf", .link2 = ".\\b.pdf",
                               .link3 = "./c.pdf"});
  const QString mail = Object({.type = 11, .name = "Contato", .link1 = " ana@example.com "});
  Occ(docs, M2, {});
  Occ(mail, M2, {.x = 300});
  ASSERT_TRUE(Publish(Options(1))) << site->LastRun().FirstFailure.toStdString();

  EXPECT_EQ(ReadAll(out + "/ZORV_Data/Link/a.pdf"), QByteArray("a.pdf"));
  EXPECT_EQ(ReadAll(out + "/ZORV_Data/Link/b.pdf"), QByteArray("b.pdf"));
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/Link/c.pdf"));
  const QString docsPage = Page(docs), mailPage = Page(mail), report = Data("@Website_Links.html");

  // Every href names a file of the site, or is an address.
  static const QRegularExpression href(U("href=(['\"])(.*?)\\1"));
  int files = 0;
  for (const QString &text : {docsPage, mailPage, report})
    for (auto m = href.globalMatch(text); m.hasNext();) {
      const QString h = m.next().captured(2);
      if (h.startsWith("mailto:"))
        continue;
      ++files;
      QString path = h;
      path.replace('\\', '/');
      EXPECT_TRUE(QFileInfo(QDir::cleanPath(out + "/ZORV_Data/" + path)).isFile()) << h.toStdString();
    }
  EXPECT_GT(files, 6);

  // The page: both forms lead to their copies, the missing file is text.
  const QString hint = "' title='Clique para abrir o link' target='_blank'>";
  EXPECT_TRUE(docsPage.contains("<a href='Link/a.pdf" + hint + "./a.pdf</a>")) << docsPage.toStdString();
  EXPECT_TRUE(docsPage.contains("<a href='Link/b.pdf" + hint + ".\\b.pdf</a>"));
  EXPECT_TRUE(docsPage.contains(U("<td>Especificação do Link #3</td><td>./c.pdf</td>")));
  EXPECT_TRUE(mailPage.contains("<a href='mailto:ana@example.com" + hint + "ana@example.com</a>"))
      << mailPage.toStdString();

  // The report: each link's row, by its last cell.
  const auto row = [&report](const QString &lastCell) {
    for (const QString &line : report.split('\n'))
      if (line.endsWith(lastCell + "</td> </tr>"))
        return line;
    return QString("<no row>");
  };
  EXPECT_TRUE(row("<a href='Link/a.pdf' title='Clique para abrir link para arquivo relativo' "
                  "target='_blank'>./a.pdf</a>")
                  .contains(U("<td>Link relativo válido</td>")));
  EXPECT_TRUE(row("<a href='Link/b.pdf' title='Clique para abrir link para arquivo relativo' "
                  "target='_blank'>.\\b.pdf</a>")
                  .contains(U("<td>Link relativo válido</td>")));
  EXPECT_TRUE(row("<td>./c.pdf").contains(U("<td>Link relativo inválido</td> <td>Link relativo para arquivo não "
                                            "encontrado</td>")))
      << report.toStdString();
  EXPECT_TRUE(row("<a href='mailto:ana@example.com' title='Clique para abrir link para abrir endereço' "
                  "target='_blank'>ana@example.com</a>")
                  .contains(U("<td>Endereço de Email</td>")));
  EXPECT_EQ(label, "Links aprovados: 3 / 4");
}

// An attribute's value as the browser reads it (character references
// decoded), and the site's file that value opens from the data folder: cut at
// a "?" or "#", percent-decoded.
QString AttributeValue(QString v)
{
  static const QRegularExpression number(U("&#(\\d+);"));
  for (QRegularExpressionMatch m = number.match(v); m.hasMatch(); m = number.match(v)) {
    const char32_t c = m.captured(1).toUInt();
    v.replace(m.capturedStart(), m.capturedLength(), QString::fromUcs4(&c, 1));
  }
  return v.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
}
QString OpenedFile(const QString &href)
{
  return QUrl::fromPercentEncoding(href.section('#', 0, 0).section('?', 0, 0).toUtf8());
}

// Relative links to files whose names hold "#", "?", "%", blanks and
// characters beyond ASCII, each with a parameter, and paths that hold an
// "@": on the object page, on the model page's strips and in the report,
// each relative link opens the copy of its own file (names kept), and the
// paths are file links, never mailto.
TEST_P(ObjectPagesSite, LinksToAnyFileNameOpenTheirOwnCopy)
{
  ASSERT_TRUE(webtest::WriteLinkedFiles(links));
  QList<std::pair<QString, const webtest::LinkedFile *>> objects;
  int x = 0;
  for (const webtest::LinkedFile &f : webtest::kLinkedFiles) {
    const QString id =
        Object({.type = 11, .name = U("Arquivo ") + U(f.file), .link1 = U(f.link), .link1Parameter = "p 1"});
    Occ(id, M2, {.x = x += 200, .w = 160, .h = 80});
    objects.append({id, &f});
  }
  QStringList paths;
  for (const char *path : webtest::kPathsWithAt) {
    const QString id = Object({.type = 11, .name = U("Caminho"), .link1 = U(path)});
    Occ(id, M2, {.x = x += 200, .w = 160, .h = 80});
    paths.append(id);
  }
  static const QRegularExpression hrefOf(U("href='([^']*)'"));
  const auto hrefsIn = [](const QString &text) {
    QStringList hrefs;
    for (auto m = hrefOf.globalMatch(text); m.hasNext();)
      hrefs.append(AttributeValue(m.next().captured(1)));
    return hrefs.join(' ').toStdString();
  };
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    kWebsiteOptions o = Options(1);
    o.Utf8 = utf8;
    ASSERT_TRUE(Publish(o)) << site->LastRun().FirstFailure.toStdString();
    const QString map = Data(Pid(M2) + site->EntryZoomSuffix + ".HTML");
    const QString report = Data("@Website_Links.html");
    const auto reportRowOf = [&report](const QString &id) {
      QString row;
      for (const QString &line : report.split('\n'))
        if (line.contains(Pid(id) + ".HTML"))
          row = line;
      return row;
    };
    QStringList strips;
    for (const QString &line : map.split('\n'))
      if (line.contains(U("Abrir link #")))
        strips.append(AttributeValue(hrefOf.match(line).captured(1)));
    QStringList expected;
    for (const auto &[id, f] : objects) {
      const std::string what = f->link;
      const QString href = U(f->href);
      expected.append(href);
      // The copy keeps the file's name and bytes, and the href opens it.
      const std::string bytes = webtest::LinkedFileBytes(*f).toStdString();
      EXPECT_EQ(ReadAll(out + "/ZORV_Data/Link/" + U(f->file)).toStdString(), bytes) << what;
      EXPECT_EQ(ReadAll(out + "/ZORV_Data/" + OpenedFile(href)).toStdString(), bytes) << what;
      // The object page's row.
      EXPECT_EQ(hrefsIn(Table(Data(Pid(id) + ".HTML"), "TabObj_Properties")), href.toStdString()) << what;
      // The report's row: valid, with the same href.
      const QString reportRow = reportRowOf(id);
      EXPECT_TRUE(reportRow.contains(U("<td>Link relativo válido</td>"))) << what << reportRow.toStdString();
      EXPECT_EQ(hrefsIn(reportRow), QString(Pid(id) + ".HTML " + href).toStdString()) << what;
    }
    // The strip of each relative link (all carry a parameter) opens its
    // copied file, as the object page does; the paths with an "@" are file
    // links.
    const QStringList fileHrefs{"FILE:///nao/existe/ana@example.com/doc.pdf",
                                "FILE:///C:\\Users\\ana@empresa.com\\doc.pdf"};
    expected << fileHrefs;
    strips.sort();
    expected.sort();
    EXPECT_EQ(strips.join('\n').toStdString(), expected.join('\n').toStdString());
    for (qsizetype i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(hrefsIn(Table(Data(Pid(paths[i]) + ".HTML"), "TabObj_Properties")), fileHrefs[i].toStdString());
      const QString reportRow = reportRowOf(paths[i]);
      EXPECT_TRUE(reportRow.contains(U("<td>Arquivo não encontrado</td>"))) << reportRow.toStdString();
      EXPECT_EQ(hrefsIn(reportRow), QString(Pid(paths[i]) + ".HTML " + fileHrefs[i]).toStdString());
    }
    EXPECT_FALSE(report.contains("mailto:"));
    EXPECT_EQ(report.count(U("<td>Arquivo não encontrado</td>")), 2);
    EXPECT_EQ(report.count(U("<td>Link relativo válido</td>")), objects.size());
  }
}

// Links of every kind, each with and without a parameter, through one run:
// the object page's row, the model page's strip and the report's anchor
// lead to one href, the link's, whatever the letter case of its scheme; the
// parameter is part of none of them.
TEST_P(ObjectPagesSite, AStripLeadsWhereItsObjectPageLeads)
{
  QFile f(links + "/a.pdf");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("a.pdf") == 5);
  f.close();
  const struct {
    const char *link, *parameter, *href;
  } cases[] = {
      {"mailto:ana@example.com", "p 1", "mailto:ana@example.com"},
      {"MAILTO:ana@example.com", "p 1", "MAILTO:ana@example.com"},
      {"MailTo:ana@example.com?subject=Ata", "p=1", "MailTo:ana@example.com?subject=Ata"},
      {"mailto:ana@example.com", "", "mailto:ana@example.com"},
      {"http://example.com/a", "p=1", "http://example.com/a"},
      {"HTTP://example.com/a?x=1", "p 1", "HTTP://example.com/a?x=1"},
      {"http://example.com/a", "", "http://example.com/a"},
      {"https://example.com/b", "p=1", "https://example.com/b"},
      {"www.example.com", "x", "http://www.example.com"},
      {"ana@example.com", "p 1", "mailto:ana@example.com"},
      {" ana@example.com ", "", "mailto:ana@example.com"},
      {"./a.pdf", "p 1", "Link/a.pdf"},
      {".\\a.pdf", "", "Link/a.pdf"},
      {"/srv/docs/a.pdf", "p 1", "FILE:///srv/docs/a.pdf"},
      {"/srv/docs/a.pdf", "", "FILE:///srv/docs/a.pdf"},
  };
  QStringList ids;
  int x = 0;
  for (const auto &c : cases) {
    ids.append(Object({.type = 11, .name = U("Link ") + U(c.link), .link1 = U(c.link),
                       .link1Parameter = U(c.parameter)}));
    Occ(ids.last(), M2, {.x = x += 200, .w = 160, .h = 80});
  }
  ASSERT_TRUE(Publish(Options(1))) << site->LastRun().FirstFailure.toStdString();
  static const QRegularExpression hrefOf(U("href='([^']*)'"));
  const auto hrefsIn = [](const QString &text) {
    QStringList hrefs;
    for (auto m = hrefOf.globalMatch(text); m.hasNext();)
      hrefs.append(AttributeValue(m.next().captured(1)));
    return hrefs.join(" | ").toStdString();
  };
  // The map writes an occurrence's strips just before its whole-object area.
  QHash<QString, QStringList> strips;
  QStringList pending;
  for (const QString &line : Data(Pid(M2) + site->EntryZoomSuffix + ".HTML").split('\n')) {
    if (line.contains(U("Abrir link #")))
      pending.append(line);
    else if (line.trimmed().startsWith("<area "))
      for (const QString &id : ids)
        if (line.contains("href='" + Pid(id) + ".HTML'"))
          strips[id] = std::exchange(pending, {});
  }
  const QString report = Data("@Website_Links.html");
  for (qsizetype i = 0; i < ids.size(); ++i) {
    const auto &c = cases[i];
    SCOPED_TRACE(std::string(c.link) + " / " + c.parameter);
    EXPECT_EQ(hrefsIn(Table(Page(ids[i]), "TabObj_Properties")), c.href);
    EXPECT_EQ(hrefsIn(strips.value(ids[i]).join('\n')), c.href);
    QString reportRow;
    for (const QString &line : report.split('\n'))
      if (line.contains(Pid(ids[i]) + ".HTML"))
        reportRow = line;
    EXPECT_EQ(hrefsIn(reportRow), QString(Pid(ids[i]) + ".HTML | " + U(c.href)).toStdString());
  }
}

// The model page's link strips of an object whose relative links name a file
// that exists and one that does not, with and without object pages: a strip
// leads only to a file of the site, which only the object pages copy.
TEST_P(ObjectPagesSite, ModelMapLinksOnlyRelativeFilesTheSiteHolds)
{
  QFile f(links + "/a.pdf");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("a.pdf") == 5);
  f.close();
  const QString docs = Object({.type = 11, .name = "Documentos", .link1 = "./a.pdf", .link2 = ".\\falta.pdf",
                               .link3 = "www.example.com"});
  Occ(docs, M2, {});
  // Without object pages first, so no copy of an earlier run is left.
  for (const bool objectPages : {false, true}) {
    SCOPED_TRACE(objectPages ? "with object pages" : "without object pages");
    kWebsiteOptions o = Options(1);
    if (objectPages) {
      ASSERT_TRUE(Publish(o)) << site->LastRun().FirstFailure.toStdString();
    } else {
      o.ObjectProperties = false;
      ASSERT_TRUE(site->Publish(o)) << site->LastRun().FirstFailure.toStdString();
    }
    const QString page = Data(Pid(M2) + site->EntryZoomSuffix + ".HTML");
    QStringList areas;
    for (const QString &line : page.split('\n'))
      if (line.trimmed().startsWith("<area "))
        areas.append(line);
    const QString map = areas.join('\n');
    EXPECT_EQ(map.count("href='Link/a.pdf'"), objectPages ? 1 : 0) << map.toStdString();
    EXPECT_EQ(map.count(U("Abrir link #1")), objectPages ? 1 : 0);
    EXPECT_FALSE(map.contains("falta")) << map.toStdString();
    EXPECT_FALSE(map.contains(U("Abrir link #2")));
    EXPECT_EQ(map.count("href='http://www.example.com'"), 1);
    // Every other href of the map is an object page or a file of the site.
    static const QRegularExpression href(U("href='(.*?)'"));
    for (const QString &area : areas) {
      const QString h = href.match(area).captured(1);
      if (!h.startsWith("http://"))
        EXPECT_TRUE(QFileInfo(QDir::cleanPath(out + "/ZORV_Data/" + h)).isFile()) << h.toStdString();
    }
    if (objectPages)
      EXPECT_EQ(ReadAll(out + "/ZORV_Data/Link/a.pdf"), QByteArray("a.pdf"));
    else
      EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/Link/a.pdf"));
    EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/Link/falta.pdf"));
  }
}

TEST_P(ObjectPagesSite, APageOrReportThatCannotBeWrittenFailsTheRun)
{
  const QString a = Object({.type = 11, .name = "Um", .link1 = "http://a.b"});
  Occ(a, M2, {});
  ASSERT_TRUE(Publish(Options(1)));
  const auto before = TreeState(out);
  for (const QString &name : QStringList{Pid(a) + ".HTML", "@Website_Links.html"}) {
    kClassWebsite::SetWriteSeam([name](const QString &path) { return !path.endsWith("/" + name); });
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(Publish(Options(1))) << name.toStdString();
    EXPECT_TRUE(site->LastRun().FirstFailure.endsWith(name)) << site->LastRun().FirstFailure.toStdString();
    EXPECT_EQ(TreeState(out), before);
  }
  kClassWebsite::SetWriteSeam({});
}

// A table that cannot be read leaves the page incomplete: the run fails and
// the site stays as it was.
TEST_P(ObjectPagesSite, ATableThatCannotBeReadFailsTheRun)
{
  const QString a = Object({.type = 11, .name = "Um"});
  Occ(a, M2, {});
  ASSERT_TRUE(Publish(Options(1)));
  const auto before = TreeState(out);
  kAdoQuery q(repo.query.Connection());
  ASSERT_TRUE(SqlExecute(q, "ALTER TABLE dbConnectorOcc RENAME TO dbConnectorOccAway") >= 0);
  zorvtest::MessageLog().clear();
  const bool published = Publish(Options(1));
  const QString failure = site->LastRun().FirstFailure;
  ASSERT_TRUE(SqlExecute(q, "ALTER TABLE dbConnectorOccAway RENAME TO dbConnectorOcc") >= 0);
  EXPECT_FALSE(published);
  // Every object page misses its table; the first one written is named.
  EXPECT_TRUE(failure.contains("/ZORV_Data/O") && failure.endsWith(".HTML")) << failure.toStdString();
  EXPECT_EQ(TreeState(out), before);
}

TEST_P(ObjectPagesSite, TheDialogCountsTheLinksAndOpensTheReport)
{
  const QString a = Object({.type = 11, .name = "Um", .link1 = "http://a.b", .link2 = "ab"});
  Occ(a, M2, {});
  TfrmExportWebsite dialog(session, scope, explorer, support, pictures.get());
  ASSERT_TRUE(dialog.Publisher().SetOutputFolder(out));
  ASSERT_TRUE(dialog.SetScope(P, A, M2, 2));
  zorvtest::ShowForTest(dialog);
  dialog.rdbHtmlLevels->click();
  dialog.ckbExportObjProp->setChecked(true);
  EXPECT_FALSE(dialog.actViewLinks->isEnabled());
  dialog.actSave->trigger();
  ASSERT_TRUE(dialog.Publisher().LastRun().Ok) << dialog.Publisher().LastRun().FirstFailure.toStdString();
  EXPECT_TRUE(dialog.LastOptions().ObjectProperties);
  EXPECT_EQ(dialog.Publisher().ObjectPageIds.size(), 2) << dialog.LastOptions().Scope;
  EXPECT_EQ(dialog.lblLinkAnalysis->text(), "Links aprovados: 1 / 2");
  EXPECT_EQ(dialog.lblLinkAnalysis->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  zorvtest::SaveScreenshot(dialog, QStringLiteral("exportwebsite_links"));
  ASSERT_TRUE(dialog.actViewLinks->isEnabled());
  QList<QUrl> opened;
  ScopedLinkOpener opener([&](const QUrl &url) {
    opened << url;
    return true;
  });
  dialog.actViewLinks->trigger();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(),
            QFileInfo(out + "/ZORV_Data/@Website_Links.html").canonicalFilePath());
  dialog.hide();
}

// Every path below the folder with its kind, and a plain file's bytes: a
// FIFO is never opened.
QMap<QString, QByteArray> EntryState(const QString &folder)
{
  namespace fs = std::filesystem;
  QMap<QString, QByteArray> state;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(fs::path(QFile::encodeName(folder).toStdString()), ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(it->path().string()));
    const QString rel = QDir(folder).relativeFilePath(path);
    const fs::file_status st = it->symlink_status();
    if (fs::is_regular_file(st))
      state.insert(rel, ReadAll(path));
    else
      state.insert(rel, fs::is_directory(st) ? "dir" : "other");
  }
  return state;
}

// The folder of the object pages' golden texts, beside this file.
QString GoldenDir() { return zorvtest::TestsPath(QStringLiteral("website/data")); }

// Compares a page's bytes with its golden text, in which ids stand as
// tokens ("@X@"). Golden texts are UTF-8 text files: an ANSI page is
// compared with the golden text in code page 1252, a UTF-8 page with the
// byte order mark and the golden text. With ZORV_REGENERATE_TEST_GOLDENS=1
// the golden text is written instead; on a mismatch the page's text is saved
// as "<name>_actual" in the test's working folder.
void ExpectGoldenPage(const QByteArray &bytes, bool utf8, const QString &name,
                      const QList<std::pair<QString, QString>> &tokens)
{
  const QByteArray bom("\xEF\xBB\xBF");
  QString text = utf8 ? QString::fromUtf8(bytes.startsWith(bom) ? bytes.mid(3) : "<no byte order mark>" + bytes)
                      : Cp1252ToUnicode(bytes);
  for (const auto &t : tokens)
    text.replace(t.second, t.first);
  const QString path = GoldenDir() + QLatin1Char('/') + name;
  const auto save = [](const QString &file, const QString &content) {
    QSaveFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(content.toUtf8()) == content.toUtf8().size() && f.commit();
  };
  if (qEnvironmentVariableIntValue("ZORV_REGENERATE_TEST_GOLDENS") == 1) {
    ASSERT_TRUE(save(path, text)) << path.toStdString();
    return;
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden " << path.toStdString();
  QString golden = QString::fromUtf8(file.readAll());
  for (const auto &t : tokens)
    golden.replace(t.first, t.second);
  const QByteArray expected = utf8 ? bom + golden.toUtf8() : UnicodeToCp1252(golden);
  if (bytes != expected)
    save(name + QStringLiteral("_actual"), text);
  EXPECT_EQ(bytes, expected) << "see " << name.toStdString() << "_actual in the test's working folder";
}

// A whole object page and the link report, byte for byte, in both
// encodings: properties with custom values and dates, occurrences (one
// model twice, a hidden one left out), relationships both ways (one drawn
// on two models, one with itself, one with an object without a page) and
// links of the three kinds the site opens.
TEST_P(ObjectPagesSite, WholeObjectPageAndLinkReportByteForByte)
{
  scope.filter.hidden = {M5};
  QFile norm(links + "/Link/norma.pdf");
  ASSERT_TRUE(norm.open(QIODevice::WriteOnly) && norm.write("%PDF") == 4);
  norm.close();
  const QString missing = "M{00000000-0000-0000-0000-000000000000}";
  const QString release = GetReleaseColumnName(repo.dialect);
  // The pages' order follows the ids: the first object's id is the smaller.
  QStringList order{NewId("O"), NewId("O")};
  order.sort();
  const QString x = Row({{"Name", "Pedido  de\r\ncompra"},
                         {"ObjectType", 11},
                         {"Identifier", "A-01"},
                         {"Description", "Primeira linha\r\nSegunda linha <b>"},
                         {"ModelIDChild", M3},
                         {"ModelIDAlloc", missing},
                         {"Status", 3},
                         {"FullName", "Pedido\tde compra completo"},
                         {"Link1", "http://example.com/manual de compras"},
                         {"Link1Title", "Manual"},
                         {"Link2", "www.example.com"},
                         {"Link3", ".\\Link\\norma.pdf"},
                         {release, "v2"},
                         {"FreeText01", "Texto livre\ncom duas linhas"},
                         {"FreeText02", U("Ação \xF0\x9F\x98\x80")},
                         {"FreeValue02", 12.5},
                         {"VolumeValue", 12},
                         {"TimeWait", 1.5},
                         {"CostTotal", 0},
                         {"CreationDate", "2024-03-05 14:30:00"},
                         {"LastChangeDate", "2025-11-30 08:05:09"}},
                        order[0]);
  const QString y = Row({{"Name", "Cliente"}, {"ObjectType", 11}, {"Link1", "ab"}}, order[1]);
  const QString z = Row({{"Name", U("Fornecedor sem página")}, {"ObjectType", 11}});
  Occ(x, M2, {});
  Occ(x, M2, {.x = 300});
  Occ(x, M6, {});
  Occ(x, M5, {});
  Occ(y, M2, {.x = 600});
  Connect(y, x, {M2});
  Connect(z, x, {M2});
  Connect(x, y, {M2, M6});
  Connect(x, x, {M2});
  const QList<std::pair<QString, QString>> tokens{{"@X@", Pid(x)},   {"@Y@", Pid(y)},   {"@Z@", Pid(z)},
                                                  {"@M1@", Pid(M1)}, {"@M2@", Pid(M2)}, {"@M3@", Pid(M3)},
                                                  {"@M4@", Pid(M4)}, {"@M5@", Pid(M5)}, {"@M6@", Pid(M6)},
                                                  {"@M7@", Pid(M7)}};
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    kWebsiteOptions o = Options(1);
    o.Utf8 = utf8;
    ASSERT_TRUE(Publish(o)) << site->LastRun().FirstFailure.toStdString();
    ExpectGoldenPage(ReadAll(out + "/ZORV_Data/" + Pid(x) + ".HTML"), utf8,
                     utf8 ? "objectpage_utf8.html" : "objectpage_ansi.html", tokens);
    // The report lists the two objects with links in the pages' order.
    ASSERT_LT(site->ObjectPageIds.indexOf(x), site->ObjectPageIds.indexOf(y));
    ExpectGoldenPage(ReadAll(out + "/ZORV_Data/@Website_Links.html"), utf8,
                     utf8 ? "linkreport_utf8.html" : "linkreport_ansi.html", tokens);
    EXPECT_EQ(label, "Links aprovados: 3 / 4");
  }
}

// The hostile texts as names, descriptions, custom values and links, through
// the object pages and the link report of one run: each comes out as its
// escaped text, nothing outside the site changes.
TEST_P(ObjectPagesSite, HostileTextsThroughObjectPagesAndLinkReport)
{
  const QString neighbour = QFileInfo(out).path() + "/vizinho.txt";
  {
    QFile f(neighbour);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("intocado") == 8);
  }
  const QString anchor = Object({.type = 11, .name = U("Âncora")});
  Occ(anchor, M2, {});
  const QList<webtest::HostileText> table = webtest::HostileTexts();
  QStringList ids;
  for (const webtest::HostileText &c : table) {
    const QString id = Row({{"Name", c.in},
                            {"ObjectType", 11},
                            {"Description", QString(c.in + "\r\n" + c.in)},
                            {"FreeText01", c.in},
                            {"Link1", c.in},
                            {"Link2", QString("http://example.com/" + c.in)},
                            {"Link3", QString(".\\Link\\" + c.in)}});
    Occ(id, M2, {});
    Connect(id, anchor, {M2});
    ids.append(id);
  }
  const auto outside = TreeState(QFileInfo(out).path());
  const auto linkFolder = TreeState(links);
  ASSERT_TRUE(Publish(Options(1)));
  const QString freeLabel = session.Methodology()->GetFreeTextLabel(11, 1);
  const QByteArray anchorPage = ReadAll(out + "/ZORV_Data/" + Pid(anchor) + ".HTML");
  const QByteArray report = ReadAll(out + "/ZORV_Data/@Website_Links.html");
  const auto has = [](const QByteArray &bytes, const QString &text) { return bytes.contains(UnicodeToCp1252(text)); };
  // An href holds no quote, blank, angle bracket or control character.
  static const QRegularExpression unsafeHref(QStringLiteral("href='[^']*[\"<> \\x00-\\x1F\\x7F]"));
  for (qsizetype i = 0; i < table.size(); ++i) {
    const webtest::HostileText &c = table[i];
    SCOPED_TRACE(c.in.toStdString());
    const QByteArray page = ReadAll(out + "/ZORV_Data/" + Pid(ids[i]) + ".HTML");
    EXPECT_TRUE(has(page, "  <title> Detalhamento do objeto " + c.html + " </title>\n"));
    EXPECT_TRUE(has(page, "<div class=\"Titlebar_Objects\">Detalhamento do objeto " + c.html + "</div>\n"));
    EXPECT_TRUE(has(page, "    <tr> <td>Nome do objeto</td><td>" + c.html + "</td> </tr>\n"));
    EXPECT_TRUE(has(page, U("    <tr> <td>Descrição</td><td>") + c.html + "<br>" + c.html + "</td> </tr>\n"));
    EXPECT_TRUE(has(page, "    <tr> <td>" + freeLabel + "</td><td>" + c.html + "</td> </tr>\n"));
    // A link that is no address and no absolute path stays text.
    EXPECT_TRUE(has(page, U("    <tr> <td>Especificação do Link #1</td><td>") + c.html + "</td> </tr>\n"));
    EXPECT_TRUE(has(page, "target='_blank'>http://example.com/" + c.html + "</a> </td> </tr>\n"));
    // A relative link whose file the site lacks stays text too.
    EXPECT_TRUE(has(page, U("    <tr> <td>Especificação do Link #3</td><td>.\\Link\\") + c.html + "</td> </tr>\n"))
        << "the relative link's cell";
    EXPECT_FALSE(Cp1252ToUnicode(page).contains(unsafeHref));
    // The other object's cell on the anchor's page, and the report's rows.
    EXPECT_TRUE(has(anchorPage, "<a href='" + Pid(ids[i]) + ".HTML' title='Clique para detalhes do objeto'>" + c.html +
                                    "</a> </td>"));
    EXPECT_TRUE(has(report, "<a href='" + Pid(ids[i]) + ".HTML' title='Clique para detalhamento do objeto'>" +
                                c.html + "</a></td> "));
    EXPECT_TRUE(has(report, "target='_blank'>http://example.com/" + c.html + "</a></td> </tr>\n"));
  }
  EXPECT_FALSE(Cp1252ToUnicode(report).contains(unsafeHref));
  for (const QByteArray &bytes : {report, anchorPage})
    for (const char *raw : {"<script", "<img src=x", "<td onclick", "' onmouseover", "\" onmouseover"})
      EXPECT_FALSE(bytes.contains(raw)) << raw;
  EXPECT_EQ(Cp1252ToUnicode(report).count(U("Link relativo inválido")), table.size());
  // Nothing outside the site, and no link file copied.
  auto after = TreeState(QFileInfo(out).path());
  for (auto it = after.begin(); it != after.end();)
    it = it.key() == "site" || it.key().startsWith("site/") ? after.erase(it) : std::next(it);
  auto before = outside;
  before.remove("site");
  EXPECT_EQ(after, before);
  EXPECT_EQ(TreeState(links), linkFolder);
  EXPECT_FALSE(QFileInfo::exists(out + "/ZORV_Data/Link"));
}

// Rows and links that the run must survive: a NULL type or name, links to a
// folder, a FIFO, the site's own pages and chains of "..", and a link file
// that vanishes or turns into a FIFO while the run copies it.
TEST_P(ObjectPagesSite, BadRowsAndLinksLeaveTheRestAlone)
{
  // The site lies inside the link folder, so relative links can name its pages.
  const QString parent = QFileInfo(out).path();
  WebsiteSetLinkFolder(parent);
  const auto write = [](const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  ASSERT_TRUE(QDir().mkpath(parent + "/Link/pasta"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(parent + "/Link/fila").constData(), 0600), 0);
  ASSERT_TRUE(write(parent + "/Link/some.pdf", "some"));
  ASSERT_TRUE(write(parent + "/Link/vira_fila.pdf", "fifo"));
  ASSERT_TRUE(write(parent + "/Link/ok.pdf", "ok"));
  ASSERT_TRUE(write(parent + "/segredo.txt", "secret"));

  // The schema refuses a NULL type; SQLite keeps a type that is no number.
  const bool sqlite = GetParam() == webtest::Backend::Sqlite;
  const QString untyped = sqlite ? Row({{"Name", "Sem tipo"},
                                        {"ObjectType", "x"},
                                        {"Description", U("com conteúdo")},
                                        {"Link1", "http://a.b"}})
                                 : QString();
  const QString unnamed = Row({{"ObjectType", 11}, {"Link1", "http://a.b"}, {"Link2", "www.a.b"}});
  const QString a = Object({.type = 11, .name = "Pasta e fila", .link1 = ".\\Link\\pasta", .link2 = ".\\Link\\fila",
                            .link3 = ".\\Link\\ok.pdf"});
  const QString b = Object({.type = 11, .name = "Subidas", .link1 = ".\\Link\\..\\..\\..\\..\\..\\segredo.txt",
                            .link2 = "..\\..\\segredo.txt", .link3 = ".\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\hostname"});
  const QString c = Object({.type = 11, .name = U("Páginas do site"), .link1 = ".\\site\\ZORV_Data\\@Website_Links.html",
                            .link2 = ".\\site\\Index.html", .link3 = ".\\site\\ZORV_Styles\\Style_Object.css"});
  const QString d = Object({.type = 11, .name = "Somem", .link1 = ".\\Link\\some.pdf", .link2 = ".\\Link\\vira_fila.pdf"});
  for (const QString &id : {untyped, unnamed, a, b, c, d})
    if (!id.isEmpty())
      Occ(id, M2, {});
  // A first run, so the site's own pages exist.
  ASSERT_TRUE(Publish(Options(1)));
  const QString ownPage = out + "/ZORV_Data/" + Pid(a) + ".HTML";
  const QString e = Object({.type = 11, .name = U("Arquivos do próprio site"), .link1 = ownPage,
                            .link2 = out + "/ZORV_Data"});
  Occ(e, M2, {});

  kClassWebLink::SetCopySeamForTests([parent](const QString &source) {
    if (source.endsWith("/some.pdf"))
      QFile::remove(source);
    if (source.endsWith("/vira_fila.pdf")) {
      QFile::remove(source);
      ::mkfifo(QFile::encodeName(source).constData(), 0600);
    }
  });
  const auto outsideBefore = EntryState(parent);
  const bool published = Publish(Options(1));
  kClassWebLink::SetCopySeamForTests({});
  ASSERT_TRUE(published) << site->LastRun().FirstFailure.toStdString();

  // The untyped object has its page without a type row, and no report rows;
  // nor has the unnamed one.
  const QString report = Data("@Website_Links.html");
  if (sqlite) {
    const QString untypedPage = Page(untyped);
    EXPECT_TRUE(untypedPage.contains(U("<td>Descrição</td><td>com conteúdo</td>"))) << untypedPage.toStdString();
    EXPECT_FALSE(untypedPage.contains("Tipo de objeto</td>"));
    EXPECT_FALSE(report.contains(Pid(untyped)));
  }
  EXPECT_FALSE(report.contains(Pid(unnamed)));
  // Each link's verdict, found by its row.
  const auto verdict = [&report](const QString &link) {
    for (const QString &line : report.split('\n'))
      if (line.contains("<td>" + WebEscapeHtml(link) + "</td> </tr>") || line.contains(">" + WebEscapeHtml(link) + "</a></td> </tr>"))
        return line.section("</td> <td>", 1, 1);
    return QString("<no row>");
  };
  const struct {
    QString link;
    const char *verdict;
  } cases[] = {
      {".\\Link\\pasta", "Link relativo inválido"},
      {".\\Link\\fila", "Link relativo inválido"},
      {".\\Link\\ok.pdf", "Link relativo válido"},
      {".\\Link\\..\\..\\..\\..\\..\\segredo.txt", "Link relativo inválido"},
      {"..\\..\\segredo.txt", "Link relativo inválido"},
      {".\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\hostname", "Link relativo inválido"},
      {".\\site\\ZORV_Data\\@Website_Links.html", "Link relativo inválido"},
      {".\\site\\Index.html", "Link relativo inválido"},
      {".\\site\\ZORV_Styles\\Style_Object.css", "Link relativo inválido"},
      {".\\Link\\some.pdf", "Link relativo inválido"},
      {".\\Link\\vira_fila.pdf", "Link relativo inválido"},
      {ownPage, "Arquivo válido"},
      {out + "/ZORV_Data", "Arquivo não encontrado"},
  };
  for (const auto &k : cases)
    EXPECT_EQ(verdict(k.link), U(k.verdict)) << k.link.toStdString();
  // Only the valid link's file was copied; the site's pages are this run's.
  QStringList copied;
  QDirIterator it(out + "/ZORV_Data/Link", QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    copied << QDir(out + "/ZORV_Data/Link").relativeFilePath(it.next());
  copied.sort();
  EXPECT_EQ(copied, (QStringList{"Link", "Link/ok.pdf"}));
  EXPECT_TRUE(Data("@Website_Links.html").contains(Pid(e)));
  EXPECT_TRUE(Page(a).contains("Detalhamento do objeto Pasta e fila"));
  // Outside the site only the link files the seam took away changed.
  auto outsideAfter = EntryState(parent);
  auto outsideWas = outsideBefore;
  for (auto *state : {&outsideAfter, &outsideWas})
    for (auto i = state->begin(); i != state->end();)
      i = i.key() == "site" || i.key().startsWith("site/") ? state->erase(i) : std::next(i);
  outsideWas.remove("Link/some.pdf");
  outsideWas["Link/vira_fila.pdf"] = "other";
  EXPECT_EQ(outsideAfter, outsideWas);
}

// Many object pages of every kind of content, in both encodings, each
// page and the link report compared with the hash of its bytes as the page
// writer gave them before it read its rows in batches (model and object ids
// stand as tokens). With ZORV_REGENERATE_TEST_GOLDENS=1 the hashes are
// written instead.
TEST_P(ObjectPagesSite, ManyObjectPagesKeepTheirBytes)
{
  const bool sqlite = GetParam() == webtest::Backend::Sqlite;
  scope.filter.hidden = {M5};
  QFile norm(links + "/Link/norma.pdf");
  ASSERT_TRUE(norm.open(QIODevice::WriteOnly) && norm.write("%PDF") == 4);
  norm.close();
  const QString release = GetReleaseColumnName(repo.dialect);
  const QString missing = "M{00000000-0000-0000-0000-000000000000}";
  const QStringList models{M1, M2, M3, M4, M5, M6, M7};
  QList<std::pair<QString, QString>> tokens;
  for (qsizetype m = 0; m < models.size(); ++m)
    tokens.append({QStringLiteral("@M%1@").arg(m + 1), Pid(models[m])});
  tokens.append({"@LIGA@", Pid(Lookup("SELECT ObjectID FROM dbObject WHERE Name = ? AND GroupID = ?", {"liga", A}))});
  QList<int> connectorTypes;
  {
    kAdoQuery q(repo.query.Connection());
    ASSERT_TRUE(SqlOpenQuery(q, "SELECT ConnectorType FROM dbConnectorType ORDER BY ConnectorType"));
    for (; !q.Eof() && connectorTypes.size() < 3; q.Next())
      connectorTypes.append(q.Field(0).toInt());
  }
  ASSERT_FALSE(connectorTypes.isEmpty());
  const int types[] = {11, 11, 14, 146, 81, 142, 12, 11};
  const QStringList names{"Atividade", "Pedido <b>&</b>", "Linha\r\ndupla", "Tab\there", U("Ação \xF0\x9F\x98\x80"),
                          "</title><script>x</script>", "  brancos  ", "aspas ' e \""};
  const QStringList linkKinds{"http://example.com/manual de compras", "www.example.com", "mailto:a@b.c",
                              "fulano@example.com", ".\\Link\\norma.pdf", ".\\Link\\faltando.pdf", "/tmp/nada.txt",
                              "ab", "http://x' onmouseover='alert(1)", "C:\\docs\\x.pdf", "./Link/norma.pdf"};
  QStringList dates{"2024-03-05 14:30:00", "2025-11-30 08:05:09", "1999-12-31 23:59:59", "2024-02-29 00:00:00"};
  if (sqlite)
    dates << "2024-03-05" << " 2024-03-05 14:30:00 " << "2024-02-30 10:00:00" << "2024-03-05 14:30" << "texto"
          << "2024-3-5 1:2:3";
  constexpr int kObjects = 160;
  QStringList ids;
  for (int i = 0; i < kObjects; ++i)
    ids.append(QStringLiteral("O{%1-0000-4000-8000-%2}").arg(i * 7919 % 65536, 8, 16, QLatin1Char('0')).arg(i, 12, 16, QLatin1Char('0')).toUpper());
  for (int i = 0; i < kObjects; ++i) {
    QList<std::pair<QString, QVariant>> cols{{"Name", QString(names[i % names.size()] + QStringLiteral(" %1").arg(i))},
                                             {"ObjectType", types[i % 8]}};
    const auto add = [&](const char *column, const QVariant &value) { cols.append({QString::fromLatin1(column), value}); };
    if (i % 3 == 0)
      add("Description", QString("Linha um\r\nlinha <dois> %1\nfim").arg(i));
    else if (i % 3 == 1)
      add("Description", "x");
    if (i % 2 == 0)
      add("Identifier", QStringLiteral("A\t%1").arg(i));
    if (i % 7 == 0)
      add("ModelIDAlloc", i % 14 == 0 ? missing : M6);
    if (i % 5 == 0)
      add("ModelIDChild", models[i / 5 % models.size()]);
    else if (i % 11 == 3)
      add("ModelIDChild", missing);
    add("Status", i % 21);
    if (i % 4 == 1) {
      add("FullName", QStringLiteral("  Nome completo %1  ").arg(i));
      add("Example", U("Exemplo ação"));
      add("Author", "Autor");
      add("PersonResponsible", "Dono\r\nda tarefa");
      add("Keyword", "chave");
      add("ExternSystem", "SAP");
      add("LNCTitle", "Sistema");
      cols.append({release, QStringLiteral("v%1").arg(i)});
    }
    for (int l = 1; l <= 3; ++l)
      if ((i + l) % 3 != 0) {
        cols.append({QStringLiteral("Link%1").arg(l), linkKinds[(i * 3 + l) % linkKinds.size()]});
        if (i % 2)
          cols.append({QStringLiteral("Link%1Title").arg(l), QStringLiteral("Título %1").arg(l)});
        if (i % 6 == 1)
          cols.append({QStringLiteral("Link%1Parameter").arg(l), "p=1&q=2"});
      }
    if (i % 3 != 2) {
      add("FrequencyMonthly", i);
      add("VolumeValue", i * 10);
      add("Bench1Value", 1.25 * i);
      add("Bench1Unit", "un");
      add("Bench2Desc", "KPI <dois>");
      add("TimeWait", 0.5 * i);
      add("TimeThroughput", 0);
      add("CostMaterial", 1234.5);
      add("CostTotal", i % 4 == 0 ? QVariant(0) : QVariant(99.99));
    }
    for (int n : {1, 2, 10, 13, 21, 33, 40})
      if ((i + n) % 4 == 0) {
        cols.append({QStringLiteral("FreeText%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("Livre %1\n%2").arg(n).arg(i)});
        cols.append({QStringLiteral("FreeValue%1").arg(n, 2, 10, QLatin1Char('0')), n + i / 4.0});
      }
    if (i % 3 != 1)
      add("CreationDate", dates[i % dates.size()]);
    if (i % 4 != 2)
      add("LastChangeDate", dates[(i + 3) % dates.size()]);
    Row(cols, ids[i]);
    Occ(ids[i], models[i % models.size()], {.x = i});
    if (i % 4 == 0)
      Occ(ids[i], models[(i + 2) % models.size()], {.x = i + 1});
    if (i % 9 == 0)
      Occ(ids[i], models[i % models.size()], {.x = i + 2});
  }
  // Connectors of every type, drawn on one or two models, to objects with
  // and without pages, and to the object itself.
  for (int i = 0; i < kObjects; ++i) {
    const QString c = QStringLiteral("C{%1-0000-4000-8000-%2}").arg(i, 8, 16, QLatin1Char('0')).arg(i, 12, 16, QLatin1Char('0')).toUpper();
    const int to = i % 10 == 9 ? i : (i * 13 + 5) % kObjects;
    QStringList drawn{models[i % models.size()]};
    if (i % 3 == 0)
      drawn.append(models[(i + 1) % models.size()]);
    EXPECT_EQ(Insert("dbConnector", {{"ConnectorID", c}, {"GroupID", A},
                                     {"ConnectorType", connectorTypes[i % connectorTypes.size()]},
                                     {"ObjectIDOrigin", ids[i]}, {"ObjectIDDestiny", ids[to]}, {"FlagOpen", 0}}),
              1);
    for (qsizetype d = 0; d < drawn.size(); ++d)
      EXPECT_EQ(Insert("dbConnectorOcc",
                       {{"ConnectorOccID", QStringLiteral("D{%1-0000-4000-8000-%2}").arg(i, 8, 16, QLatin1Char('0')).arg(d, 12, 16, QLatin1Char('0')).toUpper()},
                        {"ConnectorID", c}, {"ModelID", drawn[d]}, {"ObjectOccIDOrigin", "x"},
                        {"ObjectOccIDDestiny", "y"}, {"QuantPoints", 2}, {"DockOrigin", 0}, {"DockDestiny", 0},
                        {"BreakX", 0}, {"BreakY", 0}, {"Point1X", 0}, {"Point1Y", 0}, {"Point2X", 9},
                        {"Point2Y", 9}, {"FlagOpen", 0}}),
                1);
  }
  for (int i = 0; i < kObjects; ++i)
    tokens.append({QStringLiteral("@O%1@").arg(i), Pid(ids[i])});
  // Longer tokens first, so that no id is replaced inside another.
  std::sort(tokens.begin(), tokens.end(), [](const auto &a, const auto &b) { return a.second.size() > b.second.size(); });

  const QString goldenName = sqlite ? QStringLiteral("objectpages_sqlite.txt") : QStringLiteral("objectpages_mariadb.txt");
  QStringList lines;
  for (const bool utf8 : {false, true}) {
    kWebsiteOptions o = Options(1);
    o.Utf8 = utf8;
    ASSERT_TRUE(Publish(o)) << site->LastRun().FirstFailure.toStdString();
    ASSERT_GT(site->ObjectPageIds.size(), kObjects / 2);
    QStringList files = QDir(out + "/ZORV_Data").entryList({"O*.HTML", "@Website_Links.html"}, QDir::Files);
    for (QString &f : files) {
      QString named = f;
      for (const auto &t : tokens)
        named.replace(t.second, t.first);
      const QByteArray bytes = ReadAll(out + "/ZORV_Data/" + f);
      QString text = utf8 ? QString::fromUtf8(bytes) : Cp1252ToUnicode(bytes);
      for (const auto &t : tokens)
        text.replace(t.second, t.first);
      f = QStringLiteral("%1 %2 %3")
              .arg(utf8 ? "utf8" : "ansi", named,
                   QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex()));
    }
    files.sort();
    lines += files;
  }
  const QString path = GoldenDir() + QLatin1Char('/') + goldenName;
  const QString all = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  if (qEnvironmentVariableIntValue("ZORV_REGENERATE_TEST_GOLDENS") == 1) {
    QSaveFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(all.toUtf8()) == all.toUtf8().size() && f.commit());
    return;
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing golden " << path.toStdString();
  const QStringList golden = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), golden.size());
  for (qsizetype i = 0; i < std::min(lines.size(), golden.size()); ++i)
    EXPECT_EQ(lines[i], golden[i]);
}

INSTANTIATE_TEST_SUITE_P(Backends, ObjectPagesSite,
                         testing::Values(webtest::Backend::Sqlite, webtest::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
