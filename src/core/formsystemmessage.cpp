/*
 * Shows a message with a level icon and, on request, a details pane, and closes with the same
 * result however the user dismisses it. SetMessage and SetTitledMessage set the icon and the
 * details, let Layout fill the two labels, and then call FitToText. That measures the labels and
 * hands the growth to Arrange, which places every panel from the designed size plus the extras.
 * The hidden or shown state of the details and their button is an input to Arrange, so it has to
 * be settled before Arrange runs.
 */
#include "formsystemmessage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QPushButton>

#include "boxwidgets_p.h"
#include "messageseam.h"
#include "zodov_functions_forms.h"

TfrmSystemMessage *frmSystemMessage = nullptr;

namespace {

using boxwidgets::MakePanel;
using boxwidgets::SegoeUi;

// The three level pictures: information, warning, error.
QPixmap LevelPicture(int level)
{
  // 44 by 44 is also the size of the label in MakeIcon, so the picture is not stretched there.
  QImage img(44, 44, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f = SegoeUi(26, true);
  p.setFont(f);
  QString mark;
  if (level == 1) {
    QPainterPath tri;
    tri.moveTo(22, 4);
    tri.lineTo(41, 39);
    tri.lineTo(3, 39);
    tri.closeSubpath();
    p.setPen(QPen(QColor(120, 90, 0), 2));
    p.setBrush(QColor(250, 200, 40));
    p.drawPath(tri);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 10, 44, 30), Qt::AlignCenter, QStringLiteral("!"));
    return QPixmap::fromImage(img);
  }
  // Any level other than 1 and 2 gets the blue information disc.
  const QColor fill = level == 2 ? QColor(200, 40, 40) : QColor(40, 100, 190);
  p.setPen(QPen(fill.darker(140), 2));
  p.setBrush(fill);
  p.drawEllipse(QRectF(4, 4, 36, 36));
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
  if (level == 2) {
    p.drawLine(15, 15, 29, 29);
    p.drawLine(29, 15, 15, 29);
  } else {
    // With a round pen 4 wide a single point draws as the dot of the "i"; the line below it is the
    // stem.
    p.drawPoint(22, 13);
    p.drawLine(22, 20, 22, 32);
  }
  return QPixmap::fromImage(img);
}

QLabel *MakeIcon(QWidget *parent, int level, const char *name)
{
  auto *l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  // The title label spans 48 to 425, so the icon starts where the title ends.
  l->setGeometry(425, 0, 44, 44);
  l->setPixmap(LevelPicture(level));
  l->setScaledContents(true);
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}

}  // namespace

