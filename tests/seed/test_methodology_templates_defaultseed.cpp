/*
 * Checks that project templates planned from the default methodology agree with the rules in its
 * tables. SeedFacts derives the expected answers from the seed rows, while the fixture fills a
 * database and builds a plan from it with kClassProjTemplate. One test compares a full plan with
 * those facts; the other first removes a dimension and a model type and then expects them to be
 * gone from a new plan.
 */
#include <map>
#include <set>

#include "../methodology/methodologytestdb.h"
#include "../support/testsupport.h"
#include "kclassprojtemplate.h"
#include "kclasszorvdatabase.h"
#include "methodologyedits.h"
#include "methodologyseedfill.h"

using namespace methtest;

namespace {

// What the default methodology's rows say, worked out from the seed data.
struct SeedFacts {
  // The model types and dimensions must be read before the model-object rows, because the last
  // loop looks them up. A code missing from those maps would silently count as false or 0.
  SeedFacts()
  {
    for (const auto &r : SeedModelTypeRows()) {
      levelOne[r.ModelType] = r.AvailableSinceLevelOne != 0;
      modelName[r.ModelType] = QString::fromUtf8(r.Description);
    }
    std::map<int, int> dimensionOf;
    for (const auto &r : SeedObjectTypeRows())
      dimensionOf[r.ObjectType] = r.DimensionType;
    for (const auto &r : SeedModelObjectRows()) {
      // Counts the rows for each model and object type; the create flag is that of the last row,
      // which is the only one in the case Creatable accepts.
      auto &[rows, create] = pairs[{r.ModelType, r.ObjectType}];
      ++rows;
      create = r.CanCreateObjectDef != 0;
      if (r.CanCreateObjectDef == 1 && levelOne[r.ModelType])
        offeredDimensions.insert(dimensionOf[r.ObjectType]);
    }
  }
  // Requires exactly one rule for the pair, so a pair with two rows is not creatable even if both
  // allow it.
  bool Creatable(int m, int t) const
  {
    auto it = pairs.find({m, t});
    return it != pairs.end() && it->second.first == 1 && it->second.second;
  }
  std::map<int, bool> levelOne;
  std::map<int, QString> modelName;
  std::map<std::pair<int, int>, std::pair<int, bool>> pairs;
  std::set<int> offeredDimensions;
};

class TemplatesOnDefaultMethodology : public testing::TestWithParam<Backend> {
 protected:
  // Each test fills a database member of its own instead of sharing one, since the removal test
  // deletes rows.
  void SetUp() override
  {
    if (!db.Open(GetParam(), QStringLiteral("meth_seed_templates")))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    QString error;
    ASSERT_TRUE(seedfill::FillDefaultMethodology(db.connection.Database(), &error)) << error.toStdString();
    repo.AttachConnection(&db.connection, &db.query);
  }

  // Passes every switch as true, so that whatever is off in the plan can be put down to the
  // methodology. It uses EXPECT because the ASSERT macros need a function returning void.
  kClassProjTemplate FullDimensionsPlan()
  {
    kClassProjTemplate p;
    p.SetQuery(&db.query);
    EXPECT_TRUE(p.ConfigureDimensionsTemplate(true, true, true, true, true, true, true, true, true, true, true,
                                              true, true, true, true, true));
    EXPECT_TRUE(p.CreateDimensionsTemplateProject(QString(), 4, true, true, 2, true, false));
    return p;
  }

  MethodologyDb db{QStringLiteral("meth-seed-templates")};
  // Declared after db and so destroyed before it, because it is attached to db's connection and
  // query.
  kClassZorvDatabase repo;
  SeedFacts facts;
};

TEST_P(TemplatesOnDefaultMethodology, EveryPlannedObjectIsCreatableWhereItStands)
{
  const kClassProjTemplate p = FullDimensionsPlan();
  // The position in this list is the plan's notation index; NotationOn[2], for example, belongs to
  // model type 233.
  const int notationTypes[] = {10, 150, 233, 20, 30};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(p.NotationOn[i], facts.levelOne[notationTypes[i]]) << notationTypes[i];
  const int dimensions[] = {20, 30, 40, 90, 62, 21, 50, 80, 61, 60, 70};
  // Groups start at 1 here and the list at 0, so group 1 is dimension 20 and group 11 is dimension
  // 70. Group 0 is not compared.
  for (int g = 1; g < 12; ++g)
    EXPECT_EQ(p.GroupOn[g], facts.offeredDimensions.count(dimensions[g - 1]) == 1) << g;
  int plannedObjects = 0;
  for (int g = 0; g < p.GroupCount; ++g)
    for (int s = 0; s < p.ModelCount[g]; ++s) {
      if (!p.ModelEnabled[g][s])
        continue;
      const int m = p.ModelTypeCode[g][s];
      const int t = p.ModelObjectType[g][s];
      // Type 0 stands for a planned model without an object type, so there is no rule to check.
      EXPECT_TRUE(t == 0 || facts.Creatable(m, t)) << m << " " << t;
      if (g > 0) {
        EXPECT_EQ(p.ModelName[g][s], kClassProjTemplate::GetModelNumberPrefix(g, s) + facts.modelName[m]);
      }
      for (int k = 0; k < p.ObjectCount[g][s]; ++k, ++plannedObjects)
        EXPECT_FALSE(p.ObjectName[g][s][k].startsWith(QStringLiteral("Objeto"))) << m;
    }
  // Makes sure the name check above ran at least once.
  EXPECT_GT(plannedObjects, 0);
}

TEST_P(TemplatesOnDefaultMethodology, RemovedDimensionsAndNotationsLeaveThePlan)
{
  // Confirms the dimension is in use first; otherwise the check after the removal would prove
  // nothing.
  ASSERT_TRUE(IsDimensionUsed(repo, 20));
  ASSERT_TRUE(RemoveDimension(repo, 20));
  EXPECT_FALSE(IsDimensionUsed(repo, 20));
  ASSERT_TRUE(RemoveModelType(repo, 233));
  EXPECT_FALSE(HasModelTypeRules(repo, 233));
  // The process dimension stays whatever is asked.
  EXPECT_FALSE(RemoveDimension(repo, 10));
  EXPECT_TRUE(IsDimensionUsed(repo, 10));

  // The plan has to be built after the removals to reflect them. Dimension 20 is group 1 and model
  // type 233 is notation 2, hence the indexes below.
  const kClassProjTemplate p = FullDimensionsPlan();
  EXPECT_FALSE(p.GroupOn[1]);
  EXPECT_FALSE(p.NotationOn[2]);
  EXPECT_FALSE(p.GroupEnabled[1]);
  for (int s = 0; s < p.ModelCount[0]; ++s)
    if (p.ModelEnabled[0][s]) {
      EXPECT_NE(p.ModelTypeCode[0][s], 233);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TemplatesOnDefaultMethodology,
                         testing::Values(Backend::Sqlite, Backend::MariaDb), repotest::BackendName);

}  // namespace
