#pragma once
// A repository for the process documents: models of any type, objects
// detailing them, allocation models, occurrences and connectors.
#include <gtest/gtest.h>

#include <QPainter>

#include "emfwriter.h"
#include "kvarntestrepo.h"
#include "processspec.h"

namespace spectest {

using kvarntest::Backend;

class SpecRepository : public kvarntest::KvarnRepository {
 protected:
  using KvarnRepository::KvarnRepository;

  // A model of the given type under the parent's key ("" for a top model).
  void AddTypedModel(const QString &key, const QString &name, const QString &parentKey, int level, int type)
  {
    ASSERT_TRUE(DbCreateModelRow(repo.query, M(key), G, parentKey.isEmpty() ? QStringLiteral("0") : M(parentKey),
                                 name, std::uint8_t(type), level, QString(), QStringLiteral("u"),
                                 QStringLiteral("m")));
  }
  // An object detailing the model.
  void Detail(const QString &objectKey, const QString &name, const QString &modelKey,
              const QString &description = QString(), int type = 10)
  {
    Obj(objectKey, name, type, description);
    Owner(objectKey, modelKey);
  }
  void Alloc(const QString &objectKey, const QString &modelKey) { Set(objectKey, "ModelIDAlloc", M(modelKey)); }
  void At(const QString &occKey, int y)
  {
    ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectOcc"), {{QStringLiteral("PositionY"), y}},
                            {QStringLiteral("ObjectOccID = ?"), {S(occKey)}}),
              1);
  }
  // A connector of the type between two occurrences, drawn in the model.
  void Connect(const QString &fromOcc, const QString &toOcc, const QString &modelKey, int type)
  {
    const QString c = Id(QStringLiteral("C"), QString::number(++links));
    ASSERT_TRUE(DbCreateConnectorRow(repo.query, c, G, QStringLiteral("liga"), std::uint8_t(type),
                                     O(occObject.value(fromOcc)), O(occObject.value(toOcc)), QStringLiteral("u"),
                                     QStringLiteral("m")));
    ASSERT_TRUE(DbCreateConnectorOccRow(repo.query, Id(QStringLiteral("D"), QString::number(links)), c, M(modelKey),
                                        S(fromOcc), S(toOcc), 0, 0, 0));
  }
};

// A table's body rows, its cells cut by the column count.
inline QList<QStringList> Rows(const kSpecTable &t)
{
  QList<QStringList> rows;
  const int n = t.ColumnCount();
  for (qsizetype i = 0; i + n <= t.CellTexts.size(); i += n)
    rows << t.CellTexts.mid(i, n);
  return rows;
}

// Draws a small EMF for every model but the ones listed.
struct FakeRenderer {
  QStringList failing, calls, files;
  bool operator()(const QString &modelId, const QString &file)
  {
    calls << modelId;
    files << file;
    if (failing.contains(modelId))
      return false;
    EmfWriter dev(file, QSize(400, 200), 72);
    QPainter p(&dev);
    p.drawRect(QRect(10, 10, 380, 180));
    p.drawText(QRect(0, 0, 400, 200), Qt::AlignCenter, QStringLiteral("figura"));
    p.end();
    return true;
  }
};

}  // namespace spectest
