// The status bar and the action log of the main window.
#include "formmdi.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

#include "zodov_functions_text.h"

void TfrmMDI::BuildStatusBar()
{
  staMessage = new QStatusBar(this);
  staMessage->setObjectName(QStringLiteral("staMessage"));
  staMessage->setSizeGripEnabled(false);
  const int widths[5] = {220, 120, 120, 130, 550};
  for (int i = 0; i < 5; ++i) {
    auto *panel = new QLabel(staMessage);
    panel->setObjectName(QStringLiteral("staMessage_%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(i < 4 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    // The message panel takes what is left: on a small screen the bar
    // stays inside the window.
    if (i < 4)
      panel->setFixedWidth(widths[i]);
    else
      panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    staMessage->addWidget(panel, i == 4 ? 1 : 0);
    StatusPanels[i] = panel;
  }
  setStatusBar(staMessage);
}

QString TfrmMDI::StatusPanelText(int panel) const
{
  if (panel < 0 || panel > 4 || !StatusPanels[panel])
    return QString();
  return StatusPanels[panel]->text();
}

void TfrmMDI::ShowStatus(const QString &text, bool log)
{
  if (StatusPanels[4])
    StatusPanels[4]->setText(QStringLiteral("  ") + StrNormalizeBlanks(text));
  if (log)
    WriteActionLog(text);
}

void TfrmMDI::ShowActionHint(QAction *action, bool log)
{
  if (!action)
    return;
  ShowStatus(action->toolTip(), log);
}

void TfrmMDI::ClearStatus()
{
  if (StatusPanels[4])
    StatusPanels[4]->clear();
}

void TfrmMDI::WriteActionLog(const QString &text)
{
  // Written through the session's action log with bound values, so any text
  // is stored as it is. Before sign-in the row names the system's user.
  if (text.isEmpty())
    return;
  try {
    const QString user = CurrentUserID == QStringLiteral("0") ? ChangeUserName : CurrentUserID;
    const QString description = ComputerName + QStringLiteral(" #") + QString::number(ActionLogCounter);
    ++ActionLogCounter;
    UserWorking.LogAction(qryLog, user, text.left(250), description);
  } catch (...) {
  }
}
