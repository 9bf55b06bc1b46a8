/*
 * Builds the widgets that the backup and restore dialogs have in common, with their look and
 * object names set in one place. Each function creates its pieces under the parent it is given,
 * which then deletes them, and returns them for the dialog to place and fill. The functions keep
 * no state between calls apart from constant name tables.
 */
#include "backupformparts.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

#include "zodov_functions_escape.h"

namespace backupform {

const std::array<const char *, 6> &CountCaptions()
{
  // The order is a contract: AddCountRows pairs caption i with the count label and the name
  // suffixes at the same index.
  static const std::array<const char *, 6> captions{"Quantidade de Grupos",          "Quantidade de Modelos",
                                                    "Quantidade de Objetos",         "Ocorrências de Objeto",
                                                    "Quantidade de Relacionamentos", "Ocorrências de Relacionamento"};
  return captions;
}

QLabel *Heading(const QString &text, QWidget *parent)
{
  auto *label = new QLabel(StrLetterSpaceIndent(text, true, 7), parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  // A label does not paint its own background by default; without this the white text would stand
  // on the parent's colour.
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, QColor(46, 92, 138));
  p.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(p);
  label->setMinimumHeight(24);
  return label;
}

QLabel *Capitals(const QString &text, QWidget *parent)
{
  auto *label = new QLabel(StrLetterSpaceIndent(text, false, 0), parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QLineEdit *ShowLine(const QString &name, QWidget *parent)
{
  auto *line = new QLineEdit(parent);
  line->setObjectName(name);
  line->setReadOnly(true);
  line->setMinimumWidth(360);
  return line;
}

QAction *Action(QWidget *owner, const char *name, const QString &caption)
{
  auto *a = new QAction(caption, owner);
  a->setObjectName(QLatin1String(name));
  a->setToolTip(caption);
  // Being the action's parent does not put it in the widget's action list; this call does, and
  // shortcuts depend on it.
  owner->addAction(a);
  return a;
}

QToolButton *Button(QWidget *parent, const char *name, QAction *action)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  // From here on the button takes its text, hint and enabled state from the action, and a click
  // triggers it, so change the action rather than the button.
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumHeight(28);
  return b;
}

QStatusBar *StatusLine(QWidget *parent)
{
  auto *bar = new QStatusBar(parent);
  bar->setObjectName(QStringLiteral("staMessage"));
  bar->setSizeGripEnabled(false);
  return bar;
}

QLayout *WhereRows(QWidget *parent, QLineEdit *path, QLineEdit *file, QToolButton *change)
{
  // Created without a parent: the caller must set it on a widget or add it to another layout,
  // which then owns it.
  auto *where = new QGridLayout;
  where->addWidget(new QLabel(QStringLiteral("Diretório"), parent), 0, 0);
  where->addWidget(path, 0, 1);
  where->addWidget(new QLabel(QStringLiteral("Nome do arquivo"), parent), 1, 0);
  where->addWidget(file, 1, 1);
  where->addWidget(change, 2, 1, Qt::AlignLeft);
  return where;
}

void AddCountRows(QGridLayout *grid, int row, const QString &captionPrefix, const QString &prefix,
                  std::array<QLabel *, 7> &labels, QWidget *parent)
{
  // Count and caption names differ for the same row: index 1 gives prefix + "Model" beside
  // captionPrefix + "Diagrams". With row = 2 the visible pairs fill grid rows 2 to 7.
  static const char *const suffixes[7] = {"Group", "Model", "Obj", "ObjOcc", "Cxn", "CxnOcc", "Project"};
  static const char *const captionSuffixes[6] = {"Groups", "Diagrams", "Objects", "ObjOccs", "Relationships",
                                                 "RelOccs"};
  for (int i = 0; i < 7; ++i) {
    auto *count = new QLabel(QStringLiteral("---"), parent);
    count->setObjectName(prefix + QLatin1String(suffixes[i]));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setMinimumWidth(80);
    labels[size_t(i)] = count;
    // The seventh count gets no caption and no grid cell, but stays reachable as labels[6].
    // Leaving here also keeps index 6 away from the two caption arrays, which end at 5.
    if (i == 6) {
      count->hide();
      continue;
    }
    auto *caption = new QLabel(QString::fromUtf8(CountCaptions()[size_t(i)]), parent);
    caption->setObjectName(captionPrefix + QLatin1String(captionSuffixes[i]));
    grid->addWidget(caption, row + i, 0);
    grid->addWidget(count, row + i, 1);
  }
}

}  // namespace backupform