TfrmSystemMessage::TfrmSystemMessage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("frmSystemMessage"));
  setFixedSize(DesignWidth, DesignHeight);
  boxwidgets::SetBackground(this, QColor(117, 130, 142));
  setFocusPolicy(Qt::StrongFocus);

  pnlForm = MakePanel(this, QRect(4, 4, 474, 312), QColor(202, 215, 227), QFrame::Raised);
  pnlForm->setObjectName(QStringLiteral("pnlForm"));
  pnlForm->setFont(SegoeUi(11, false));

  pnlTop = MakePanel(pnlForm, QRect(2, 2, 470, 45), QColor(147, 160, 172));
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  lblTitle = new QLabel(pnlTop);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setGeometry(48, 13, 377, 17);
  lblTitle->setAlignment(Qt::AlignCenter);
  lblTitle->setTextFormat(Qt::PlainText);
  lblTitle->setFont(SegoeUi(13, true));
  imgInfo = MakeIcon(pnlTop, 0, "imgInfo");
  imgWarning = MakeIcon(pnlTop, 1, "imgWarning");
  imgError = MakeIcon(pnlTop, 2, "imgError");

  pnlBottom = MakePanel(pnlForm, QRect(2, 312 - 2 - 68, 470, 68), QColor(172, 185, 197));
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  btnOK = new QPushButton(pnlBottom);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setGeometry(159, 17, 150, 36);
  btnOK->setFlat(true);
  // Keys stay with the dialog, whose keyPressEvent closes the box on several of them.
  btnOK->setFocusPolicy(Qt::NoFocus);
  btnOK->setFont(SegoeUi(11, true));
  btnDetails = new QPushButton(pnlBottom);
  btnDetails->setObjectName(QStringLiteral("btnDetails"));
  btnDetails->setGeometry(240, 17, 150, 36);
  btnDetails->setFlat(true);
  btnDetails->setFocusPolicy(Qt::NoFocus);
  btnDetails->setFont(SegoeUi(11, true));
  btnDetails->hide();

  pnlMessage = MakePanel(pnlForm, QRect(20, 64, 433, 160), Qt::white, QFrame::Sunken);
  pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
  lblBody = new QLabel(pnlMessage);
  lblBody->setObjectName(QStringLiteral("lblBody"));
  lblBody->setGeometry(pnlMessage->contentsRect());
  lblBody->setAlignment(Qt::AlignCenter);
  lblBody->setTextFormat(Qt::PlainText);
  lblBody->setWordWrap(false);
  lblBody->setFont(SegoeUi(12, true));

  // Read-only but selectable, so that the lines can be copied.
  memDetails = new QPlainTextEdit(pnlForm);
  memDetails->setObjectName(QStringLiteral("memDetails"));
  memDetails->setReadOnly(true);
  // Long lines (a reason with a file's path) wrap: nothing to scroll
  // sideways for, a word too long for a line cut where it meets the edge.
  memDetails->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memDetails->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // The details take focus by a click only, so when the box opens its closing keys reach the
  // dialog.
  memDetails->setFocusPolicy(Qt::ClickFocus);
  memDetails->setFont(SegoeUi(11, false));
  memDetails->hide();

  connect(btnOK, &QPushButton::clicked, this, &TfrmSystemMessage::btnOKClick);
  connect(btnDetails, &QPushButton::clicked, this, &TfrmSystemMessage::btnDetailsClick);
  pnlTop->installEventFilter(this);
  // The title label lies over the panel, so it needs the filter too for a press on the text to
  // drag the box.
  lblTitle->installEventFilter(this);
  for (QLabel *icon : {imgInfo, imgWarning, imgError})
    icon->installEventFilter(this);

  FormCreate();
}

TfrmSystemMessage::~TfrmSystemMessage() = default;

void TfrmSystemMessage::FormCreate()
{
  // Logical pixels already keep the designed sizes at any resolution.
  imgWarning->move(imgInfo->pos());
  imgError->move(imgInfo->pos());
  // Layout writes into these two labels, so they must be bound before the first message is shown.
  Layout.Bind(lblTitle, lblBody);
  SetCaptions();
  ShowLevelIcon(0);
}

void TfrmSystemMessage::SetMessage(const QString &text, unsigned char level, const QString &details)
{
  ShowLevelIcon(level);
  // Comes before FitToText, because Arrange reads whether the details and their button are hidden.
  SetDetails(details);
  Layout.ShowText(text, level);
  FitToText();
}

void TfrmSystemMessage::SetDetails(const QString &details)
{
  // Each message starts with its details hidden; one without has no button.
  memDetails->setPlainText(details);
  memDetails->hide();
  btnDetails->setText(DetailsButtonText(false));
  btnDetails->setVisible(!details.isEmpty());
}

void TfrmSystemMessage::btnDetailsClick()
{
  if (memDetails->toPlainText().isEmpty())
    return;
  // isHidden() tells whether the pane itself was hidden, whatever the state of the window around
  // it.
  const bool show = memDetails->isHidden();
  memDetails->setVisible(show);
  btnDetails->setText(DetailsButtonText(show));
  // The same extras as before keep the body as it was fitted; only the height for the details
  // changes, and the window keeps its position.
  Arrange(extraWidth_, extraHeight_);
}

