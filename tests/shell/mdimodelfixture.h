#pragma once
// The main window after a real sign-in on a copy of the started SQLite
// repository: rows for a project, its models, objects and connectors written
// with the repository's row helpers, a model opened as a click on its
// explorer node opens it, and mouse events as the window system sends them.
#include <QHash>
#include <QMouseEvent>
#include <QString>

#include "shelltestsupport.h"

class QAction;
class TfrmModel;
class comTObj;

namespace shelltest {

// A fresh row id with the kind's letter in front.
QString NewId(const char *kind);

// A mouse event at a widget's client point; a move carries no button of
// its own, a release holds none.
void SendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, QPoint pos,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
void Click(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier);

class MdiModelFixture : public ::testing::Test {
 protected:
  void SetUp() override { StartSignedIn(); }
  void TearDown() override { program.reset(); }
  TfrmMDI &M() { return program->Main(); }

  // The program started and signed in, its main window at a fixed size.
  void StartSignedIn();
  // A project with one group: sets project and group.
  void AddProject(const QString &name, const QString &groupName);
  // A model row in the group below the parent ("0": a top model).
  QString AddModelRow(const QString &name, unsigned char type = 233, const QString &parent = QStringLiteral("0"),
                      int level = 1);
  // An object and its occurrence; the object is kept in objectOf.
  QString AddObject(const QString &inModel, unsigned char type, int x, int y, const QString &name,
                    const QString &inGroup = {});
  QString AddObject(unsigned char type, int x, int y, const QString &name)
  {
    return AddObject(model, type, x, y, name);
  }
  // One more occurrence of the object behind an occurrence.
  QString AddOccurrence(const QString &inModel, const QString &ofOcc, unsigned char type, int x, int y);
  // A connector between two occurrences of model; kept in connectorOf.
  QString AddConnector(const QString &from, const QString &to);
  // Opens the model as a click on its explorer node does.
  void OpenFromExplorer(const QString &modelId, bool expandTree = true);
  void OpenThroughExplorer() { OpenFromExplorer(model); }

  Folders folders;
  DialogScript script;
  std::unique_ptr<Program> program;
  QString project, group, model;
  QHash<QString, QString> objectOf, connectorOf;
};

// The main window's commands on the open model, run as their ribbon buttons
// run them on a selection made in the window.
class MdiCommandFixture : public MdiModelFixture {
 protected:
  TfrmModel &W() { return *M().CurrentModelWindow; }
  comTObj &Obj(const QString &occ);
  // Models open at the reset entry of the zoom list.
  void OpenThroughExplorer();
  void Select(const QStringList &occs);
  // The title of the last undo step.
  QString LastTitle() const;
  // Runs the command as its ribbon button does; the action must be enabled.
  void Run(QAction *action);
};

}  // namespace shelltest
