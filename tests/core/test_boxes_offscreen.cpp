/*
 * Drives the program's message and question boxes through real Qt events and checks what they
 * show, how they are laid out and what they answer. A test installs a scoped modal runner, then
 * calls a message function; the box reaches the runner, which shows it, presses a key or clicks,
 * and returns the dialog result that the function turns into its answer. What the runner sees goes
 * out through captured variables, which have to outlive it. The RealBoxes tests have the two
 * global forms for as long as they run, while the BoxFallbacks tests need those pointers to be
 * null and check the plain Qt dialogs and the test answerer instead.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cstdlib>

#include "formsystemconfirmation.h"
#include "formsystemmessage.h"
#include "messageseam.h"
#include "testsupport.h"
#include "zodov_functions_messages.h"

using namespace zorvtest;

namespace {

// One key press to send. Code, modifiers and text travel separately, so that the letter S, Alt+S
// and a keypad Enter can each be told apart by the box that receives them.
struct Key {
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;
};

// The boxes exist and no answerer stands in front of them.
class RealBoxes : public ::testing::Test {
 protected:
  // The forms are made anew for each test and destroyed after it. The BoxFallbacks tests in this
  // same program assert that both form pointers are null, so no test of this fixture may leave
  // them behind.
  void SetUp() override { CreateSystemBoxForms(); }
  void TearDown() override { DestroySystemBoxForms(); }
  // As a member it is in place before SetUp and stays until after TearDown. An installed answerer
  // is asked even when the forms exist, so without this member no box would reach the modal
  // runners.
  ScopedNoMsgAnswerer noAnswerer_;
};

// Runs each modal box shown: shows it, lets the check look at it, types
// the key, and reports whether the key closed it.
ModalRunner TypeInto(const Key &key, bool *closed, std::function<void(QDialog &)> check = {},
                     int waitMs = 1000)
{
  // The key, the check and the wait are copied because the runner is called after TypeInto has
  // returned. The flag is held by pointer, so the caller's variable has to live until the box has
  // run.
  return [key, closed, check, waitMs](QDialog &d) {
    ShowForTest(d);
    if (check)
      check(d);
    // The check comes before the key: a key that closes the box would leave it looking at a hidden
    // form.
    SendKey(d, key.key, key.modifiers, key.text);
    *closed = WaitUntilHidden(d, waitMs);
    // A box that the key left open is ended here, as the message call that opened it is still
    // waiting for a result. Rejected makes a question come back as No.
    if (!*closed)
      d.done(QDialog::Rejected);
    return d.result();
  };
}

// Merges code and modifiers into one number to get a readable name, such as Alt+S, for failure
// messages. The key's text is not part of the name.
QString Name(const Key &k) { return QKeySequence(k.key | k.modifiers.toInt()).toString(); }

}  // namespace

// Levels 0, 1 and 2 select the info, warning and error picture. Level 7 stands for a value outside
// that range, which has to show the info picture and not leave the box without one.
TEST_F(RealBoxes, MessageBoxShowsTheLevelIconAndTheLaidOutText)
{
  struct Case { unsigned char level; bool info, warning, error; };
  const Case cases[] = {{0, true, false, false}, {1, false, true, false}, {2, false, false, true},
                        {7, true, false, false}};
  for (const Case &c : cases) {
    bool closed = false;
    // The flag starts as false on each pass, so the check after the call also fails when no box
    // was run at all.
    ScopedModalRunner run(TypeInto({Qt::Key_Return, {}, QStringLiteral("\r")}, &closed, [&](QDialog &d) {
      // The cast is unchecked. It holds because the forms exist in this fixture and the calls
      // below all open the message form.
      auto &box = static_cast<TfrmSystemMessage &>(d);
      // isVisibleTo asks whether the label would show if the box did, so the answer depends on the
      // label's own state and not on the moment the box appears.
      EXPECT_EQ(box.imgInfo->isVisibleTo(&box), c.info) << int(c.level);
      EXPECT_EQ(box.imgWarning->isVisibleTo(&box), c.warning) << int(c.level);
      EXPECT_EQ(box.imgError->isVisibleTo(&box), c.error) << int(c.level);
      // The three labels lie on top of each other. Picking a level changes which of them is
      // visible and moves nothing.
      EXPECT_EQ(box.imgWarning->pos(), box.imgInfo->pos());
      EXPECT_EQ(box.imgError->pos(), box.imgInfo->pos());
    }));
    const QString text = QStringLiteral("AVISO IMPORTANTE\r\nO arquivo foi salvo.");
    // Levels 0 to 2 go in through the function made for each. Level 7 has no such function and is
    // passed as a number to MsgShowTitled.
    if (c.level == 0)
      MsgShowInfo(text);
    else if (c.level == 1)
      MsgShowWarning(text);
    else if (c.level == 2)
      MsgShowError(text);
    else
      MsgShowTitled(QString(), text, false, c.level);
    EXPECT_TRUE(closed) << int(c.level);
  }
  // The three pictures differ.
  const auto key = [](QLabel *l) { return l->pixmap().toImage(); };
  EXPECT_NE(key(frmSystemMessage->imgInfo), key(frmSystemMessage->imgWarning));
  EXPECT_NE(key(frmSystemMessage->imgInfo), key(frmSystemMessage->imgError));
  EXPECT_NE(key(frmSystemMessage->imgWarning), key(frmSystemMessage->imgError));
}

// Covers the fixed look of the box first, then how the title, the body and the alignment flag are
// turned into label texts. The form keeps its last message after closing, so the labels can be
// read once the call has returned.
TEST_F(RealBoxes, MessageBoxTitleBodyAndButton)
{
  // Measured before any message was shown, so this is the designed size that a long text later
  // enlarges.
  EXPECT_EQ(frmSystemMessage->size(), QSize(482, 322));
  EXPECT_TRUE(frmSystemMessage->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(frmSystemMessage->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(frmSystemMessage->btnOK->text(), QStringLiteral("O K"));
  EXPECT_EQ(frmSystemMessage->btnOK->geometry(), QRect(159, 17, 150, 36));

  bool closed = false;
  {
    // The inner block ends this runner before the next one is installed.
    ScopedModalRunner run(TypeInto({Qt::Key_Space, {}, QStringLiteral(" ")}, &closed));
    // The third argument chooses the body's layout: false centres it, true aligns it left and
    // indents it. The last one is the level, here 2 for the error picture.
    EXPECT_TRUE(MsgShowTitled(QStringLiteral("Falha de gravação"), QStringLiteral("um\r\ndois"), false, 2));
  }
  EXPECT_TRUE(closed);
  EXPECT_TRUE(frmSystemMessage->imgError->isVisibleTo(frmSystemMessage));
  // The title is put in capitals, accented letters included: ç and ã become Ç and Ã.
  EXPECT_EQ(frmSystemMessage->lblTitle->text(), QStringLiteral("FALHA DE GRAVAÇÃO"));
  EXPECT_EQ(frmSystemMessage->lblBody->alignment(), Qt::AlignCenter);
  // One CR LF in the body becomes three line feeds, which leaves two blank lines between "um" and
  // "dois".
  EXPECT_EQ(frmSystemMessage->lblBody->text(), QStringLiteral("um\n\n\ndois"));

  {
    ScopedModalRunner run(TypeInto({Qt::Key_Escape, {}, QString()}, &closed));
    EXPECT_TRUE(MsgShowTitled(QStringLiteral("Relatório"), QStringLiteral("um\r\ndois"), true, 0));
  }
  EXPECT_TRUE(frmSystemMessage->imgInfo->isVisibleTo(frmSystemMessage));
  EXPECT_EQ(frmSystemMessage->lblBody->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  // With left alignment each line also gets six leading spaces, the second one as well as the
  // first. The line break is widened to three line feeds just as in the centred layout.
  EXPECT_EQ(frmSystemMessage->lblBody->text(), QStringLiteral("      um\n\n\n      dois"));
}

// The keys F1 and A stand for those that must not close the box. They matter as much as the
// others, since a box that closed on every key would pass all the remaining rows.
TEST_F(RealBoxes, MessageBoxClosingKeys)
{
  struct Case { Key key; bool closes; };
  const Case cases[] = {
      {{Qt::Key_Backspace, {}, QStringLiteral("\b")}, true}, {{Qt::Key_Return, {}, QStringLiteral("\r")}, true},
      {{Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")}, true},
      {{Qt::Key_Escape, {}, QStringLiteral("\x1b")}, true},  {{Qt::Key_Space, {}, QStringLiteral(" ")}, true},
      {{Qt::Key_F2, {}, QString()}, true},                   {{Qt::Key_A, {}, QStringLiteral("a")}, false},
      {{Qt::Key_F1, {}, QString()}, false},
  };
  for (const Case &c : cases) {
    bool closed = false;
    // A key expected to close the box ends the wait as soon as the box hides, so 1000 ms is just
    // an upper limit. For the other keys the wait runs its full length, which is why it is cut to
    // 200 ms.
    ScopedModalRunner run(TypeInto(c.key, &closed, {}, c.closes ? 1000 : 200));
    MsgShowInfo(QStringLiteral("Texto"));
    EXPECT_EQ(closed, c.closes) << Name(c.key).toStdString();
  }
}

// The box can be dismissed from its button, its picture and its bare border, but not from the text
// panel. Each target gets a box of its own, because the first successful click closes it.
TEST_F(RealBoxes, MessageBoxClosesOnAClickOfButtonIconOrForm)
{
  struct Case { const char *name; std::function<void(TfrmSystemMessage &)> click; };
  // Sends a full click straight to the given widget, at a point in that widget's own coordinates.
  // Nothing is looked up by screen position, so a label under another widget would be hit as well.
  const auto release = [](QWidget *w, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // On the release the left button is the one that changed, while the set of buttons still held
    // is already empty. The press above has the left button in both places.
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &up);
  };
  // The icon row uses the info picture because the box is opened with MsgShowInfo, which makes
  // that one of the three stacked labels visible.
  const Case cases[] = {
      {"button", [](TfrmSystemMessage &b) { b.btnOK->click(); }},
      {"icon", [&](TfrmSystemMessage &b) { release(b.imgInfo, QPoint(10, 10)); }},
      {"form border", [&](TfrmSystemMessage &b) { release(&b, QPoint(1, 1)); }},
  };
  for (const Case &c : cases) {
    bool closed = false;
    ScopedModalRunner run([&](QDialog &d) {
      ShowForTest(d);
      c.click(static_cast<TfrmSystemMessage &>(d));
      closed = WaitUntilHidden(d, 500);
      if (!closed)
        d.done(QDialog::Rejected);
      return d.result();
    });
    MsgShowInfo(QStringLiteral("Texto"));
    EXPECT_TRUE(closed) << c.name;
  }
  // A click inside the message panel does not close the box.
  bool closed = true;
  // The flag starts as true this time. The expectation is false, so a runner that was never called
  // cannot pass for a box that stayed open.
  ScopedModalRunner run([&](QDialog &d) {
    ShowForTest(d);
    // Qt hands a mouse event that a widget ignores on to its parent. A click on the body must
    // therefore not travel up to the form and count there as a closing click.
    release(static_cast<TfrmSystemMessage &>(d).lblBody, QPoint(5, 5));
    closed = WaitUntilHidden(d, 200);
    d.done(QDialog::Rejected);
    return d.result();
  });
  MsgShowInfo(QStringLiteral("Texto"));
  EXPECT_FALSE(closed);
}

// A message with details offers them beside O K: shown below the body on
// a click, every line whole and selectable without closing the box, hidden
// again on the next; a message without has the one button where it was.
TEST_F(RealBoxes, AMessageWithDetailsShowsThemBehindItsButton)
{
  const QString details = QStringLiteral("3 pontos:\nprimeiro\nsegundo\nterceiro");
  // Holds what the runner observes while the box is open, so that the expectations can be written
  // after the call. The defaults are those of a box without details.
  struct Seen {
    bool button = false, shownBefore = false, shownAfter = false, hiddenAgain = false, closed = false;
    QString caption, captionShown, text;
    int grew = 0;
  };
  // Makes a runner that writes into the given record by reference. The record has to outlive the
  // runner, which is why both records are declared outside the inner blocks.
  const auto look = [](Seen &seen) {
    return [&seen](QDialog &d) {
      auto &box = static_cast<TfrmSystemMessage &>(d);
      ShowForTest(d);
      seen.button = box.btnDetails->isVisibleTo(&box);
      seen.caption = box.btnDetails->text();
      seen.shownBefore = box.memDetails->isVisibleTo(&box);
      // Without details there is no button to press, and the whole open and close sequence is
      // skipped. The record then keeps its defaults apart from the fields already read.
      if (seen.button) {
        // The closed height is taken before the first click. It serves twice: to measure how much
        // the box grew, and to prove that hiding the details brings back exactly the same height.
        const int before = box.height();
        SaveScreenshot(d, QStringLiteral("message-box-details-closed"));
        box.btnDetails->click();
        SaveScreenshot(d, QStringLiteral("message-box-details-open"));
        seen.shownAfter = box.memDetails->isVisible();
        seen.captionShown = box.btnDetails->text();
        seen.text = box.memDetails->toPlainText();
        seen.grew = box.height() - before;
        // A text pane receives its mouse events through its viewport, so the click is aimed there
        // and not at the pane itself.
        const QPoint in = box.memDetails->viewport()->rect().center();
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
          QMouseEvent e(t, in, box.memDetails->viewport()->mapToGlobal(in), Qt::LeftButton,
                        t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
          QApplication::sendEvent(box.memDetails->viewport(), &e);
        }
        // The wait is expected to run out. Clicking into the details, as a user does to select
        // text, must not act as the closing click that the form's border accepts.
        seen.closed = WaitUntilHidden(d, 200);
        box.btnDetails->click();
        seen.hiddenAgain = box.memDetails->isHidden() && box.height() == before;
      }
      d.done(QDialog::Accepted);
      return d.result();
    };
  };
  Seen with, without;
  {
    ScopedModalRunner run(look(with));
    MsgShowWarning(QStringLiteral("Texto"), details);
  }
  EXPECT_TRUE(with.button);
  EXPECT_EQ(with.caption, QStringLiteral("Mostrar detalhes"));
  EXPECT_FALSE(with.shownBefore);
  EXPECT_TRUE(with.shownAfter);
  EXPECT_EQ(with.captionShown, QStringLiteral("Ocultar detalhes"));
  EXPECT_EQ(with.text, details);
  EXPECT_GT(with.grew, 0);
  EXPECT_FALSE(with.closed);
  EXPECT_TRUE(with.hiddenAgain);
  // With details the two buttons form a group: 80 + 150 = 230, a gap of 10, and the second starts
  // at 240 and ends at 390. Its middle is 235, next to the middle of the lone button, 159 + 75 =
  // 234.
  EXPECT_EQ(frmSystemMessage->btnOK->geometry(), QRect(80, 17, 150, 36));
  EXPECT_EQ(frmSystemMessage->btnDetails->geometry(), QRect(240, 17, 150, 36));
  {
    ScopedModalRunner run(look(without));
    MsgShowWarning(QStringLiteral("Texto"));
  }
  // The same form has just shown a message with details, so this also proves that the button and
  // the shifted position of O K do not carry over to the next message.
  EXPECT_FALSE(without.button);
  EXPECT_EQ(frmSystemMessage->btnOK->geometry(), QRect(159, 17, 150, 36));
}

// The details wrap each long line at the pane's right edge, a word too
// long for a line cut there: every line is read without scrolling sideways.
TEST_F(RealBoxes, TheDetailsWrapLongLinesAtTheirRightEdge)
{
  const QString reason = QStringLiteral(
      "elemento \"Conferir pedido do cliente antes de enviar\" fora da raia \"Atendimento ao cliente\": "
      "na raia \"Expedição\"; o arquivo o desenha dentro dela, a meio caminho entre as duas raias do pool");
  // 3 + 160 + 5 = 168 characters with no blank among them.
  const QString path = QStringLiteral("C:/") + QString(160, u'x') + QStringLiteral(".vsdx");
  const QString details = QStringLiteral("2 pontos:\n") + reason + u'\n' + path;
  // The starting values cannot pass the expectations below, so a runner that never ran shows up as
  // a failure. For the scroll range that takes -1, because 0 is the value hoped for.
  int blocks = 0, lines = 0, sideways = -1;
  {
    ScopedModalRunner run([&](QDialog &d) {
      auto &box = static_cast<TfrmSystemMessage &>(d);
      ShowForTest(d);
      box.btnDetails->click();
      // Pending events are handled first, so that the lines are counted in the pane as it is laid
      // out at its opened size.
      QApplication::processEvents();
      SaveScreenshot(d, QStringLiteral("message-box-details-wrapped"));
      // A block is one line of the source text and its layout holds the visual lines it was broken
      // into. A block without a layout counts as one line.
      for (QTextBlock b = box.memDetails->document()->begin(); b.isValid(); b = b.next()) {
        ++blocks;
        lines += b.layout() ? b.layout()->lineCount() : 1;
      }
      // The maximum of the horizontal bar is how far the text can be scrolled sideways. Zero means
      // that no line reaches past the right edge.
      sideways = box.memDetails->horizontalScrollBar()->maximum();
      d.done(QDialog::Accepted);
      return d.result();
    });
    MsgShowWarning(QStringLiteral("Texto"), details);
  }
  // The heading, the reason and the path make three blocks. One line for the heading and at least
  // two for each of the others gives the minimum of 5 used below.
  EXPECT_EQ(blocks, 3);
  // The reason and the path each take more than one line.
  EXPECT_GE(lines, blocks + 2);
  EXPECT_EQ(sideways, 0);
}

// Reads the form as it is created, before any question is asked, so the captions and shortcuts do
// not depend on a call.
TEST_F(RealBoxes, QuestionBoxCaptionsAndAccelerators)
{
  TfrmSystemConfirmation &box = *frmSystemConfirmation;
  EXPECT_EQ(box.size(), QSize(473, 354));
  EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
  // The ampersand marks the letter that works together with Alt: S, N and C for the three buttons.
  EXPECT_EQ(box.btnYes->text(), QStringLiteral("&SIM"));
  EXPECT_EQ(box.btnNo->text(), QStringLiteral("&NÃO"));
  EXPECT_EQ(box.btnCancel->text(), QStringLiteral("&CANCELAR"));
  // F2 and Escape belong to the Yes and No actions. Cancel has no shortcut on its action, so its
  // letter is the key that reaches it.
  EXPECT_EQ(box.actYes->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(box.actNo->shortcut(), QKeySequence(Qt::Key_Escape));
  EXPECT_TRUE(box.actCancel->shortcut().isEmpty());
  EXPECT_EQ(box.pnlTopCaption->text(),
            QStringLiteral(" A Ç Ã O   R E Q U E R   C O N F I R M A Ç Ã O"));
  EXPECT_EQ(box.btnYes->iconSize(), QSize(32, 32));
  EXPECT_NE(box.btnYes->icon().pixmap(32).toImage(), box.btnNo->icon().pixmap(32).toImage());
}

// An answer has to follow the meaning of the key and not the place of the button. Letters work
// with and without Alt.
TEST_F(RealBoxes, YesNoAnswersByKey)
{
  struct Case { Key key; bool answer; };
  const Case cases[] = {
      {{Qt::Key_Return, {}, QStringLiteral("\r")}, true},
      {{Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")}, true},
      {{Qt::Key_Escape, {}, QStringLiteral("\x1b")}, false},
      {{Qt::Key_F2, {}, QString()}, true},
      {{Qt::Key_S, Qt::AltModifier, QStringLiteral("s")}, true},
      {{Qt::Key_N, Qt::AltModifier, QStringLiteral("n")}, false},
      {{Qt::Key_S, {}, QStringLiteral("s")}, true},
      {{Qt::Key_N, {}, QStringLiteral("n")}, false},
  };
  for (const Case &c : cases) {
    // Order 1 swaps the two buttons, putting Yes at 270 and No at 73. Return must still answer Yes
    // and Escape must still answer No.
    for (int order : {0, 1}) {
      bool closed = false;
      ScopedModalRunner run(TypeInto(c.key, &closed));
      EXPECT_EQ(MsgAskYesNo(QStringLiteral("Deseja salvar?"), order), c.answer) << Name(c.key).toStdString();
      EXPECT_TRUE(closed) << Name(c.key).toStdString();
    }
  }
  // Cancel is not there to be pressed in the two-button box.
  bool closed = false;
  // Alt+C answers the three-button box, but here its button is hidden and the key has to do
  // nothing. The runner waits 200 ms, then rejects the box itself, and that is where the false
  // below comes from.
  ScopedModalRunner run(TypeInto({Qt::Key_C, Qt::AltModifier, QStringLiteral("c")}, &closed, {}, 200));
  EXPECT_FALSE(MsgAskYesNo(QStringLiteral("Deseja salvar?")));
  EXPECT_FALSE(closed);
}

// The three answers are numbers: 0 for Yes, 1 for No and 2 for Cancel. Keys and buttons have to
// lead to the same ones.
TEST_F(RealBoxes, YesNoCancelAnswersByKeyAndButton)
{
  struct Case { Key key; int answer; };
  const Case cases[] = {
      {{Qt::Key_Return, {}, QStringLiteral("\r")}, 0},
      {{Qt::Key_Escape, {}, QStringLiteral("\x1b")}, 1},
      {{Qt::Key_F2, {}, QString()}, 0},
      {{Qt::Key_C, Qt::AltModifier, QStringLiteral("c")}, 2},
      {{Qt::Key_C, {}, QStringLiteral("c")}, 2},
      {{Qt::Key_N, Qt::AltModifier, QStringLiteral("n")}, 1},
      {{Qt::Key_S, Qt::AltModifier, QStringLiteral("s")}, 0},
  };
  for (const Case &c : cases) {
    bool closed = false;
    ScopedModalRunner run(TypeInto(c.key, &closed));
    EXPECT_EQ(MsgAskYesNoCancel(QStringLiteral("Salvar antes de sair?"), 1), c.answer)
        << Name(c.key).toStdString();
    EXPECT_TRUE(closed) << Name(c.key).toStdString();
  }
  // Pointers to members name the buttons without needing a form. They are applied to the box that
  // the runner is handed.
  struct Click { QPushButton *TfrmSystemConfirmation::*button; int answer; };
  const Click clicks[] = {{&TfrmSystemConfirmation::btnYes, 0},
                          {&TfrmSystemConfirmation::btnNo, 1},
                          {&TfrmSystemConfirmation::btnCancel, 2}};
  for (const Click &c : clicks) {
    // No wait is needed here, as click() emits the button's signal before it returns. The dialog
    // result is read straight after it.
    ScopedModalRunner run([&](QDialog &d) {
      ShowForTest(d);
      (static_cast<TfrmSystemConfirmation &>(d).*c.button)->click();
      return d.result();
    });
    EXPECT_EQ(MsgAskYesNoCancel(QStringLiteral("Salvar?")), c.answer);
  }
}

// Closing the window is not consent: both kinds of question must come back as No. One runner
// serves the two calls at the end.
TEST_F(RealBoxes, AQuestionBoxClosedWithoutAButtonAnswersNo)
{
  ScopedModalRunner run([](QDialog &d) {
    ShowForTest(d);
    // A Yes left over from before the box became active does not count.
    static_cast<TfrmSystemConfirmation &>(d).YesChosen = true;
    // The box may be the active window already, and then activating it again would change nothing.
    // Taking the activation away first forces a new one after the flag was set, and that is the
    // moment at which a leftover Yes has to be dropped.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&d);
    d.close();
    return d.result();
  });
  EXPECT_FALSE(MsgAskYesNo(QStringLiteral("Continuar?")));
  // The answer is 1, for No. A box with a Cancel button does not report a plain close as Cancel.
  EXPECT_EQ(MsgAskYesNoCancel(QStringLiteral("Continuar?")), 1);
}

// Order 1 puts No on the left. The other values tried, 2 and 7 among them, give the layout of
// order 0, so an unknown order still leaves a usable box.
TEST_F(RealBoxes, ButtonPositionsFollowTheOrder)
{
  // The three numbers at the end are left edges in pixels. A cancelLeft of -1 fills the rows
  // without that button and is never compared.
  struct Case { bool cancel; int order; int yes, no, cancelLeft; };
  // The buttons are 120 wide. In the three-button rows they cover 20 to 140, 170 to 290 and 320 to
  // 440, with gaps of 30, and Cancel keeps the middle whatever the order.
  const Case cases[] = {
      {false, 0, 73, 270, -1}, {false, 1, 270, 73, -1}, {false, 2, 73, 270, -1}, {false, 7, 73, 270, -1},
      {true, 0, 20, 320, 170}, {true, 1, 320, 20, 170}, {true, 2, 20, 320, 170},
  };
  for (const Case &c : cases) {
    // This runner does not show the box. The positions and the text therefore have to be set
    // before the box is handed over, not in reaction to it being shown.
    ScopedModalRunner run([&](QDialog &d) {
      auto &box = static_cast<TfrmSystemConfirmation &>(d);
      EXPECT_EQ(box.btnYes->geometry(), QRect(c.yes, 15, 120, 42)) << c.order;
      EXPECT_EQ(box.btnNo->geometry(), QRect(c.no, 15, 120, 42)) << c.order;
      EXPECT_EQ(box.btnCancel->isVisibleTo(&box), c.cancel);
      if (c.cancel) {
        EXPECT_EQ(box.btnCancel->geometry(), QRect(c.cancelLeft, 15, 120, 42));
      }
      // The question box turns CR LF into a single line feed, while the message box makes three of
      // it.
      EXPECT_EQ(box.txtMessage->text(), QStringLiteral("Linha um\nLinha dois"));
      return int(QDialog::Rejected);
    });
    if (c.cancel)
      MsgAskYesNoCancel(QStringLiteral("Linha um\r\nLinha dois"), c.order);
    else
      MsgAskYesNo(QStringLiteral("Linha um\r\nLinha dois"), c.order);
  }
}

// Gives every slot of the skin its own colour and looks up where each one lands. The numbers used
// below are the slots the forms read.
TEST_F(RealBoxes, SkinColoursGoToTheirPanels)
{
  SkinDialogColors colors;
  // The red part tells the slots apart: slot 0 gets 1, slot 5 gets 51 and slot 8 gets 81. A colour
  // sent to the wrong panel is thus noticed.
  for (int i = 0; i < 10; ++i)
    colors[i] = QColor(10 * i + 1, 20, 30);
  frmSystemMessage->ApplySkinColors(colors);
  frmSystemConfirmation->ApplySkinColors(colors);
  const auto bg = [](QWidget *w) { return w->palette().color(QPalette::Window); };
  EXPECT_EQ(bg(frmSystemMessage), colors[0]);
  EXPECT_EQ(bg(frmSystemMessage->pnlForm), colors[1]);
  EXPECT_EQ(bg(frmSystemMessage->pnlBottom), colors[2]);
  EXPECT_EQ(bg(frmSystemMessage->pnlTop), colors[5]);
  EXPECT_EQ(bg(frmSystemMessage->pnlMessage), colors[8]);
  EXPECT_EQ(bg(frmSystemConfirmation), colors[0]);
  EXPECT_EQ(bg(frmSystemConfirmation->pnlForm), colors[1]);
  EXPECT_EQ(bg(frmSystemConfirmation->pnlBottom), colors[2]);
  EXPECT_EQ(bg(frmSystemConfirmation->pnlTop), colors[5]);
  EXPECT_EQ(bg(frmSystemConfirmation->txtMessage), colors[8]);
  // In the question box slot 8 colours the text itself and not the panel behind it. In the message
  // box the same slot goes to the panel.
  EXPECT_NE(bg(frmSystemConfirmation->pnlMessage), colors[8]);
}

// The answerer comes first in line: with one installed, the forms stay unused although they exist.
TEST_F(RealBoxes, AnAnswererAnswersEvenWhenTheBoxesExist)
{
  // For the life of this object it takes over from the fixture's member that keeps answerers away.
  // A 0 makes MsgAskYesNo return false, and a 2 comes back from MsgAskYesNoCancel unchanged.
  ScopedMsgAnswers answers([](const MsgRequest &r) { return r.kind == MsgKind::YesNoCancel ? 2 : 0; });
  const qsizetype before = ModalLog().size();
  EXPECT_FALSE(MsgAskYesNo(QStringLiteral("Apagar?")));
  EXPECT_EQ(MsgAskYesNoCancel(QStringLiteral("Apagar?")), 2);
  MsgShowError(QStringLiteral("Falhou"));
  // The log of modal dialogs has not grown, so none of the three calls went on to run a dialog.
  EXPECT_EQ(ModalLog().size(), before);
  // The log may hold requests of earlier tests, hence a lower limit and not an exact size. It is
  // asserted because last() needs a list that is not empty.
  ASSERT_GE(MessageLog().size(), 3);
  EXPECT_EQ(MessageLog().last().kind, MsgKind::Error);
}

// Messages can be asked for before the forms are created, and they must still reach the user. No
// fixture is used here, so nothing creates the forms.
TEST(BoxFallbacks, BeforeTheBoxesExistQuestionsAndMessagesUseThePlainDialogs)
{
  // A form left over from another test would take the messages itself, so the test stops here if
  // there is one.
  ASSERT_EQ(frmSystemMessage, nullptr);
  ASSERT_EQ(frmSystemConfirmation, nullptr);
  ScopedNoMsgAnswerer noAnswerer;
  QStringList shown;
  ScopedModalRunner run([&](QDialog &d) {
    // For another kind of dialog the cast gives null. A marker then goes into the list, and the
    // comparison at the end shows what went wrong.
    auto *plain = qobject_cast<QMessageBox *>(&d);
    shown << (plain ? plain->text() : QStringLiteral("<not a plain dialog>"));
    return int(QDialog::Accepted);
  });
  MsgShowInfo(QStringLiteral("ERRO\r\nTexto"));
  MsgShowWarning(QStringLiteral("Aviso"));
  EXPECT_TRUE(MsgShowTitled(QStringLiteral("Título"), QStringLiteral("Texto"), true, 2));
  // The plain dialog gets the text unchanged, CR LF included. A title has no place of its own
  // there: it is put in front of the text with a blank line between, and it is not capitalised as
  // in the form.
  EXPECT_EQ(shown, QStringList({QStringLiteral("ERRO\r\nTexto"), QStringLiteral("Aviso"),
                                QStringLiteral("Título\r\n\r\nTexto")}));
}

// Before the boxes exist a message's details are the plain dialog's, behind
// a button in the program's words before and after a click.
TEST(BoxFallbacks, BeforeTheBoxesExistDetailsAreThePlainDialogs)
{
  ASSERT_EQ(frmSystemMessage, nullptr);
  ScopedNoMsgAnswerer noAnswerer;
  QString details;
  QStringList captions;
  ScopedModalRunner run([&](QDialog &d) {
    auto *plain = qobject_cast<QMessageBox *>(&d);
    if (!plain)
      return int(QDialog::Rejected);
    details = plain->detailedText();
    // The button is found by its role and not by its caption, because the caption is what is being
    // tested. It is read on both sides of the click, since the click is what changes it.
    for (QAbstractButton *b : plain->buttons())
      if (plain->buttonRole(b) == QMessageBox::ActionRole) {
        captions << b->text();
        b->click();
        captions << b->text();
      }
    return int(QDialog::Accepted);
  });
  MsgShowWarning(QStringLiteral("Aviso"), QStringLiteral("um\ndois"));
  EXPECT_EQ(details, QStringLiteral("um\ndois"));
  EXPECT_EQ(captions, QStringList({QStringLiteral("Mostrar detalhes"), QStringLiteral("Ocultar detalhes")}));
}

// The test answerer gets the details with the text.
TEST(BoxFallbacks, TheAnswerersRequestCarriesTheDetails)
{
  // Nothing holds the test answerer back here, so it takes the message and no dialog is run. The
  // text and the details have to arrive in separate fields.
  MsgShowWarning(QStringLiteral("Aviso"), QStringLiteral("um\ndois"));
  ASSERT_FALSE(MessageLog().isEmpty());
  EXPECT_EQ(MessageLog().last().text, QStringLiteral("Aviso"));
  EXPECT_EQ(MessageLog().last().details, QStringLiteral("um\ndois"));
}

// No question is answered Yes without the user: before the question box
// exists the plain question dialog asks, and closing it answers No.
TEST(BoxFallbacks, BeforeTheQuestionBoxExistsThePlainQuestionDialogAsks)
{
  ASSERT_EQ(frmSystemConfirmation, nullptr);
  ScopedNoMsgAnswerer noAnswerer;
  // The first field is the button to press, the others are what the two question functions must
  // return for it. In the Cancel row the yesNo value is not used, as that button is missing from
  // the two-button dialog.
  struct Case { QMessageBox::StandardButton press; bool yesNo; int yesNoCancel; };
  const Case cases[] = {{QMessageBox::Yes, true, 0},
                        {QMessageBox::No, false, 1},
                        {QMessageBox::Cancel, false, 2},
                        {QMessageBox::NoButton, false, 1}};  // closed without a button
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.press));
    QStringList asked;
    ScopedModalRunner run([&](QDialog &d) {
      auto *plain = qobject_cast<QMessageBox *>(&d);
      if (!plain)
        return int(QDialog::Rejected);
      asked << plain->text();
      // For NoButton there is no button to find, so nothing is pressed and the dialog's untouched
      // result is returned. That is how the last row plays a dialog closed without an answer.
      if (QAbstractButton *b = plain->button(c.press))
        b->click();
      return plain->result();
    });
    if (c.press != QMessageBox::Cancel)
      EXPECT_EQ(MsgAskYesNo(QStringLiteral("Apagar o modelo?"), 1), c.yesNo);
    EXPECT_EQ(MsgAskYesNoCancel(QStringLiteral("Salvar antes de sair?"), 0), c.yesNoCancel);
    // Each question asked adds one text. The Cancel row asks just the three-answer question and so
    // leaves one, while the other rows leave two.
    EXPECT_EQ(asked.size(), c.press == QMessageBox::Cancel ? 1 : 2);
    EXPECT_EQ(asked.last(), QStringLiteral("Salvar antes de sair?"));
  }
}

// Without a replacement the test answerer says Yes to both kinds of question: true for the first
// function and 0 for the second.
TEST(BoxFallbacks, TheTestAnswererRecordsBoxesWithoutShowingThem)
{
  const qsizetype before = MessageLog().size();
  EXPECT_TRUE(MsgAskYesNo(QStringLiteral("Pergunta")));
  EXPECT_EQ(MsgAskYesNoCancel(QStringLiteral("Pergunta"), 1), 0);
  // Both requests are in the log, and the last entry carries the button order that the caller
  // passed on.
  ASSERT_EQ(MessageLog().size(), before + 2);
  EXPECT_EQ(MessageLog().last().kind, MsgKind::YesNoCancel);
  EXPECT_EQ(MessageLog().last().buttonOrder, 1);
}

// With no runner installed, a modal dialog returns at once as rejected. A test that forgets a
// dialog thus cannot hang, and the log still tells which class was asked for.
TEST(BoxFallbacks, UnhandledModalDialogsAreRejectedUnseen)
{
  QDialog dialog;
  const qsizetype before = ModalLog().size();
  EXPECT_EQ(ExecModal(dialog), int(QDialog::Rejected));
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_EQ(ModalLog().size(), before + 1);
  EXPECT_EQ(ModalLog().last(), QStringLiteral("QDialog"));
}

TEST_F(RealBoxes, BoxesOpenCentredOnTheScreenAndDragByTheirTitleBar)
{
  // The box and its title bar are fetched by functions, so that each case reads the global form
  // pointers when it runs.
  struct Case { const char *name; std::function<QDialog *()> box; std::function<QWidget *()> titleBar; };
  const Case cases[] = {
      {"message box", [] { return frmSystemMessage; }, [] { return frmSystemMessage->pnlTop; }},
      {"message title", [] { return frmSystemMessage; }, [] { return frmSystemMessage->lblTitle; }},
      {"question box", [] { return frmSystemConfirmation; }, [] { return frmSystemConfirmation->pnlTop; }},
  };
  for (const Case &c : cases) {
    QDialog &box = *c.box();
    // The box is put in the corner first, so that a centred position afterwards can come from
    // nothing but the showing.
    box.move(0, 0);
    ShowForTest(box);
    // Centred in whole pixels: where the room and the box differ by an odd
    // number of pixels, one side has one more.
    const QRect area = box.screen()->availableGeometry();
    const QRect at = box.geometry();
    // Compares the left margin with the right one. With a box 473 wide in a room of 800, for
    // example, 327 pixels remain and the margins are 163 and 164, which the tolerance of 1 allows.
    EXPECT_LE(std::abs((at.left() - area.left()) - (area.right() - at.right())), 1) << c.name;
    EXPECT_LE(std::abs((at.top() - area.top()) - (area.bottom() - at.bottom())), 1) << c.name;

    QWidget *bar = c.titleBar();
    const QPoint grab = bar->mapToGlobal(QPoint(5, 5));
    // The real cursor is moved to the same spot that the press event names, so the drag starts
    // from one position whether it is read from the event or from the cursor.
    QCursor::setPos(grab);
    // Read after showing, because that is what moved the box to the centre.
    const QPoint before = box.pos();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(grab), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // The local and the global position both move by 40 and 20: (5, 5) becomes (45, 25). No button
    // changes during a move, but the left one is still held, and that makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), QPointF(grab + QPoint(40, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(box.pos(), before + QPoint(40, 20)) << c.name;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(45, 25), QPointF(grab + QPoint(40, 20)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The release ends the drag before the next case uses the same form. Elsewhere on the form a
    // release closes the box, so the title bar must not pass this one on as a click.
    QApplication::sendEvent(bar, &release);
    EXPECT_TRUE(box.isVisible()) << c.name;  // dragging does not close
    box.done(QDialog::Rejected);
  }
}

namespace {

// Shows each box as it is asked for, writes its picture, records what of its
// text does not fit, and closes it.
ModalRunner Inspect(const QString &shot, QStringList *cut, QSize *size)
{
  // Everything is measured while the box is open and before done() ends it. The picture's name is
  // copied, but the two results are written through pointers to the caller's variables.
  return [shot, cut, size](QDialog &d) {
    ShowForTest(d);
    *cut = TextsThatDoNotFit(d);
    *size = d.size();
    EXPECT_TRUE(SaveScreenshot(d, shot));
    d.done(QDialog::Rejected);
    return d.result();
  };
}

// Joins the copies with single blanks, so a text can wrap between them: nine letters taken 7 times
// give 63 letters and 6 blanks, 69 characters in all. A piece that ends in CR LF puts the blank at
// the start of the next line.
QString Repeat(const QString &piece, int times)
{
  QStringList parts;
  for (int i = 0; i < times; ++i)
    parts << piece;
  return parts.join(QLatin1Char(' '));
}

}  // namespace

// The boxes are laid out from the measured text of the font actually used
// (here the fonts the scripts install stand in for the designed one).
TEST_F(RealBoxes, MessageBoxesGrowToShowTheirWholeText)
{
  const QString wide = Repeat(QStringLiteral("WWWWWWWWW"), 7);  // 69 wide letters, one line
  // 300 letters without a blank, so there is no place between words at which the line could be
  // broken.
  const QString longName = QString(300, QChar(u'M'));
  struct Case { const char *shot; QString text; unsigned char level; bool grows; };
  const Case cases[] = {
      {"message-box-short", QStringLiteral("AVISO\r\nO arquivo foi salvo."), 0, false},
      {"message-box-wide-lines",
       QStringLiteral("ATENÇÃO\r\n") + wide + QStringLiteral("\r\n") + wide + QStringLiteral("\r\nMMMMMMMMMM ") +
           Repeat(QStringLiteral("MMMMMMMMMMMMMMMMMM"), 4),
       1, true},
      {"message-box-ten-lines",
       Repeat(QStringLiteral("Linha com texto comprido para o corpo da mensagem de erro do sistema\r\n"), 12), 2,
       true},
      {"message-box-long-name", QStringLiteral("Usuário ") + longName + QStringLiteral(" não encontrado"), 0, true},
      {"message-box-long-title", QString(60, QChar(u'W')) + QStringLiteral("\r\nTexto"), 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shot);
    QStringList cut;
    QSize size;
    ScopedModalRunner run(Inspect(QString::fromLatin1(c.shot), &cut, &size));
    if (c.level == 0)
      MsgShowInfo(c.text);
    else if (c.level == 1)
      MsgShowWarning(c.text);
    else
      MsgShowError(c.text);
    // The list names the texts that were cut off, and joining them puts those names in the failure
    // message.
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    const QSize design(TfrmSystemMessage::DesignWidth, TfrmSystemMessage::DesignHeight);
    // Growing in one direction is enough, as a long title may need width and many lines need
    // height. A text that fits has to give exactly the designed size.
    if (c.grows)
      EXPECT_TRUE(size.width() > design.width() || size.height() > design.height());
    else
      EXPECT_EQ(size, design);
    // Growth has a limit: the box must stay within the part of the screen that is free for
    // windows.
    const QSize room = frmSystemMessage->screen()->availableGeometry().size();
    EXPECT_LE(size.width(), room.width());
    EXPECT_LE(size.height(), room.height());
  }
  // A short message after a long one takes the designed size again.
  QStringList cut;
  QSize size;
  // The form is shared by all messages, so the size of the last long one could stick to it.
  ScopedModalRunner run(Inspect(QStringLiteral("message-box-after-long"), &cut, &size));
  MsgShowInfo(QStringLiteral("Pronto."));
  EXPECT_EQ(size, QSize(TfrmSystemMessage::DesignWidth, TfrmSystemMessage::DesignHeight));
}

// The same checks for the question form. Here the buttons have to stay usable however large the
// text makes the box.
TEST_F(RealBoxes, QuestionBoxesGrowToShowTheirWholeQuestion)
{
  // Numbered lines, so that the picture shows which of them are missing if the box is too small.
  QStringList twelve;
  for (int i = 1; i <= 12; ++i)
    twelve << QStringLiteral("Linha %1 da pergunta, comprida o bastante para quebrar na caixa").arg(i);
  struct Case { const char *shot; QString text; bool withCancel; };
  const Case cases[] = {
      {"question-box-short", QStringLiteral("Deseja continuar?"), false},
      {"question-box-twelve-lines", twelve.join(QStringLiteral("\r\n")), false},
      {"question-box-twelve-short-lines", Repeat(QStringLiteral("Sim?\r\n"), 12), true},
      {"question-box-long-word", QStringLiteral("Apagar ") + QString(200, QChar(u'W')) + QStringLiteral(" ?"), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shot);
    QStringList cut;
    QSize size;
    ScopedModalRunner run(Inspect(QString::fromLatin1(c.shot), &cut, &size));
    if (c.withCancel)
      MsgAskYesNoCancel(c.text, 1);
    else
      MsgAskYesNo(c.text, 0);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    const QSize room = frmSystemConfirmation->screen()->availableGeometry().size();
    EXPECT_LE(size.width(), room.width());
    EXPECT_LE(size.height(), room.height());
    // The buttons stay inside their bar and apart.
    const TfrmSystemConfirmation &box = *frmSystemConfirmation;
    // A button's geometry is given in the coordinates of its parent, so it can be compared with
    // the bar's own rectangle. Cancel is passed over when the question did not offer it.
    for (const QPushButton *b : {box.btnYes, box.btnNo, box.btnCancel})
      if (b->isVisibleTo(&box))
        EXPECT_TRUE(box.pnlBottom->rect().contains(b->geometry())) << b->objectName().toStdString();
  }
}

// A box shown while a modal dialog is open belongs to that dialog (the
// program's dialogs are made without a parent, like this one): it is the
// dialog's child window while it shows, it belongs to no window once
// closed, and the dialog has the focus again, modal in front of the main
// window.
TEST_F(RealBoxes, ABoxOfAModalDialogBelongsToItAndGivesTheFocusBack)
{
  QMainWindow main;
  main.resize(640, 480);
  ShowForTest(main);
  QDialog dialog;
  dialog.setModal(true);
  dialog.resize(320, 200);
  ShowForTest(dialog);
  // The rest makes sense only if the dialog really is the modal one at this point, so the test
  // stops here otherwise.
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  // The form pointers are copied when the table is built, which works because the fixture created
  // the forms before the test body began.
  const struct {
    const char *what;
    std::function<void()> show;
    QDialog *box;
  } cases[] = {
      {"message", [] { MsgShowInfo(QStringLiteral("AVISO\r\nTexto")); }, frmSystemMessage},
      {"titled", [] { MsgShowTitled(QStringLiteral("AVISO"), QStringLiteral("Texto"), false, 1); }, frmSystemMessage},
      {"question", [] { MsgAskYesNo(QStringLiteral("PERGUNTA\r\nSim?")); }, frmSystemConfirmation},
      {"three answers", [] { MsgAskYesNoCancel(QStringLiteral("PERGUNTA\r\nSim?")); }, frmSystemConfirmation},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QWidget *parentWhileShown = nullptr;
    ScopedModalRunner run([&](QDialog &d) {
      ShowForTest(d);
      // The parent has to be noted while the box is open, since the link is expected to be gone
      // when the call returns.
      parentWhileShown = d.parentWidget();
      d.done(QDialog::Rejected);
      return d.result();
    });
    // Another window active meanwhile (the box itself is not asked).
    QApplication::setActiveWindow(&dialog);
    c.show();
    EXPECT_EQ(parentWhileShown, &dialog);
    // The link must be cut again because Qt deletes a widget's children with it. A form still
    // owned by this local dialog would be destroyed at the end of the test while the global
    // pointer went on naming it.
    EXPECT_EQ(c.box->parentWidget(), nullptr);
    EXPECT_FALSE(c.box->isVisible());
    // The window system may report the change of active window a little later, so this one is
    // waited for while the others are checked at once.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &dialog; }, 2000));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
  }
  // Ends the dialog's modal state before the local windows are destroyed.
  dialog.hide();
}
