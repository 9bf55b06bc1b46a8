#pragma once
#include "kclassmethodology.h"
#include "kdbmidas_functions_connectors.h"
#include "kvarntestrepo.h"
#include "oxbelmanualdata.h"

namespace oxbeltest {

constexpr int kHorizontalLane = 146;
constexpr int kVerticalLane = 148;
constexpr int kApproval = 232;

// The Kvarn repository helpers with occurrence kinds and places, typed
// connectors and the methodology's type names.
class OxbelRepository : public kvarntest::KvarnRepository {
 protected:
  void SetUp() override
  {
    KvarnRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_EQ(methodology.LoadObjectTypes(repo.query), 1);
  }

  // A connector of the type between the occurrences' objects, drawn in the origin's model.
  void Connect(const QString &fromOcc, const QString &toOcc, int type)
  {
    const QString c = Id(QStringLiteral("C"), QString::number(++links));
    ASSERT_TRUE(DbCreateConnectorRow(repo.query, c, G, QStringLiteral("liga"), std::uint8_t(type),
                                     O(occObject.value(fromOcc)), O(occObject.value(toOcc)), QStringLiteral("u"),
                                     QStringLiteral("m")));
    ASSERT_TRUE(DbCreateConnectorOccRow(repo.query, Id(QStringLiteral("D"), QString::number(links)), c,
                                        M(occModel.value(fromOcc)), S(fromOcc), S(toOcc), 0, 0, 0));
  }
  kOxbelQueries Queries() { return kOxbelQueries(&repo.connection, &methodology); }
  QString TypeName(int type) const { return methodology.GetObjectTypeName(std::uint8_t(type), false); }

  kClassMethodology methodology;
};

}  // namespace oxbeltest