void TfrmSystemMessage::SetTitledMessage(const QString &title, const QString &text, bool indent,
                                         unsigned char level)
{
  ShowLevelIcon(level);
  // An empty text also removes the details and the button that an earlier message left behind.
  SetDetails(QString());
  Layout.ShowTitledText(title, text, indent, level);
  FitToText();
}

void TfrmSystemMessage::Arrange(int extraWidth, int extraHeight)
{
  // Kept so that btnDetailsClick can lay the box out again without measuring the text anew.
  extraWidth_ = extraWidth;
  extraHeight_ = extraHeight;
  // The details open below the body, as high as the screen leaves room for.
  const int below = DesignHeight + extraHeight;
  // Between 80 and 220 pixels. With no extra height the box is 322 high: a room of 1000 gives 220,
  // one of 500 gives 178, and one of 350 gives the minimum of 80, even though that goes past the
  // room. The test is isHidden() rather than isVisible(), since children of a box not yet shown
  // are never visible.
  const int details =
      memDetails->isHidden() ? 0 : qBound(80, boxwidgets::ScreenRoom(this).height() - below, DetailsHeight);
  const int w = DesignWidth + extraWidth;
  const int h = below + details;
  setFixedSize(w, h);
  pnlForm->setGeometry(4, 4, w - 8, h - 10);
  pnlTop->setGeometry(2, 2, w - 12, 45);
  // The label's own height is passed back because FitToText may have raised it for a taller font.
  lblTitle->setGeometry(48, 13, 377 + extraWidth, lblTitle->height());
  for (QLabel *icon : {imgInfo, imgWarning, imgError})
    icon->move(425 + extraWidth, 0);
  // The bar hangs from the bottom edge, so opening the details pushes it down: at no extra height
  // from 242 to 462.
  pnlBottom->setGeometry(2, h - 10 - 2 - 68, w - 12, 68);
  // Two buttons side by side where the one stands alone.
  if (btnDetails->isHidden()) {
    // Alone the button covers 159 to 309. As a pair they cover 80 to 230 and 240 to 390, so both
    // layouts sit around the middle of the 470 wide bar.
    btnOK->move(159 + extraWidth / 2, 17);
  } else {
    btnOK->move(80 + extraWidth / 2, 17);
    btnDetails->move(240 + extraWidth / 2, 17);
  }
  pnlMessage->setGeometry(20, 64, 433 + extraWidth, 160 + extraHeight);
  lblBody->setGeometry(pnlMessage->contentsRect());
  // The pane starts 8 below the body and gives up those 8 in height, so the gap above the button
  // bar stays the designed 18.
  if (details > 0)
    memDetails->setGeometry(20, 64 + 160 + extraHeight + 8, 433 + extraWidth, details - 8);
}

