/*
 * Shows a small frameless welcome window with the product name, version and notice, which any key
 * press closes. The constructor nests two panels inside the dialog and fills the labels through
 * SetCaptions; ApplySkinColors is separate and gives the three layers their backgrounds.
 */
#include "formwelcome.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"

TfrmWelcome::TfrmWelcome(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmWelcome"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(420, 220);
  auto *outer = new QVBoxLayout(this);
  // The one-pixel margin leaves a strip of the dialog's own background visible around pnlForm,
  // which acts as the border of the frameless window.
  outer->setContentsMargins(1, 1, 1, 1);
  pnlForm = new QFrame(this);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));
  outer->addWidget(pnlForm);
  auto *col = new QVBoxLayout(pnlForm);
  imgWelcome = new QLabel(QStringLiteral("ZORV"), pnlForm);
  imgWelcome->setObjectName(QStringLiteral("imgWelcome"));
  QFont big = imgWelcome->font();
  big.setPointSize(28);
  big.setBold(true);
  imgWelcome->setFont(big);
  imgWelcome->setAlignment(Qt::AlignCenter);
  // The stretch factor gives the title all the spare height, keeping the text panel at the bottom.
  col->addWidget(imgWelcome, 1);
  pnlContents = new QFrame(pnlForm);
  pnlContents->setObjectName(QStringLiteral("pnlContents"));
  auto *text = new QVBoxLayout(pnlContents);
  lblSoftware = new QLabel(pnlContents);
  lblVersion = new QLabel(pnlContents);
  lblNotice = new QLabel(pnlContents);
  for (QLabel *l : {lblSoftware, lblVersion, lblNotice})
    text->addWidget(l);
  col->addWidget(pnlContents);
  // Needs the three labels to exist already.
  SetCaptions();
}

void TfrmWelcome::SetCaptions()
{
  lblSoftware->setText(QStringLiteral(" ZORV BPMN++ Rararad"));
  lblVersion->setText(QStringLiteral("Versão ") + VersionGetText(true));
  lblNotice->setText(QStringLiteral("ZORV - todos os direitos reservados - 2024"));
}

void TfrmWelcome::ApplySkinColors(const SkinDialogColors &c)
{
  ControlSetBackground(this, c[0]);
  ControlSetBackground(pnlForm, c[5]);
  ControlSetBackground(pnlContents, c[3]);
}

// The base handler is not called, so Escape and Enter act like every other key. Closing only hides
// the dialog, since delete-on-close is not set here.
void TfrmWelcome::keyPressEvent(QKeyEvent *event)
{
  event->accept();
  close();
}
