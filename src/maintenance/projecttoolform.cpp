/*
 * Builds the frame the project forms share, with a title label, a column for contents and a bottom
 * panel holding OK, and lets one running flag decide whether OK may end the form. A derived form
 * fills the column through AddSection and, if it has a run, calls AddRunParts before
 * StartRunTimer, ShowRunMessage or HideRunMessage, which need the timer and label created there.
 * StartRunTimer raises the flag, and the timer then calls the tick. Nothing here lowers the flag
 * afterwards, so the derived form must call SetRunning(false) when its run ends, failed or not, or
 * OK stays off.
 */
#include "projecttoolform.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "projecttoolshost.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"

kProjectToolForm::kProjectToolForm(kProjectToolsHost *host, const QString &windowCaption, QWidget *parent)
    : QDialog(parent), host_(host)
{
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(windowCaption);
  setModal(true);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  pnlForm = new QWidget(this);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));
  outer->addWidget(pnlForm);
  auto *form = new QVBoxLayout(pnlForm);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);

  pnlTop = new QLabel(pnlForm);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setMinimumHeight(30);
  pnlTop->setIndent(8);
  QFont bold = pnlTop->font();
  bold.setBold(true);
  pnlTop->setFont(bold);
  form->addWidget(pnlTop);

  contents_ = new QVBoxLayout;
  contents_->setContentsMargins(6, 6, 6, 6);
  contents_->setSpacing(6);
  form->addLayout(contents_);

  pnlBottom = new QWidget(pnlForm);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  bottom_ = new QHBoxLayout(pnlBottom);
  bottom_->setContentsMargins(6, 3, 6, 3);
  actOK = new QAction(QStringLiteral("OK"), this);
  actOK->setObjectName(QStringLiteral("actOK"));
  // The action belongs to the form with a window-wide context, so F2 works wherever the focus is
  // in it. Button and key share the action, so SetRunning turns both off at once.
  actOK->setShortcut(QKeySequence(Qt::Key_F2));
  actOK->setShortcutContext(Qt::WindowShortcut);
  addAction(actOK);
  connect(actOK, &QAction::triggered, this, &kProjectToolForm::actOKExecute);
  btnOK = new QToolButton(pnlBottom);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefaultAction(actOK);
  btnOK->setMinimumSize(90, 26);
  btnOK->setAutoRaise(true);
  bottom_->addStretch(1);
  bottom_->addWidget(btnOK);
  form->addWidget(pnlBottom);
}

void kProjectToolForm::SetTitleFromCommand(const QString &actionName, const QString &fallbackCaption)
{
  QString caption = host_ ? host_->CommandCaption(actionName) : QString();
  if (caption.isEmpty())
    caption = fallbackCaption;
  pnlTop->setText(StrLetterSpaceTitle(caption.simplified(), false));
}

QString kProjectToolForm::TitleText() const { return pnlTop->text(); }

void kProjectToolForm::SetRunning(bool running)
{
  running_ = running;
  actOK->setEnabled(!running);
}

void kProjectToolForm::actOKExecute()
{
  // The flag is tested here besides disabling the action, because this public method can also be
  // called directly.
  if (!running_)
    done(QDialog::Accepted);
}

void kProjectToolForm::reject()
{
  // Escape and the window system's close do not end the form: OK does.
}

void kProjectToolForm::closeEvent(QCloseEvent *event)
{
  // With no run going on, QDialog::closeEvent calls reject() on a visible form; as that is empty
  // here, the form stays open all the same.
  if (running_)
    event->ignore();
  else
    QDialog::closeEvent(event);
}

void kProjectToolForm::mousePressEvent(QMouseEvent *event)
{
  // The press comes in form coordinates, the label's geometry in those of pnlForm, hence the
  // mapping: with the outer margin of 1, a press at (10, 1) becomes (9, 0).
  if (pnlTop->geometry().contains(pnlTop->parentWidget()->mapFrom(this, event->position().toPoint())))
    FormStartDrag(this, event->button());
  QDialog::mousePressEvent(event);
}

void kProjectToolForm::CenterOverParent()
{
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
}

QLabel *kProjectToolForm::CounterPanel(QWidget *parent, const char *name, Qt::Alignment alignment)
{
  auto *label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setMinimumSize(70, 24);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setTextFormat(Qt::PlainText);
  label->setMargin(3);
  return label;
}

QProgressBar *kProjectToolForm::ProgressBar(QWidget *parent, const char *name)
{
  auto *bar = new QProgressBar(parent);
  bar->setObjectName(QLatin1String(name));
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

kProjectToolForm::Section kProjectToolForm::AddSection(const char *name)
{
  // Sections stand in the order of the calls. The struct returned only points at objects their Qt
  // parents own, and rows added later come below the caption.
  Section section;
  section.panel = new QWidget(pnlForm);
  section.panel->setObjectName(QLatin1String(name));
  section.rows = new QVBoxLayout(section.panel);
  section.rows->setContentsMargins(6, 2, 6, 6);
  section.rows->setSpacing(3);
  section.caption = new QLabel(section.panel);
  section.caption->setObjectName(QLatin1String(name) + QStringLiteral("_Caption"));
  section.caption->setMinimumHeight(22);
  section.caption->setTextFormat(Qt::PlainText);
  QFont bold = section.caption->font();
  bold.setBold(true);
  section.caption->setFont(bold);
  section.rows->addWidget(section.caption);
  contents_->addWidget(section.panel);
  return section;
}

void kProjectToolForm::AddRunParts(const std::function<void()> &tick)
{
  pnlMessage = new QLabel(pnlBottom);
  pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
  pnlMessage->setWordWrap(true);
  pnlMessage->setTextFormat(Qt::PlainText);
  pnlMessage->setVisible(false);
  // Index 0 puts the message left of the stretch and of OK, which keeps its place at the right
  // end.
  bottom_->insertWidget(0, pnlMessage, 1);
  tmrExecution = new QTimer(this);
  tmrExecution->setSingleShot(true);
  // The tick runs only once control is back in the event loop, which lets the form appear before
  // the work begins.
  tmrExecution->setInterval(1);
  connect(tmrExecution, &QTimer::timeout, this, [this, tick] {
    tmrExecution->stop();
    tick();
  });
}

void kProjectToolForm::StartRunTimer()
{
  // Until the run has ended OK stays off.
  SetRunning(true);
  tmrExecution->start();
}

void kProjectToolForm::ShowRunMessage(const QString &text)
{
  pnlMessage->setText(text);
  pnlMessage->setVisible(true);
}

void kProjectToolForm::HideRunMessage()
{
  pnlMessage->clear();
  pnlMessage->setVisible(false);
}

QString kProjectToolForm::RunMessageText() const { return pnlMessage ? pnlMessage->text() : QString(); }
