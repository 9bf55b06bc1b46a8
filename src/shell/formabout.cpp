/*
 * Builds a frameless window of title and value labels and fills it with version, language,
 * database and contact data. The constructor creates the widgets and collects the labels in three
 * lists, which ApplySkinColors later walks to colour them by role. The opener sets RepositoryName
 * and DatabaseTypeName after construction, so showEvent writes these two cells again at each show.
 * Labels emit no click signal, so an event filter turns mouse presses on the title bar into
 * dragging and presses on the two contact values into opened addresses.
 */
#include "formabout.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "shellsettings.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_system.h"

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmAbout"));
  // Without a window frame there is no system title bar to move the form by; pnlTop takes over
  // that role through the event filter.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(460, 420);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  pnlForm = new QFrame(this);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));
  outer->addWidget(pnlForm);
  auto *col = new QVBoxLayout(pnlForm);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  pnlTop = new QLabel(StrLetterSpaceTitle(QStringLiteral("Sobre o ZORV"), true), pnlForm);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedHeight(30);
  pnlTop->installEventFilter(this);
  col->addWidget(pnlTop);

  // Builds one framed block. The rows carry addresses of the member pointers because the labels
  // are created in here and assigned through them. The names list runs parallel to rows and is
  // indexed without a check, so it needs at least as many entries.
  const auto section = [this, col](QFrame *&panel, const char *name, const char *heading,
                                   const std::vector<std::pair<QLabel **, QLabel **>> &rows,
                                   const std::vector<std::pair<const char *, const char *>> &names) {
    panel = new QFrame(pnlForm);
    panel->setObjectName(QLatin1String(name));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    auto *head = new QLabel(QStringLiteral("   ") + QString::fromUtf8(heading), panel);
    head->setFixedHeight(24);
    // The heading joins the list that ApplySkinColors walks; a label left out of these lists would
    // keep its default background.
    headings_.append(head);
    grid->addWidget(head, 0, 0, 1, 2);
    for (size_t i = 0; i < rows.size(); ++i) {
      *rows[i].first = new QLabel(panel);
      (*rows[i].first)->setObjectName(QLatin1String(names[i].first));
      *rows[i].second = new QLabel(panel);
      (*rows[i].second)->setObjectName(QLatin1String(names[i].second));
      (*rows[i].first)->setFixedSize(190, 24);
      (*rows[i].second)->setFixedHeight(24);
      titles_.append(*rows[i].first);
      values_.append(*rows[i].second);
      // Grid row 0 holds the heading, so entry i lands in row i + 1: the first pair in row 1, the
      // third in row 3.
      grid->addWidget(*rows[i].first, int(i) + 1, 0);
      grid->addWidget(*rows[i].second, int(i) + 1, 1);
    }
    col->addWidget(panel);
  };
  section(pnlApplication, "pnlApplication", "APLICATIVO",
          {{&pnlAppl_TitleA, &pnlAppl_ValueA}, {&pnlAppl_TitleC, &pnlAppl_ValueC}, {&pnlAppl_TitleD, &pnlAppl_ValueD}},
          {{"pnlAppl_TitleA", "pnlAppl_ValueA"}, {"pnlAppl_TitleC", "pnlAppl_ValueC"}, {"pnlAppl_TitleD", "pnlAppl_ValueD"}});
  section(pnlDatabase, "pnlDatabase", "BASE DE DADOS",
          {{&pnlData_TitleA, &pnlData_ValueA}, {&pnlData_TitleB, &pnlData_ValueB}},
          {{"pnlData_TitleA", "pnlData_ValueA"}, {"pnlData_TitleB", "pnlData_ValueB"}});
  section(pnlInformation, "pnlInformation", "MAIS INFORMAÇÕES",
          {{&pnlInfo_TitleA, &pnlInfo_ValueA}, {&pnlInfo_TitleB, &pnlInfo_ValueB}},
          {{"pnlInfo_TitleA", "pnlInfo_ValueA"}, {"pnlInfo_TitleB", "pnlInfo_ValueB"}});
  col->addStretch(1);

  pnlBottom = new QFrame(pnlForm);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setFixedHeight(40);
  auto *bottom = new QHBoxLayout(pnlBottom);
  bottom->addStretch(1);
  btnOK = new QToolButton(pnlBottom);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setText(QStringLiteral("O K"));
  btnOK->setMinimumWidth(80);
  bottom->addWidget(btnOK);
  col->addWidget(pnlBottom);
  connect(btnOK, &QToolButton::clicked, this, &TfrmAbout::btnOKClick);

  // Three blanks serve as left padding inside the label text. Code that reads a label back, as the
  // two click handlers do, has to trim them.
  const QString lead = QStringLiteral("   ");
  pnlAppl_TitleA->setText(lead + QStringLiteral("Número da versão"));
  pnlAppl_ValueA->setText(lead + VersionGetText(true));
  pnlAppl_TitleC->setText(lead + QStringLiteral("Idioma da interface"));
  pnlAppl_ValueC->setText(lead + GetInterfaceLanguage());
  pnlAppl_TitleD->setText(lead + QStringLiteral("Uso colaborativo"));
  pnlAppl_ValueD->setText(lead + GetCollaborativeWork());
  pnlData_TitleA->setText(lead + QStringLiteral("Tipo de base de dados"));
  // At this point the member still has its default value; showEvent replaces the text with what
  // the opener has set.
  pnlData_ValueA->setText(lead + DatabaseTypeName);
  pnlData_TitleB->setText(lead + QStringLiteral("Arquivo com repositório"));
  pnlData_ValueB->clear();
  pnlInfo_TitleA->setText(lead + QStringLiteral("Website da empresa"));
  pnlInfo_ValueA->setText(lead + ShellWebsiteAddress());
  pnlInfo_ValueA->setToolTip(QStringLiteral("Clique para visitar o website do ZORV"));
  pnlInfo_TitleB->setText(lead + QStringLiteral("Email para contato"));
  pnlInfo_ValueB->setText(lead + ShellContactMail());
  pnlInfo_ValueB->setToolTip(QStringLiteral("Clique para enviar um email para a equipe ZORV"));
  // Both contact labels look and act like links: a hand cursor, and presses routed through
  // eventFilter.
  for (QLabel *link : {pnlInfo_ValueA, pnlInfo_ValueB}) {
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
  }
}

