/*
 * Builds the wait window and ties it to the explorer builder through progress callbacks. Prepare
 * hands the builder its inputs and comes before RunLoadProjectNode, which resets the display, runs
 * the load and hides the window again. During the load the builder reports counts and steps
 * through the callbacks, which write them straight into the labels and bars. The builder's result
 * is passed back to the caller unchanged.
 */
#include "formprojecttree.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "zodov_functions_escape.h"

namespace {

QLabel *Label(const QString &text, QWidget *parent)
{
  auto *label = new QLabel(text, parent);
  label->setAutoFillBackground(true);
  return label;
}

}  // namespace

TfrmProjectTree::TfrmProjectTree(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("frmProjectTree"));
  setFixedSize(600, 362);
  QFont bold(QStringLiteral("Segoe UI"));
  bold.setBold(true);
  setFont(bold);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pnlForm = new QFrame(this);
  pnlForm->setAutoFillBackground(true);
  outer->addWidget(pnlForm);
  auto *form = new QVBoxLayout(pnlForm);
  pnlTop = Label(StrLetterSpaceTitle(QStringLiteral("Atualizando Process Explorer"), true), pnlForm);
  pnlTop->setMinimumHeight(36);
  form->addWidget(pnlTop);
  pnlContents = new QFrame(pnlForm);
  pnlContents->setAutoFillBackground(true);
  form->addWidget(pnlContents, 1);
  auto *grid = new QGridLayout(pnlContents);
  pnlReading_Title = Label(QStringLiteral("   Lendo informações do banco de dados"), pnlContents);
  barReading = new QProgressBar(pnlContents);
  pnlWriting_Title = Label(QStringLiteral("   Montando hierarquia de modelos"), pnlContents);
  barWriting = new QProgressBar(pnlContents);
  pnlGroups_Text = Label(QStringLiteral("   Quantidade de grupos"), pnlContents);
  valGroups = Label(QStringLiteral("0"), pnlContents);
  pnlModels_Text = Label(QStringLiteral("   Quantidade de modelos"), pnlContents);
  valModels = Label(QStringLiteral("0"), pnlContents);
  grid->addWidget(pnlReading_Title, 0, 0, 1, 2);
  grid->addWidget(barReading, 1, 0, 1, 2);
  grid->addWidget(pnlWriting_Title, 2, 0, 1, 2);
  grid->addWidget(barWriting, 3, 0, 1, 2);
  grid->addWidget(pnlGroups_Text, 4, 0);
  grid->addWidget(valGroups, 4, 1);
  grid->addWidget(pnlModels_Text, 5, 0);
  grid->addWidget(valModels, 5, 1);
  pnlBottom = new QFrame(pnlForm);
  pnlBottom->setAutoFillBackground(true);
  auto *bottom = new QVBoxLayout(pnlBottom);
  pnlMessage = Label(QStringLiteral("Por favor aguarde o fim da operação para continuar").toUpper(), pnlBottom);
  pnlMessage->setAlignment(Qt::AlignCenter);
  bottom->addWidget(pnlMessage);
  form->addWidget(pnlBottom);

  // The callbacks capture this form. That holds because the builder is a member of the form and
  // cannot outlive it.
  kExplorerBuildProgress &p = builder_.Progress;
  p.GroupsCounted = [this](int n) { valGroups->setText(StrFormatThousands(n)); };
  p.ModelsCounted = [this](int n) {
    // A negative count stands for an unknown number and is shown as "?". The maximum is kept at 1
    // or more, because a QProgressBar whose minimum and maximum are both 0 turns into a busy
    // indicator. A count of 250 gives a maximum of 250, while 0 and -1 both give 1.
    valModels->setText(n < 0 ? QStringLiteral("?") : StrFormatThousands(n));
    barReading->setMaximum(std::max(1, n));
    barWriting->setMaximum(std::max(1, n));
  };
  // QProgressBar ignores a value outside its range, so the step is capped: step 251 of 250 shows a
  // full bar instead of being dropped.
  p.ReadingStep = [this](int n) { barReading->setValue(std::min(n, barReading->maximum())); };
  p.WritingStep = [this](int n) { barWriting->setValue(std::min(n, barWriting->maximum())); };
  // Only painting: no input and no timer may run inside a load.
  p.Pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers); };
}

void TfrmProjectTree::Prepare(kAdoQuery *query, QTreeWidget *tree, const QString &userId,
                              QTreeWidgetItem *projectNode)
{
  builder_.Prepare(query, tree, userId, projectNode);
}

bool TfrmProjectTree::RunLoadProjectNode()
{
  // The form can serve several loads, so the figures of the previous one are cleared before the
  // window appears.
  valGroups->setText(QStringLiteral("0"));
  valModels->setText(QStringLiteral("0"));
  barReading->setValue(0);
  barWriting->setValue(0);
  // With no parent, or a hidden one, the load runs without showing anything.
  if (parentWidget() && parentWidget()->isVisible()) {
    const QRect host = parentWidget()->frameGeometry();
    // Places the form's centre on the parent's. For a parent centred at (800, 500) the 600 by 362
    // form has its own centre at (299, 180), so its corner goes to (501, 320).
    move(host.center() - rect().center());
    show();
  }
  const bool ok = builder_.LoadProjectNode();
  // The bars are filled whether or not the load succeeded; only the return value tells the two
  // apart.
  barReading->setValue(barReading->maximum());
  barWriting->setValue(barWriting->maximum());
  hide();
  return ok;
}

// Reads entries up to index 7, so the colour set must have at least eight.
void TfrmProjectTree::ApplySkinColors(const SkinDialogColors &colors)
{
  // Changes only the background role and keeps the rest of the palette. The labels and frames show
  // it because they were created with autoFillBackground.
  auto paint = [](QWidget *w, const QColor &c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
  };
  paint(this, colors[0]);
  paint(pnlForm, colors[1]);
  for (QWidget *w : {static_cast<QWidget *>(pnlBottom), static_cast<QWidget *>(pnlReading_Title),
                     static_cast<QWidget *>(pnlWriting_Title), static_cast<QWidget *>(pnlGroups_Text),
                     static_cast<QWidget *>(pnlModels_Text)})
    paint(w, colors[2]);
  for (QWidget *w : {static_cast<QWidget *>(valGroups), static_cast<QWidget *>(valModels)})
    paint(w, colors[3]);
  paint(pnlTop, colors[5]);
  paint(pnlMessage, colors[5]);
  paint(pnlContents, colors[7]);
}
