/*
 * Runs one defragmentation of a project inside a single transaction and shows the outcome.
 * SetSource must come before the form is shown, because showing it resets the panels and starts
 * the run timer, whose tick calls Execute. Execute hands the query, the database id and the
 * progress bar to kClassDefrag, then commits or rolls back. The result stays in completed_,
 * passes_ and failure_ for the opener to read, while the panels show counts, a no-fragments text
 * or the failure.
 */
#include "formdefrag.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QGridLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "adoquery.h"
#include "kclassdefrag.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"

TfrmDefrag::TfrmDefrag(kProjectToolsHost *host, QWidget *parent)
    : kProjectToolForm(host, QStringLiteral("D E F R A G    P R O J E C T"), parent)
{
  setObjectName(QStringLiteral("frmDefrag"));
  Section project = AddSection("pnlProject");
  pnlProject = project.panel;
  pnlProjectCaption = project.caption;
  pnlName = CounterPanel(pnlProject, "pnlName", Qt::AlignLeft);
  project.rows->addWidget(pnlName);

  Section fragments = AddSection("pnlFragments");
  pnlFragments = fragments.panel;
  pnlFragmentsCaption = fragments.caption;
  // The no-fragments panel lies over the counters.
  auto *counters = new QWidget(pnlFragments);
  auto *stack = new QGridLayout(counters);
  stack->setContentsMargins(0, 0, 0, 0);
  auto *row = new QWidget(counters);
  auto *rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(3);
  pnlQuant_Processed = CounterPanel(row, "pnlQuant_Processed", Qt::AlignRight);
  pnlQuant_Aux = CounterPanel(row, "pnlQuant_Aux", Qt::AlignHCenter);
  pnlQuant_Aux->setMinimumWidth(24);
  pnlQuant_Total = CounterPanel(row, "pnlQuant_Total", Qt::AlignRight);
  pnlQuant_Progress = new QWidget(row);
  pnlQuant_Progress->setObjectName(QStringLiteral("pnlQuant_Progress"));
  pnlQuant_Progress->setMinimumSize(220, 24);
  auto *pl = new QHBoxLayout(pnlQuant_Progress);
  pl->setContentsMargins(4, 4, 4, 4);
  barExecution = ProgressBar(pnlQuant_Progress, "barExecution");
  pl->addWidget(barExecution);
  rl->addWidget(pnlQuant_Processed);
  rl->addWidget(pnlQuant_Aux);
  rl->addWidget(pnlQuant_Total);
  rl->addWidget(pnlQuant_Progress, 1);
  pnlQuant_Zero = CounterPanel(counters, "pnlQuant_Zero", Qt::AlignLeft);
  // Both widgets share cell 0,0. The zero panel is created after the counter row, so it is higher
  // in the sibling order and covers the counters whenever it is visible.
  stack->addWidget(row, 0, 0);
  stack->addWidget(pnlQuant_Zero, 0, 0);
  fragments.rows->addWidget(counters);

  AddRunParts([this] { tmrExecutionTimer(); });

  // Texts and colors are written straight into the panels, so both calls have to follow the
  // creation of every widget above.
  SetTexts();
  pnlQuant_Zero->setVisible(false);
  ApplySkinColors(CurrentSkinDialogColors());
  setMinimumWidth(520);
}

void TfrmDefrag::SetTexts()
{
  actOK->setText(QStringLiteral("OK"));
  SetTitleFromCommand(QStringLiteral("actProjectDefrag"), QStringLiteral("Desfragmentar projeto"));
  pnlProjectCaption->setText(StrUpperIndented(QStringLiteral("Projeto")));
  pnlFragmentsCaption->setText(StrUpperIndented(QStringLiteral("Fragmentos")));
  pnlQuant_Aux->setText(QStringLiteral("/"));
  pnlQuant_Zero->setText(QStringLiteral("  Nenhum fragmento encontrado no projeto"));
  pnlQuant_Processed->setToolTip(QString::fromUtf8("Quantidade de fragmentos \r\n apagados pela desfragmentação"));
  pnlQuant_Total->setToolTip(QStringLiteral("Quantidade de fragmentos \r\n encontrados no projeto"));
}

// Keeps a borrowed pointer, which must stay valid until the run has ended. A null query or an
// empty id is accepted here and reported by Execute as a failure.
void TfrmDefrag::SetSource(kAdoQuery *query, const QString &databaseId)
{
  query_ = query;
  databaseId_ = databaseId;
}

