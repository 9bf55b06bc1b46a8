#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <memory>
#include <vector>

#include "../seed/defaultrepositoryfixture.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "kclassmethodology.h"
#include "ksemanticrules.h"

namespace dlgtest {

// Writes the window's picture to build/screenshots/<name>.png for people
// to look at; the path, or empty when it could not be written.
inline QString SaveScreenshot(QWidget &window, const QString &name)
{
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
  return window.grab().save(path) ? path : QString();
}

// The default methodology, loaded once per test binary from the seeded
// template repository.
inline const kClassMethodology &DefaultMethodology()
{
  static kClassMethodology methodology;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    QString error;
    const QString file = defaultrepo::TemplateSqliteFile(&error);
    EXPECT_FALSE(file.isEmpty()) << error.toStdString();
    kAdoConnection connection(QStringLiteral("dlgtest-methodology"));
    kAdoQuery query(&connection);
    if (connection.Open(defaultrepo::SqliteParams(file), &error)) {
      methodology.LoadDimensionTypes(query);
      methodology.LoadModelTypes(query);
      methodology.LoadObjectTypes(query);
      methodology.LoadObjectTypeAlternatives(query);
      methodology.LoadConnectorTypes(query);
      methodology.LoadModelObjectRules(query);
      methodology.LoadModelConnectorRules(query);
    }
    query.Close();
    connection.Close();
  }
  return methodology;
}

// A model window's element lists for the rules: objects and connectors
// owned here, listed in the order they were added.
class FakeModel : public kSemanticModel {
 public:
  FakeModel(std::uint8_t type = 20, int level = 1) : type_(type), level_(level) {}

  std::uint8_t ModelType() const override { return type_; }
  int ModelLevel() const override { return level_; }
  std::vector<comTObj *> Objects() const override
  {
    std::vector<comTObj *> v;
    for (const auto &o : objects_)
      v.push_back(o.get());
    return v;
  }
  std::vector<comTCxn *> Connectors() const override
  {
    std::vector<comTCxn *> v;
    for (const auto &c : connectors_)
      v.push_back(c.get());
    return v;
  }
  void SelectObject(comTObj &object) override
  {
    object.FSetcSelected(true);
    selected.push_back(&object);
  }

  // An object of the type (definition and occurrence) with a name other
  // than its type's default name unless given.
  comTObj *Obj(std::uint8_t type, const QString &name = QString(), const QString &defaultName = QStringLiteral("Padrão"))
  {
    auto o = std::make_unique<comTObj>();
    o->cObjectType = type;
    o->cObjOccType = type;
    o->cDefaultName = defaultName;
    o->cName = name.isEmpty() ? QStringLiteral("O%1").arg(objects_.size() + 1) : name;
    o->Left = 10 + 150 * int(objects_.size() % 20);
    o->Top = 10 + 120 * int(objects_.size() / 20);
    o->Width = 100;
    o->Height = 60;
    objects_.push_back(std::move(o));
    return objects_.back().get();
  }
  // A connector between two objects; either end may be missing.
  comTCxn *Cxn(comTObj *origin, comTObj *destiny, const QString &name = QStringLiteral("Relacionamento"))
  {
    auto c = std::make_unique<comTCxn>();
    c->cName = name;
    c->cSetConnector(origin, eDockCenter, destiny, eDockCenter);
    connectors_.push_back(std::move(c));
    return connectors_.back().get();
  }
  kSemanticElements Elements() const { return {Objects(), Connectors()}; }
  void SetType(std::uint8_t type, int level)
  {
    type_ = type;
    level_ = level;
  }

  std::vector<comTObj *> selected;

 private:
  std::uint8_t type_;
  int level_;
  std::vector<std::unique_ptr<comTObj>> objects_;
  std::vector<std::unique_ptr<comTCxn>> connectors_;
};

}  // namespace dlgtest