void TfrmAbout::ApplySkinColors(const SkinDialogColors &c)
{
  // Colours are picked by position up to index 7, so the palette must hold at least eight entries.
  // The bottom bar and the title cells share index 2.
  ControlSetBackground(this, c[0]);
  ControlSetBackground(pnlForm, c[1]);
  ControlSetBackground(pnlTop, c[5]);
  ControlSetBackground(pnlBottom, c[2]);
  for (QLabel *l : headings_)
    ControlSetBackground(l, c[7]);
  for (QLabel *l : titles_)
    ControlSetBackground(l, c[2]);
  for (QLabel *l : values_)
    ControlSetBackground(l, c[3]);
}

void TfrmAbout::ShowRepositoryFile()
{
  QString name = RepositoryName;
  // The hint of an earlier, longer name is removed first, since a short name sets none.
  pnlData_ValueB->setToolTip(QString());
  // A name of 26 characters is shown whole; one of 27 becomes its first 23 plus three dots, again
  // 26 characters wide.
  if (name.size() > 26) {
    pnlData_ValueB->setToolTip(name);
    name = name.left(23) + QStringLiteral("...");
  }
  pnlData_ValueB->setText(QStringLiteral("   ") + name);
}

void TfrmAbout::showEvent(QShowEvent *event)
{
  pnlData_ValueA->setText(QStringLiteral("   ") + DatabaseTypeName);
  ShowRepositoryFile();
  // The parent takes precedence over the active window; with neither, the form is not
  // repositioned.
  if (parentWidget() || QApplication::activeWindow())
    FormCenterOver(this, parentWidget() ? parentWidget() : QApplication::activeWindow());
  QDialog::showEvent(event);
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Presses of any button on the title are passed on with the button and consumed here; which
    // button starts a drag is left to FormStartDrag.
    if (watched == pnlTop) {
      FormStartDrag(this, mouse->button());
      return true;
    }
    // Only the left button follows a link. Other presses fall through to the base class.
    if (watched == pnlInfo_ValueA && mouse->button() == Qt::LeftButton) {
      pnlInfo_ValueAClick();
      return true;
    }
    if (watched == pnlInfo_ValueB && mouse->button() == Qt::LeftButton) {
      pnlInfo_ValueBClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmAbout::btnOKClick() { accept(); }

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    btnOKClick();
    return;
  }
  // Other keys keep the QDialog behaviour, such as Escape rejecting the dialog.
  QDialog::keyPressEvent(event);
}

void TfrmAbout::pnlInfo_ValueAClick()
{
  // The visible label text is also the source of the address, so changing what the label shows
  // changes what is opened.
  ShellOpenAddress(UrlAddHttpPrefix(pnlInfo_ValueA->text().trimmed()), QStringLiteral("SOBRE O ZORV"));
}

void TfrmAbout::pnlInfo_ValueBClick()
{
  // The mail address is read back from its label in the same way and only gets the scheme in
  // front.
  ShellOpenAddress(QStringLiteral("mailto:") + pnlInfo_ValueB->text().trimmed(), QStringLiteral("SOBRE O ZORV"));
}