void TfrmSystemMessage::FitToText()
{
  // The designed label sizes hold the text in the designed fonts; where
  // another font stands in, the box grows around what it needs.
  Arrange(0, 0);
  const QSize room = boxwidgets::ScreenRoom(this);
  const QSize bodyDesign = lblBody->size();
  const QSize bodyMax(room.width() - (DesignWidth - bodyDesign.width()),
                      room.height() - (DesignHeight - bodyDesign.height()));
  // The body label does not wrap by itself, so lines too long for the screen get their breaks put
  // into the text here.
  const QString body = boxwidgets::BreakToWidth(lblBody->text(), QFontMetrics(lblBody->font()), bodyMax.width() - 8);
  if (body != lblBody->text())
    lblBody->setText(body);
  const QSize bodyNeed = boxwidgets::FitPlainText(lblBody->font(), body, bodyDesign, bodyMax);
  // A title wider than the screen allows is drawn smaller rather than cut.
  const int titleRoom = lblTitle->width() + qMax(0, bodyMax.width() - bodyDesign.width());
  // Starts from the designed font each time, so a title shrunk for one message does not stay small
  // for the next. The loop below stops at 8 pixels even if the title is still too wide.
  QFont titleFont = SegoeUi(13, true);
  while (titleFont.pixelSize() > 8 && QFontMetrics(titleFont).horizontalAdvance(lblTitle->text()) + 4 > titleRoom)
    titleFont.setPixelSize(titleFont.pixelSize() - 1);
  lblTitle->setFont(titleFont);
  const QFontMetrics titleMetrics(titleFont);
  const int titleNeed = titleMetrics.horizontalAdvance(lblTitle->text()) + 4;
  // A title needing 504 pixels asks for 504 - 377 = 127 more; one that fits asks for 0, and none
  // asks for more than the screen leaves.
  const int titleExtra = qBound(0, titleNeed - lblTitle->width(), qMax(0, bodyMax.width() - bodyDesign.width()));
  if (lblTitle->height() < titleMetrics.height())
    lblTitle->setFixedHeight(titleMetrics.height());
  // Title and body share one width, so the larger of their two needs decides it.
  Arrange(qMax(bodyNeed.width() - bodyDesign.width(), titleExtra), bodyNeed.height() - bodyDesign.height());
}

void TfrmSystemMessage::ShowLevelIcon(unsigned char level)
{
  // The three icons lie on the same spot, and these conditions show exactly one of them for any
  // level.
  imgWarning->setVisible(level == 1);
  imgError->setVisible(level == 2);
  imgInfo->setVisible(level != 1 && level != 2);
}

void TfrmSystemMessage::SetCaptions() { btnOK->setText(QStringLiteral("O K")); }

void TfrmSystemMessage::ApplySkinColors(const SkinDialogColors &colors)
{
  boxwidgets::SetBackground(this, colors[0]);
  boxwidgets::SetBackground(pnlForm, colors[1]);
  boxwidgets::SetBackground(pnlBottom, colors[2]);
  boxwidgets::SetBackground(pnlTop, colors[5]);
  // The skin colours the panel here, not the body label on it.
  boxwidgets::SetBackground(pnlMessage, colors[8]);
}

void TfrmSystemMessage::btnOKClick() { done(QDialog::Accepted); }

void TfrmSystemMessage::pnlTopMouseDown(Qt::MouseButton button) { FormStartDrag(this, button); }

void TfrmSystemMessage::keyPressEvent(QKeyEvent *event)
{
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_F2:
      btnOKClick();
      break;
    default:
      break;
  }
  // Every key that gets here counts as handled, so QDialog's own key handling does not run.
  event->accept();
}

void TfrmSystemMessage::mouseReleaseEvent(QMouseEvent *event)
{
  const QPoint at = event->position().toPoint();
  // Selecting in the details, to copy them, does not close the box.
  if (memDetails->isVisible() && memDetails->geometry().contains(pnlForm->mapFrom(this, at)))
    return;
  // A press inside the box that is released outside it does not close it.
  if (event->button() == Qt::LeftButton && rect().contains(at))
    btnOKClick();
}

bool TfrmSystemMessage::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress && (watched == pnlTop || watched == lblTitle)) {
    pnlTopMouseDown(static_cast<QMouseEvent *>(event)->button());
    return true;
  }
  const bool onIcon = watched == imgInfo || watched == imgWarning || watched == imgError;
  // Using up the press also keeps it from passing on to pnlTop, the icon's parent, where this
  // filter would start a drag.
  if (event->type() == QEvent::MouseButtonPress && onIcon)
    return true;  // a click on the icon closes; it does not drag
  if (event->type() == QEvent::MouseButtonRelease && onIcon) {
    if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
      btnOKClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSystemMessage::showEvent(QShowEvent *event)
{
  // Runs at each showing, so the box is centred at the size its current message needs.
  boxwidgets::CentreOnScreen(this);
  QDialog::showEvent(event);
}
