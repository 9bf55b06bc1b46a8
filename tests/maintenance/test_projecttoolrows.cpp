#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "testsupport.h"
#include "formdefrag.h"
#include "formreorganize.h"
#include "projecttoolsfixture.h"

using projecttoolstest::ProjectToolsTest;
using repotest::Backend;

// Every table's rows after reorganising and after defragmenting a repository
// that takes every branch of both commands, against the rows the commands
// wrote when these fixtures were made (tests/maintenance/golden).

namespace {

class ProjectToolRows : public ProjectToolsTest {
 protected:
  QString Tag() const override { return QStringLiteral("toolrows"); }

  // Reorganising PA; the user may also change PB, not PC.
  void ReorganizeFixture()
  {
    Project("PA", "A");
    Repository("GA0", "PA");
    Group("GA1", "PA", "Vendas");
    Model("MA1", "GA1");
    for (const char *o : {"OA1", "OA2", "OA4", "OA5"})
      Object(o, "GA0");
    Object("OA3", "GA1");
    for (const auto &[occ, o] : std::vector<std::pair<const char *, const char *>>{
             {"SA1", "OA1"}, {"SA2", "OA2"}, {"SA3", "OA3"}, {"SA4", "OA4"}, {"SA5", "OA5"}})
      Occ(occ, o, "MA1");
    // Without occurrence: plain, kept by a drawn connector at either end,
    // losing its connectors whose drawings lost their ends.
    Object("OAX", "GA0");
    Object("OAY", "GA0");
    Object("OAZ", "GA1");
    Object("OAW", "GA1");
    Cxn("CA1", "GA0", "OA1", "OA2");
    CxnOcc("XA1", "CA1", "MA1", "SA1", "SA2");
    Cxn("CAX", "GA0", "OA1", "OA3");
    ASSERT_TRUE(DbCreateProjectRow(query, "CAX", "PA"));
    // Ends repaired: the origin, the destiny, and two drawings that disagree.
    Cxn("CAZ", "GA1", "OAX", "OA3");
    CxnOcc("XAZ", "CAZ", "MA1", "SA1", "SA3");
    Cxn("CAQ", "GA1", "OA1", "OAX");
    CxnOcc("XAQ", "CAQ", "MA1", "SA1", "SA4");
    Cxn("CAM", "GA0", "OA2", "OA3");
    CxnOcc("XAM1", "CAM", "MA1", "SA4", "SA3");
    CxnOcc("XAM2", "CAM", "MA1", "SA5", "SA3");
    // Kept: drawn between existing occurrences of other objects.
    Cxn("CAY", "GA0", "OAY", "OA2");
    CxnOcc("XAY", "CAY", "MA1", "SA9", "SA2");
    Cxn("CAV", "GA0", "OA1", "OAZ");
    CxnOcc("XAV", "CAV", "MA1", "SA1", "SA9");
    Occ("SA9", "OA5", "MA1");
    Cxn("CAD", "GA1", "OA2", "OAW");
    CxnOcc("XAD", "CAD", "MA1", "gone1", "gone2");
    ASSERT_TRUE(DbCreateProjectRow(query, "CAD", "PA"));
    Cxn("CAE", "GA1", "OAW", "OA1");
    CxnOcc("XAE", "CAE", "MA1", "gone3", "SA1");
    // More orphans than one statement takes.
    InOneTransaction([&] {
      for (int i = 0; i < 450; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 3, 10, QChar('0'));
        Object("OO" + n, "GA1");
        Cxn("CO" + n, "GA1", "OA1", "OA2");
        if (i % 3 == 0) {
          ASSERT_TRUE(DbCreateProjectRow(query, "CO" + n, "PA"));
        }
      }
    });

    Project("PB", "B");
    Repository("GB0", "PB");
    Group("GBR", "PB", "_Recovered");
    Model("MB1", "GB0");
    Object("OB1", "GB0");
    Object("OB2", "GB0");
    Object("OBX", "GB0");
    Occ("SB1", "OB1", "MB1");
    Occ("SB2", "OB2", "MB1");
    Cxn("CBX", "GB0", "OB1", "OB2");
    Cxn("CB1", "GB0", "OB2", "OB2");
    CxnOcc("XB1", "CB1", "MB1", "SB1", "SB2");

    Project("PC", "C");
    Repository("GC0", "PC");
    Model("MC1", "GC0");
    Object("OC1", "GC0");
    Object("OC2", "GC0");
    Occ("SC1", "OC1", "MC1");

