#pragma once
// A repository with one BPMN model to export, on SQLite or MariaDB, and the
// means to run writer sections into a file and read what they wrote.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "../repository/sqlhelperfixture.h"
#include "kclassxpdlexport.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "testsupport.h"

namespace xpdltest {

// Lines joined by LF, the block ended by CR LF as the writer ends it.
inline QString Blk(std::initializer_list<const char *> lines)
{
  QStringList parts;
  for (const char *l : lines)
    parts << QString::fromUtf8(l);
  return parts.join(u'\n') + QStringLiteral("\r\n");
}

// Generated GUIDs (upper or lower case) as "{G}", so goldens are stable.
inline QString MaskGuids(QString text)
{
  static const QRegularExpression guid(QStringLiteral(
      "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
  return text.replace(guid, QStringLiteral("{G}"));
}

// True when the text parses as XML; a fragment is wrapped in a root that
// declares the namespaces the writer uses.
inline bool WellFormed(const QString &text, bool fragment, QString *error = nullptr)
{
  const QString doc = fragment ? QStringLiteral("<Root xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" xmlns:") +
                                     QLatin1String(kClassXPDLExport::kNamespacePrefix) + QStringLiteral("=\"") +
                                     QLatin1String(kClassXPDLExport::kNamespaceUri) + QStringLiteral("\">") + text +
                                     QStringLiteral("</Root>")
                               : text;
  QXmlStreamReader reader(doc);
  while (!reader.atEnd())
    reader.readNext();
  if (reader.hasError() && error)
    *error = reader.errorString() + QStringLiteral(" at line ") + QString::number(reader.lineNumber());
  return !reader.hasError();
}

class ExportTest : public sqlhelpertest::RepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("xpdlexport"); }
  void SetUp() override
  {
    RepositoryTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    lookup.SetConnection(&connection);
    writer.SetQueries(&query, &lookup);
    folder = zorvtest::MakeTempDir(QStringLiteral("xpdl"));
    ASSERT_TRUE(DbCreateDatabaseRow(query, "D1", "Projeto", QString(), "ana", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G1", "Grupo", "D1", QString(), "ana", "m"));
  }

  void Model(const QString &id, const QString &name, const QString &description = QString())
  {
    ASSERT_TRUE(DbCreateModelRow(query, id, "G1", "0", name, 150, 1, description, "ana", "m"));
  }
  void TypeDescription(int type, const QString &description)
  {
    ASSERT_EQ(SqlInsertRow(query, "dbObjectType", {{"ObjectType", type}, {"Description", description}}), 1)
        << query.LastError().toStdString();
  }
  // An object and its occurrence; the occurrence type defaults to the
  // object type.
  void Node(const QString &model, const QString &occ, int type, const QString &name, QRect r, int occType = 0,
            int subtype = 0, int color = 0xFFFFFF, const QString &description = QString())
  {
    ASSERT_TRUE(DbCreateObjectRowAllColumns(query, QStringLiteral("O_") + occ, "G1", name, description, QString(), 0,
                                            type, subtype, 0, "ana", "m"))
        << query.LastError().toStdString();
    ASSERT_TRUE(DbCreateObjectOccRow(query, occ, occType ? occType : type, QStringLiteral("O_") + occ, model, r.x(),
                                     r.y(), r.width(), r.height(), 0, color, 0, 0, "ana", "m", 1, 0))
        << query.LastError().toStdString();
  }
  void Connector(const QString &model, const QString &id, const QString &from, const QString &to, int points,
                 int dockFrom, int dockTo, const QList<QPoint> &route, const QString &name = QString(),
                 const QString &description = QString())
  {
    ASSERT_TRUE(DbCreateConnectorRow(query, QStringLiteral("C_") + id, "G1", name, 1, QStringLiteral("O_") + from,
                                     QStringLiteral("O_") + to, "ana", "m"));
    if (!description.isEmpty()) {
      ASSERT_EQ(SqlExecute(query, QStringLiteral("UPDATE dbConnector SET Description = ? WHERE ConnectorID = ?"),
                           {description, QString(QStringLiteral("C_") + id)}),
                1);
    }
    QList<QPoint> p = route;
    while (p.size() < 6)
      p.append(QPoint());
    ASSERT_TRUE(DbCreateConnectorOccRowFull(query, id, QStringLiteral("C_") + id, model, from, to, points,
                                            static_cast<signed char>(dockFrom), static_cast<signed char>(dockTo),
                                            QPoint(), p[0], p[1], p[2], p[3], p[4], p[5]));
  }

  // Runs the sections on a fresh file for the model and returns what they
  // wrote, without the byte-order mark.
  QString Run(const QString &model, const std::function<void()> &sections, bool colors = false, bool sizes = false)
  {
    const QString path = folder + QStringLiteral("/part.xpdl");
    writer.ConvertColors = colors;
    writer.ConvertSizes = sizes;
    writer.ModelID = model;
    EXPECT_TRUE(writer.FCreateFile(path));
    writer.FLoadOccurrences();
    sections();
    EXPECT_TRUE(writer.FCloseFile());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return QString();
    QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    return QString::fromUtf8(bytes.mid(3));
  }

  kAdoQuery lookup;
  kClassXPDLExport writer;
  QString folder;
};

}  // namespace xpdltest
