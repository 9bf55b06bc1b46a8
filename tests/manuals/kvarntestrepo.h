#pragma once
#include <gtest/gtest.h>

#include <QHash>

#include "../dialogs/findtestdb.h"
#include "kdbmidas_functions_connectors.h"
#include "kvarnmanualdata.h"

namespace kvarntest {

using dlgtest::Backend;

constexpr int kActivity = 11;
constexpr int kEvent = 13;
constexpr int kExternalProcess = 7;
constexpr int kAndOperator = 151;
constexpr int kUnit = 20;
constexpr int kPosition = 21;
constexpr int kSystem = 30;
constexpr int kModule = 31;
constexpr int kNormative = 50;

// A default repository with a project and a group, and short helpers for
// models, objects, their occurrences and the connectors drawn between
// occurrences. Keys name things inside a test; ids carry the test's suffix.
class KvarnRepository : public dlgtest::FindRepository {
 protected:
  using FindRepository::FindRepository;

  void SetUp() override
  {
    FindRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    repo.query.SetSql(QStringLiteral("SELECT ConnectorType FROM dbConnectorType ORDER BY ConnectorType"));
    ASSERT_TRUE(repo.query.Open());
    ASSERT_FALSE(repo.query.Eof());
    cxnType = repo.query.Field(0).toInt();
    repo.query.Close();
    P = Id("P", "kvarn");
    G = Id("G", "g");
    Project(P, QStringLiteral("Kvarn"));
    Group(G, QStringLiteral("Processos"), P);
  }

  QString M(const QString &key) const { return Id(QStringLiteral("M"), key); }
  QString O(const QString &key) const { return Id(QStringLiteral("O"), key); }
  QString S(const QString &key) const { return Id(QStringLiteral("S"), key); }

  // A model under the parent's key ("" for a top model, whose parent is "0").
  void AddModel(const QString &key, const QString &name, const QString &parentKey, int level,
                const QString &description = QString())
  {
    ASSERT_TRUE(DbCreateModelRow(repo.query, M(key), G, parentKey.isEmpty() ? QStringLiteral("0") : M(parentKey),
                                 name, 20, level, description, QStringLiteral("u"), QStringLiteral("m")));
  }
  // An object; a null description stays NULL, an empty one is ''.
  void Obj(const QString &key, const QString &name, int type, const QString &description = QString())
  {
    ASSERT_EQ(SqlInsertRow(repo.query, QStringLiteral("dbObject"),
                           {{QStringLiteral("ObjectID"), O(key)},
                            {QStringLiteral("GroupID"), G},
                            {QStringLiteral("Name"), name},
                            {QStringLiteral("ObjectType"), type},
                            {QStringLiteral("Description"), description.isNull() ? QVariant() : QVariant(description)},
                            {QStringLiteral("FlagOpen"), 0}}),
              1);
  }
  void Set(const QString &objectKey, const QString &column, const QVariant &value)
  {
    ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObject"), {{column, value}},
                            {QStringLiteral("ObjectID = ?"), {O(objectKey)}}),
              1);
  }
  // The object details the model (it owns it).
  void Owner(const QString &objectKey, const QString &modelKey) { Set(objectKey, "ModelIDChild", M(modelKey)); }
  // An occurrence of the object in the model; its key defaults to the object's.
  void Put(const QString &objectKey, const QString &modelKey, QString occKey = QString())
  {
    if (occKey.isEmpty())
      occKey = objectKey;
    Occurrence(S(occKey), O(objectKey), M(modelKey));
    occObject.insert(occKey, objectKey);
    occModel.insert(occKey, modelKey);
  }
  // An object with one occurrence in the model, under one key.
  void Node(const QString &key, const QString &name, int type, const QString &modelKey,
            const QString &description = QString())
  {
    Obj(key, name, type, description);
    Put(key, modelKey);
  }
  // The occurrence's kind and place.
  void Place(const QString &occKey, const QVariant &occType, int x, int y)
  {
    ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectOcc"),
                            {{QStringLiteral("ObjectOccType"), occType},
                             {QStringLiteral("PositionX"), x},
                             {QStringLiteral("PositionY"), y}},
                            {QStringLiteral("ObjectOccID = ?"), {S(occKey)}}),
              1);
  }
  // A connector between the occurrences' objects, drawn in the origin's model.
  void Flow(const QString &fromOcc, const QString &toOcc)
  {
    const QString c = Id(QStringLiteral("C"), QString::number(++links));
    ASSERT_TRUE(DbCreateConnectorRow(repo.query, c, G, QStringLiteral("liga"), std::uint8_t(cxnType),
                                     O(occObject.value(fromOcc)), O(occObject.value(toOcc)), QStringLiteral("u"),
                                     QStringLiteral("m")));
    ASSERT_TRUE(DbCreateConnectorOccRow(repo.query, Id(QStringLiteral("D"), QString::number(links)), c,
                                        M(occModel.value(fromOcc)), S(fromOcc), S(toOcc), 0, 0, 0));
  }

  kKvarnManualData Load(const QString &modelKey)
  {
    kKvarnManualLoader loader(&repo.connection);
    return loader.Load(modelKey.isEmpty() ? QString() : M(modelKey));
  }
  // The flow list as the document prints its entries.
  static QStringList FlowLines(const kKvarnManualData &d)
  {
    QStringList lines;
    for (const kKvarnFlowEntry &e : d.Flow)
      lines << (e.Description.isEmpty() ? QString(e.Text + ".") : QString(e.Text + ": " + e.Description));
    return lines;
  }

  QString P, G;
  int cxnType = 0;
  int links = 0;
  QHash<QString, QString> occObject, occModel;
};

}  // namespace kvarntest