void TfrmDefrag::ApplySkinColors(const SkinDialogColors &c)
{
  ControlSetBackground(this, c[0]);
  ControlSetBackground(pnlForm, c[1]);
  // The casts give the braced list one element type; a mix of QLabel and QWidget pointers would
  // not compile in this loop.
  for (QWidget *w : {pnlBottom, static_cast<QWidget *>(pnlName), static_cast<QWidget *>(pnlQuant_Processed),
                     static_cast<QWidget *>(pnlQuant_Aux), static_cast<QWidget *>(pnlQuant_Total),
                     static_cast<QWidget *>(pnlQuant_Zero)})
    ControlSetBackground(w, c[2]);
  ControlSetBackground(pnlQuant_Progress, c[3]);
  ControlSetBackground(pnlTop, c[5]);
  ControlSetBackground(pnlProject, c[7]);
  ControlSetBackground(pnlFragments, c[7]);
}

void TfrmDefrag::showEvent(QShowEvent *event)
{
  kProjectToolForm::showEvent(event);
  FormActivate();
}

// Clears what an earlier showing left behind, so a form shown again starts from "0 / 0" with no
// message. Without a query the name panel holds just its two-space indent.
void TfrmDefrag::FormActivate()
{
  CenterOverParent();
  pnlName->setText(QStringLiteral("  ") + (query_ ? SqlGetDatabaseName(*query_, databaseId_) : QString()));
  pnlQuant_Zero->setVisible(false);
  pnlQuant_Processed->setText(QStringLiteral("0"));
  pnlQuant_Total->setText(QStringLiteral("0"));
  barExecution->setValue(0);
  HideRunMessage();
  StartRunTimer();
}

void TfrmDefrag::tmrExecutionTimer() { Execute(); }

void TfrmDefrag::Execute()
{
  SetRunning(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  completed_ = false;
  passes_ = 0;
  failure_.clear();
  HideRunMessage();
  pnlQuant_Zero->setVisible(false);
  kClassDefrag defrag;
  // With nothing to work on, no transaction is opened; the text in failure_ is enough to lead to
  // the failure display below.
  if (!query_ || databaseId_.isEmpty()) {
    failure_ = QStringLiteral("Nenhum projeto a desfragmentar.");
  } else {
    kdbrows::Transaction tx(*query_);
    if (!tx.Started()) {
      failure_ = QString::fromUtf8("Não foi possível iniciar a transação: ") + query_->LastError();
    } else {
      defrag.Init(query_, barExecution);
      completed_ = defrag.Run(databaseId_);
      passes_ = defrag.Passes();
      // Failed() decides on the rollback, not the answer of Run: a run that returns false without
      // a failure is still committed, and completed_ then tells the opener that fragments remain.
      if (defrag.Failed()) {
        tx.Rollback();
        failure_ = defrag.FailureText();
      } else if (!tx.Commit()) {
        failure_ = QString::fromUtf8("A desfragmentação não pôde ser gravada: ") + query_->LastError();
      }
    }
  }
  if (!failure_.isEmpty()) {
    // Run may have returned true before the commit failed, so the flag is taken back here. passes_
    // keeps its number even then.
    completed_ = false;
    pnlQuant_Processed->setText(QStringLiteral("-"));
    pnlQuant_Total->setText(QStringLiteral("-"));
    barExecution->setValue(0);
    ShowRunMessage(QString::fromUtf8("A desfragmentação não foi feita; nada foi alterado.\r\n") + failure_);
  } else if (defrag.FragmentsFound != 0) {
    // Found goes to the right of the slash and moved to the left: 12 found and 10 moved reads "10
    // / 12".
    pnlQuant_Total->setText(StrFormatThousands(defrag.FragmentsFound));
    pnlQuant_Processed->setText(StrFormatThousands(defrag.FragmentsMoved));
  } else {
    pnlQuant_Zero->setVisible(true);
  }
  // Override cursors form a stack, so this call has to match the one set at the start on each
  // path; that is why failures are collected in failure_ instead of returning early.
  QApplication::restoreOverrideCursor();
  SetRunning(false);
}

QString TfrmDefrag::NameText() const { return pnlName->text(); }
QString TfrmDefrag::ProcessedText() const { return pnlQuant_Processed->text(); }
QString TfrmDefrag::TotalText() const { return pnlQuant_Total->text(); }
// Asks for the panel's own hidden flag; isVisible would also be false whenever the form itself is
// not on screen.
bool TfrmDefrag::ZeroPanelShown() const { return !pnlQuant_Zero->isHidden(); }
QString TfrmDefrag::ZeroText() const { return pnlQuant_Zero->text(); }
QString TfrmDefrag::MessageText() const { return RunMessageText(); }