    // PA's repository models: mostly PA's (one below another), PA's, empty,
    // mostly PB's, mostly PC's, one of each (the first project by id wins).
    Model("MR1", "GA0");
    Model("MR2", "GA0");
    Model("MR3", "GA0");
    Model("MR4", "GA0");
    Model("MR5", "GA0");
    Model("MR6", "GA0");
    ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"ModelLevel", 2}, {"ModelIDParent", "MR2"}}, {"ModelID = ?", {"MR1"}}),
              1);
    for (const auto &[occ, o, m] : std::vector<std::tuple<const char *, const char *, const char *>>{
             {"R11", "OA1", "MR1"}, {"R12", "OA2", "MR1"}, {"R13", "OB1", "MR1"}, {"R21", "OA2", "MR2"},
             {"R41", "OB1", "MR4"}, {"R42", "OB2", "MR4"}, {"R43", "OA1", "MR4"}, {"R51", "OC1", "MR5"},
             {"R52", "OC2", "MR5"}, {"R53", "OA2", "MR5"}, {"R61", "OB1", "MR6"}, {"R62", "OA3", "MR6"}})
      Occ(occ, o, m);
    Object("OL", "GA1");
    Occ("SL", "OL", "MA1");
    Link("OL", "ModelIDChild", "MR1");
    Link("OL", "ModelIDAlloc", "MA1");
    Object("OL2", "GA1");
    Occ("SL2", "OL2", "MA1");
    Link("OL2", "ModelIDAlloc", "MR2");
    // Other projects' repository models showing PA's objects.
    Model("MB2", "GB0");
    Model("MB3", "GB0");
    Model("MC2", "GC0");
    for (const auto &[occ, o, m] : std::vector<std::tuple<const char *, const char *, const char *>>{
             {"B21", "OA1", "MB2"}, {"B22", "OA2", "MB2"}, {"B23", "OB1", "MB2"}, {"B31", "OA1", "MB3"},
             {"B32", "OB1", "MB3"}, {"B33", "OB2", "MB3"}, {"C21", "OA1", "MC2"}, {"C22", "OA2", "MC2"}})
      Occ(occ, o, m);
    host.editable = {"PB"};
  }

  // Defragmenting P. Q owns one repository group, R none, S two.
  void DefragFixture()
  {
    Project("P", "P");
    Repository("G0", "P");
    Group("G1", "P", "Vendas");
    Group("G2", "P", "Compras");
    Model("M1", "G1");
    Model("M2", "G2");
    Object("OP", "G0");
    Occ("SP", "OP", "M1");
    Project("Q", "Q");
    Repository("H0", "Q");
    Group("H1", "Q", "Compras");
    Model("N1", "H1");
    Project("R", "R");
    Group("R1", "R", "Vendas");
    Model("K1", "R1");
    Project("S", "S");
    Repository("S0", "S");
    Repository("S00", "S");
    Group("S1", "S", "Vendas");
    Model("L1", "S1");

    // Sub-levels below P's model, two deep.
    Model("NB", "H1", "M1", 2);
    Model("NC", "H1", "NB", 3);
    Object("ONB", "H1");
    Occ("SNB", "ONB", "NB");
    // Foreign objects shown in P's models, more than one pass moves.
    InOneTransaction([&] {
      for (int i = 0; i < 4300; ++i) {
        const QString o = QStringLiteral("OQ%1").arg(i, 4, 10, QChar('0'));
        Object(o, i % 2 ? "H0" : "H1");
        Occ("SQ" + o.mid(2), o, i % 7 ? "M1" : "M2");
        if (i % 500 == 0)
          Occ("TQ" + o.mid(2), o, "M2");
      }
    });
    // Detail and allocation models of P's objects kept elsewhere: beside a
    // detail model of the objects it shows, beside an allocation model, in
    // an ordinary group.
    Model("ND", "H1");
    Model("NE", "H1");
    Model("NF", "H1");
    Model("NG", "H1");
    Model("NX", "G2");
    Model("NY", "G1");
    Link("OP", "ModelIDChild", "ND");
    Object("OD", "G1");
    Occ("SD", "OD", "M1");
    Link("OD", "ModelIDAlloc", "NE");
    Object("OE", "G1");
    Occ("SE", "OE", "M1");
    Link("OE", "ModelIDChild", "NF");
    Object("ODX", "H1");
    Occ("SDX", "ODX", "ND");
    Link("ODX", "ModelIDChild", "NX");
    Object("OEX", "H1");
    Occ("SEX", "OEX", "NE");
    Link("OEX", "ModelIDAlloc", "NY");
    Object("OG", "G0");
    Occ("SG", "OG", "M2");
    Link("OG", "ModelIDAlloc", "NG");
    // P's objects shown elsewhere: also in P, only in Q, in R, in S.
    Object("OS", "G0");
    Occ("SS1", "OS", "M1");
    Occ("SS2", "OS", "N1");
    Occ("SP2", "OP", "N1");
    Object("OO", "G1");
    Occ("SO", "OO", "N1");
    Object("OR", "G1");
    Occ("SR", "OR", "K1");
    Object("OT", "G2");
    Occ("ST", "OT", "L1");
    // Connectors: Q's drawn in P, P's drawn in P and Q, P's drawn only in R.
    Cxn("CQ", "H1", "OQ0001", "OP");
    CxnOcc("XQ", "CQ", "M1", "SQ0001", "SP");
    Cxn("CQ2", "H0", "OQ0002", "OP");
    CxnOcc("XQ2", "CQ2", "M2", "SQ0002", "SP");
    Cxn("CS", "G0", "OP", "OS");
    CxnOcc("XS1", "CS", "M1", "SP", "SS1");
    CxnOcc("XS2", "CS", "N1", "SP2", "SS2");
    Cxn("CR", "G1", "OR", "OR");
    CxnOcc("XR", "CR", "K1", "SR", "SR");
  }

  // The rows as text: no dates; a group made by the run is named by its
  // project; rows of the many numbered ids are folded into a count and a
  // digest per table, so that the golden stays readable.
  QStringList Rows(const QStringList &known)
  {
    QHash<QString, QString> made;
    {
      kAdoQuery q(&connection);
      EXPECT_TRUE(SqlOpenQuery(q, "SELECT GroupID, DatabaseID FROM dbGroup ORDER BY GroupID"));
      for (; !q.Eof(); q.Next())
        if (!known.contains(q.Field(0).toString()))
          made.insert(q.Field(0).toString(), "<made in " + q.Field(1).toString() + ">");
    }
    static const QRegularExpression dates(QStringLiteral("\\|(CreationDate|LastChangeDate)=[^|]*"));
    static const QRegularExpression many(QStringLiteral("^(db\\w+): \\w+=(OQ|SQ|TQ|OO|CO)\\d"));
    QStringList out;
    QHash<QString, QPair<int, QCryptographicHash *>> folded;
    for (QString row : Snapshot()) {
      row.remove(dates);
      for (auto it = made.cbegin(); it != made.cend(); ++it)
        row.replace(it.key(), it.value());
      const auto m = many.match(row);
      if (!m.hasMatch()) {
        out << row;
        continue;
      }
      auto &f = folded[m.captured(1)];
      if (!f.second)
        f.second = new QCryptographicHash(QCryptographicHash::Sha1);
      ++f.first;
      f.second->addData(QByteArray(row.toUtf8() + '\n'));
    }
    out.sort();
    for (auto it = folded.begin(); it != folded.end(); ++it) {
      out << QStringLiteral("%1: %2 numbered rows, %3")
                 .arg(it.key())
                 .arg(it.value().first)
                 .arg(QString::fromLatin1(it.value().second->result().toHex()));
      delete it.value().second;
    }
    out.sort();
    return out;
  }

  void Compare(const QString &name, const QStringList &rows)
  {
    const QString path = zorvtest::TestsPath(
        QStringLiteral("maintenance/golden/%1-%2.txt").arg(name, GetParam() == Backend::Sqlite ? "sqlite" : "mariadb"));
    zorvtest::ExpectGoldenLines(rows, path);
  }

  QStringList Groups()
  {
    QStringList ids;
    kAdoQuery q(&connection);
    EXPECT_TRUE(SqlOpenQuery(q, "SELECT GroupID FROM dbGroup"));
    for (; !q.Eof(); q.Next())
      ids << q.Field(0).toString();
    return ids;
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, ProjectToolRows, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(ProjectToolRows, ReorganizeLeavesTheRowsItAlwaysLeft)
{
  ReorganizeFixture();
  ASSERT_FALSE(HasFailure());
  const QStringList known = Groups();
  TfrmReorganize form(&host);
  form.SetSource(&query, &second, "PA", "GA0");
  form.Execute();
  ASSERT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  QStringList rows = Rows(known);
  rows << "shown: connectors " + form.ConnectorsDeletedText() + " objects " + form.ObjectsDeletedText();
  Compare("reorganize-rows", rows);
}

TEST_P(ProjectToolRows, DefragLeavesTheRowsItAlwaysLeft)
{
  DefragFixture();
  ASSERT_FALSE(HasFailure());
  const QStringList known = Groups();
  TfrmDefrag form(&host);
  form.SetSource(&query, "P");
  form.Execute();
  ASSERT_FALSE(form.Failed()) << form.MessageText().toStdString();
  QStringList rows = Rows(known);
  rows << QStringLiteral("shown: %1 / %2 in %3 passes, completed %4")
              .arg(form.ProcessedText(), form.TotalText())
              .arg(form.Passes())
              .arg(form.Completed());
  Compare("defrag-rows", rows);
}

}  // namespace
