/*
 * Asks the user a question and leaves the answer in YesChosen and CancelChosen as well as in the
 * dialog's result. A caller sets the text with SetMessage and picks two or three buttons with one
 * of the ArrangeYesNo methods, in either order, since both sides work from extraWidth_. Clicks,
 * shortcuts and typed letters all end in one of the three Execute methods, which set the flags and
 * close the box. The sizes follow the design, and Arrange adds the same extra width and height to
 * each nested panel.
 */
#include "formsystemconfirmation.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"
#include "boxwidgets_p.h"
#include "zodov_functions_forms.h"

TfrmSystemConfirmation *frmSystemConfirmation = nullptr;

namespace {

using boxwidgets::MakePanel;
using boxwidgets::SegoeUi;

// Shared by the code that creates, shifts and orders the buttons, so the row keeps one height
// whichever of them ran last.
constexpr int ButtonTop = 15;

// The button glyphs: 0 Yes (a tick), 1 No (a cross), 2 Cancel (a barred circle).
QIcon ActionGlyph(int index)
{
  QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before drawing.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  if (index == 0) {
    p.setPen(QPen(QColor(30, 140, 50), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygon({QPoint(6, 17), QPoint(13, 25), QPoint(26, 7)}));
  } else if (index == 1) {
    p.setPen(QPen(QColor(190, 35, 35), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(8, 8, 24, 24);
    p.drawLine(24, 8, 8, 24);
  } else {
    p.setPen(QPen(QColor(90, 90, 90), 4));
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.drawLine(9, 23, 23, 9);
  }
  p.end();
  return QIcon(QPixmap::fromImage(img));
}

QPushButton *MakeButton(QWidget *parent, const char *name, QAction *action, int glyph)
{
  auto *b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  // The x is only a starting value; the ArrangeYesNo methods place the buttons.
  b->setGeometry(20, ButtonTop, 120, 42);
  b->setFlat(true);
  // Without focus on a button, keys go to the dialog, whose keyPressEvent decides what Enter and
  // the letters mean.
  b->setFocusPolicy(Qt::NoFocus);
  b->setFont(SegoeUi(11, true));
  b->setIcon(ActionGlyph(glyph));
  b->setIconSize(QSize(32, 32));
  // The click goes through the action, so the mouse and the shortcut share one handler.
  QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
  return b;
}

// The accelerator letter of a caption ("&SIM" gives S), or a null char.
QChar AcceleratorOf(const QString &caption)
{
  // An ampersand at the very end has no letter after it and gives the null char, as does a caption
  // without one.
  const qsizetype amp = caption.indexOf(QLatin1Char('&'));
  return (amp >= 0 && amp + 1 < caption.size()) ? caption.at(amp + 1).toUpper() : QChar();
}

}  // namespace

TfrmSystemConfirmation::TfrmSystemConfirmation(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("frmSystemConfirmation"));
  setFixedSize(DesignWidth, DesignHeight);
  boxwidgets::SetBackground(this, QColor(117, 130, 142));
  setFont(SegoeUi(11, false));
  setFocusPolicy(Qt::StrongFocus);

  pnlForm = MakePanel(this, QRect(4, 4, 464, 345), QColor(202, 215, 227), QFrame::Raised);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));

  pnlTop = MakePanel(pnlForm, QRect(2, 2, 460, 42), QColor(147, 160, 172));
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTopCaption = new QLabel(pnlTop);
  pnlTopCaption->setObjectName(QStringLiteral("pnlTopCaption"));
  pnlTopCaption->setGeometry(0, 0, 460, 42);
  pnlTopCaption->setAlignment(Qt::AlignCenter);
  pnlTopCaption->setTextFormat(Qt::PlainText);
  pnlTopCaption->setFont(SegoeUi(12, true));
  // Mouse presses reach the panel, which drags the box.
  pnlTopCaption->setAttribute(Qt::WA_TransparentForMouseEvents);

