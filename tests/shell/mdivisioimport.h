#pragma once
// "Importar Visio" as a user runs it on the open model: the dialog reads the
// drawing, takes the rules it suggests and imports; the command arranges
// the lanes and tells the end.
#include <QAction>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include "formimportvisio.h"
#include "formmdi.h"
#include "testsupport.h"

namespace shelltest {

// Runs the command on the drawing at path; findings: the account's points;
// boxes: every box shown. ran is false where the dialog never came.
inline void RunVisioImportCommand(TfrmMDI &mdi, const QString &path, QStringList &findings,
                                  QList<MsgRequest> &boxes, bool &ran)
{
  TfrmImportVisio &dialog = mdi.ImportVisioForm();
  dialog.ChooseFile = [path](const QString &) { return path; };
  zorvtest::MessageLog().clear();
  ran = false;
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    auto *form = qobject_cast<TfrmImportVisio *>(&d);
    if (!form)
      return int(QDialog::Rejected);
    zorvtest::ShowForTest(*form);
    EXPECT_TRUE(form->ReadDiagram(true));
    form->actRuleDeleteAllExecute();
    form->actRuleSuggestExecute();
    if (form->actExecute->isEnabled())
      form->actExecute->trigger();
    ran = true;
    const int result = form->result();
    form->hide();
    return result;
  });
  EXPECT_TRUE(mdi.actImportVisio->isEnabled());
  mdi.actImportVisio->trigger();
  findings = dialog.Account.Findings;
  boxes = zorvtest::MessageLog();
}

}  // namespace shelltest
