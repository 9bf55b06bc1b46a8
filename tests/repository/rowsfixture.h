/*
 * Stops the clock at a known moment so that tests can compare stored audit dates exactly. Tests
 * write rows, read them back with Row or Count, and pass a row to ExpectAudit, which checks it
 * against the fixed stamp.
 */
#pragma once
#include <QDateTime>
#include <QVariantMap>

#include "clock.h"
#include "kdbmidas_functions.h"
#include "sqlhelperfixture.h"

namespace rowstest {

// The two constants must name the same moment, as ExpectAudit compares stored dates with the text.
inline const QDateTime kFixedNow(QDate(2024, 3, 5), QTime(14, 7, 33));
inline const QString kFixedStamp = QStringLiteral("2024-03-05 14:07:33");

// A repository whose clock stands still, with helpers to read rows back.
class RowsTest : public sqlhelpertest::RepositoryTest {
 protected:
  void SetUp() override
  {
    // The clock is set before the base SetUp, so anything stamped there gets the fixed time too.
    SetClockSource([] { return kFixedNow; });
    RepositoryTest::SetUp();
  }
  void TearDown() override { SetClockSource({}); }

  // The row's columns by name; date-times as 'yyyy-mm-dd hh:nn:ss' text.
  QVariantMap Row(const QString &table, const QString &idColumn, const QString &id)
  {
    // Only the id is bound; table and column names are joined into the SQL as given. A failed
    // query or a missing row gives an empty map.
    QVariantMap row;
    kAdoQuery q(&connection);
    if (!SqlOpenQuery(q, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + idColumn +
                             QStringLiteral(" = ?"),
                      {id}) ||
        q.Eof())
      return row;
    for (int i = 0; i < q.FieldCount(); ++i) {
      QVariant v = q.Field(i);
      // Whether a date arrives as a date-time or as text, the map ends up holding text.
      if (v.typeId() == QMetaType::QDateTime)
        v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      row.insert(q.FieldName(i), v);
    }
    return row;
  }

  int Count(const QString &table, const QString &where, const QVariantList &values)
  {
    kAdoQuery q(&connection);
    return SqlCountRows(q, table, {where, values});
  }

  // Fits a row that was created and not changed since: creation and last change must carry the
  // same user, machine and time.
  void ExpectAudit(const QVariantMap &row, const QString &id, const QString &user, const QString &machine)
  {
    EXPECT_EQ(row.value(QStringLiteral("CreationGUID")).toString(), id);
    EXPECT_EQ(row.value(QStringLiteral("CreationUser")).toString(), user);
    EXPECT_EQ(row.value(QStringLiteral("LastChangeUser")).toString(), user);
    EXPECT_EQ(row.value(QStringLiteral("CreationMachine")).toString(), machine);
    EXPECT_EQ(row.value(QStringLiteral("LastChangeMachine")).toString(), machine);
    EXPECT_EQ(row.value(QStringLiteral("CreationDate")).toString(), kFixedStamp);
    EXPECT_EQ(row.value(QStringLiteral("LastChangeDate")).toString(), kFixedStamp);
  }
};

// Texts that must be stored and found exactly.
inline const QStringList &AwkwardNames()
{
  static const QStringList names{QStringLiteral("O'Brien's order"), QStringLiteral("back\\slash\\"),
                                 QStringLiteral("100% done"),       QStringLiteral("a; DROP TABLE dbObject; --"),
                                 QStringLiteral("line\r\nbreak"),   QString::fromUtf8("Aprovação Ñandú")};
  return names;
}

}  // namespace rowstest