  pnlBottom = MakePanel(pnlForm, QRect(2, 345 - 2 - 68, 460, 68), QColor(172, 185, 197));
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));

  actYes = new QAction(this);
  actYes->setObjectName(QStringLiteral("actYes"));
  actYes->setShortcut(QKeySequence(Qt::Key_F2));
  actNo = new QAction(this);
  actNo->setObjectName(QStringLiteral("actNo"));
  actNo->setShortcut(QKeySequence(Qt::Key_Escape));
  actCancel = new QAction(this);
  actCancel->setObjectName(QStringLiteral("actCancel"));
  // An action's shortcut works only once the action belongs to a widget; without this F2 would do
  // nothing.
  addActions({actYes, actNo, actCancel});
  connect(actYes, &QAction::triggered, this, &TfrmSystemConfirmation::actYesExecute);
  connect(actNo, &QAction::triggered, this, &TfrmSystemConfirmation::actNoExecute);
  connect(actCancel, &QAction::triggered, this, &TfrmSystemConfirmation::actCancelExecute);

  btnYes = MakeButton(pnlBottom, "btnYes", actYes, 0);
  btnCancel = MakeButton(pnlBottom, "btnCancel", actCancel, 2);
  btnNo = MakeButton(pnlBottom, "btnNo", actNo, 1);

  pnlMessage = MakePanel(pnlForm, QRect(20, 64, 422, 190), QColor(234, 234, 234), QFrame::Raised);
  pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
  txtMessage = new QLabel(pnlMessage);
  txtMessage->setObjectName(QStringLiteral("txtMessage"));
  // The contents rectangle leaves the panel's frame uncovered; Arrange repeats this after each
  // resize.
  txtMessage->setGeometry(pnlMessage->contentsRect());
  txtMessage->setAlignment(Qt::AlignCenter);
  txtMessage->setWordWrap(true);
  txtMessage->setTextFormat(Qt::PlainText);
  txtMessage->setFont(SegoeUi(12, true));
  boxwidgets::SetBackground(txtMessage, Qt::white);

  pnlTop->installEventFilter(this);
  FormCreate();
}

TfrmSystemConfirmation::~TfrmSystemConfirmation() = default;

void TfrmSystemConfirmation::FormCreate()
{
  SetCaptions();
  ArrangeYesNo(true);
}

void TfrmSystemConfirmation::SetMessage(const QString &text)
{
  // The label breaks lines at LF only.
  QString display = text;
  // Must come before FitToText, which measures the text that the label holds.
  display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  txtMessage->setText(display);
  FitToText();
}

// Lays out everything from the designed size plus the extras, not from the current size, so
// repeated calls do not add up. With no extras the form panel is 473 - 9 = 464 wide and the bars
// 473 - 13 = 460, as the constructor made them.
void TfrmSystemConfirmation::Arrange(int extraWidth, int extraHeight)
{
  const int w = DesignWidth + extraWidth;
  const int h = DesignHeight + extraHeight;
  setFixedSize(w, h);
  pnlForm->setGeometry(4, 4, w - 9, h - 9);
  pnlTop->setGeometry(2, 2, w - 13, 42);
  pnlTopCaption->setGeometry(0, 0, w - 13, 42);
  pnlBottom->setGeometry(2, h - 9 - 2 - 68, w - 13, 68);
  // The buttons keep their places relative to the middle of the bar.
  const int shift = extraWidth / 2 - extraWidth_ / 2;
  // Only the change since the last call is applied: going from 0 to 41 extra moves the buttons by
  // 20, and going back moves them by -20. Halving each value separately keeps x at the designed
  // place plus extraWidth_ / 2, the sum the ArrangeYesNo methods use.
  for (QPushButton *b : {btnYes, btnNo, btnCancel})
    b->move(b->x() + shift, ButtonTop);
  extraWidth_ = extraWidth;
  pnlMessage->setGeometry(20, 64, 422 + extraWidth, 190 + extraHeight);
  txtMessage->setGeometry(pnlMessage->contentsRect());
}

void TfrmSystemConfirmation::FitToText()
{
  // Back to the designed size first, or the label would be measured at the size the previous
  // question gave it.
  Arrange(0, 0);
  const QSize room = boxwidgets::ScreenRoom(this);
  const QSize design = txtMessage->size();
  // The largest label is the designed one plus what the screen has beyond the designed box: a room
  // 1273 wide allows 1273 - 473 = 800 more.
  const QSize most(room.width() - (DesignWidth - design.width()), room.height() - (DesignHeight - design.height()));
  // A word wider than the box is broken where it reaches the edge.
  const QString text = boxwidgets::BreakToWidth(txtMessage->text(), QFontMetrics(txtMessage->font()), most.width() - 4);
  if (text != txtMessage->text())
    txtMessage->setText(text);
  const QSize need = boxwidgets::FitWrappedText(txtMessage->font(), text, design - QSize(4, 4), most - QSize(4, 4),
                                                int(txtMessage->alignment()));
  // The 4 pixels taken off for the measurement are put back, so a need equal to the reduced design
  // gives extras of 0 and the designed box.
  Arrange(need.width() + 4 - design.width(), need.height() + 4 - design.height());
}

void TfrmSystemConfirmation::ArrangeYesNo(bool yesFirst)
{
  // A box already widened for its text keeps the buttons around the middle; with 40 extra, Yes
  // goes to 73 + 20 = 93.
  const int shift = extraWidth_ / 2;
  btnYes->move((yesFirst ? 73 : 270) + shift, ButtonTop);
  btnNo->move((yesFirst ? 270 : 73) + shift, ButtonTop);
  btnCancel->hide();
  // Clears the last answer, as the box is reused from one question to the next.
  YesChosen = false;
  CancelChosen = false;
}

void TfrmSystemConfirmation::ArrangeYesNoCancel(bool yesFirst)
{
  const int shift = extraWidth_ / 2;
  // Three buttons of 120 at 20, 170 and 320 leave gaps of 30 and a margin of 20 at both ends of
  // the 460 wide bar. Cancel stays in the middle whichever of the others comes first.
  btnYes->move((yesFirst ? 20 : 320) + shift, ButtonTop);
  btnNo->move((yesFirst ? 320 : 20) + shift, ButtonTop);
  btnCancel->move(170 + shift, ButtonTop);
  btnCancel->show();
  YesChosen = false;
  CancelChosen = false;
}

void TfrmSystemConfirmation::SetCaptions()
{
  pnlTopCaption->setText(StrLetterSpaceTitle(QStringLiteral("Ação requer confirmação"), false));
  actYes->setText(StrToUpper(QStringLiteral("&Sim")));
  actNo->setText(StrToUpper(QStringLiteral("&Não")));
  actCancel->setText(StrToUpper(QStringLiteral("&Cancelar")));
  // The ampersand is kept in the button's text: Qt makes the Alt shortcut from it and
  // AcceleratorOf reads it.
  btnYes->setText(actYes->text());
  btnNo->setText(actNo->text());
  btnCancel->setText(actCancel->text());
}

void TfrmSystemConfirmation::ApplySkinColors(const SkinDialogColors &colors)
{
  boxwidgets::SetBackground(this, colors[0]);
  boxwidgets::SetBackground(pnlForm, colors[1]);
  boxwidgets::SetBackground(pnlBottom, colors[2]);
  boxwidgets::SetBackground(pnlTop, colors[5]);
  boxwidgets::SetBackground(txtMessage, colors[8]);
}

void TfrmSystemConfirmation::FormActivate() { YesChosen = false; }

void TfrmSystemConfirmation::actYesExecute()
{
  // The flags are set before done(), so code that runs as the dialog finishes already sees the
  // answer.
  YesChosen = true;
  CancelChosen = false;
  done(QDialog::Accepted);
}

void TfrmSystemConfirmation::actNoExecute()
{
  YesChosen = false;
  CancelChosen = false;
  done(QDialog::Rejected);
}

void TfrmSystemConfirmation::actCancelExecute()
{
  YesChosen = false;
  // No and Cancel both end as Rejected; this flag is what tells them apart.
  CancelChosen = true;
  done(QDialog::Rejected);
}

void TfrmSystemConfirmation::pnlTopMouseDown(Qt::MouseButton button) { FormStartDrag(this, button); }

bool TfrmSystemConfirmation::event(QEvent *event)
{
  // A Yes left from an earlier showing is dropped when the window becomes active; the event still
  // goes on to QDialog.
  if (event->type() == QEvent::WindowActivate)
    FormActivate();
  return QDialog::event(event);
}

void TfrmSystemConfirmation::keyPressEvent(QKeyEvent *event)
{
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      actYesExecute();
      event->accept();
      return;
    // Handled here because QDialog's own Escape calls reject(), which would close the box without
    // setting the flags.
    case Qt::Key_Escape:
      actNoExecute();
      event->accept();
      return;
    default:
      break;
  }
  // A button's accelerator letter typed alone presses it, as with Alt.
  const QString typed = event->text();
  if (typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    const QChar letter = typed.at(0).toUpper();
    for (QPushButton *b : {btnYes, btnNo, btnCancel}) {
      // The visibility test keeps the letter of a hidden Cancel from answering a question that has
      // only Yes and No.
      if (b->isVisible() && b->isEnabled() && AcceleratorOf(b->text()) == letter) {
        b->click();
        event->accept();
        return;
      }
    }
  }
  QDialog::keyPressEvent(event);
}

bool TfrmSystemConfirmation::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == pnlTop && event->type() == QEvent::MouseButtonPress) {
    pnlTopMouseDown(static_cast<QMouseEvent *>(event)->button());
    // The press is used up here, so the panel does not handle it as well.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSystemConfirmation::showEvent(QShowEvent *event)
{
  // Done at each showing, when SetMessage may have changed the size since the last one.
  boxwidgets::CentreOnScreen(this);
  QDialog::showEvent(event);
}
