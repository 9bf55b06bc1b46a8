/*
 * Adapts the shared name and description dialog to projects by supplying its titles, help topic
 * and row handling, while the base class keeps the controls and the create or rename mode.
 */
#pragma once
#include "formeditnode.h"

// The project dialog: create a project, or rename one.
class TfrmEditDatabase : public kEditNodeDialog {
  Q_OBJECT
 public:
  explicit TfrmEditDatabase(kProjectTreeHost *host, QWidget *parent = nullptr);
  QString RowId() const override { return databaseId_; }

 protected:
  QString CreateTitle() const override;
  QString EditTitle() const override;
  int HelpTopic() const override { return 150; }
  bool PrepareCreate(const kExplorerNodeRef &node) override;
  bool PrepareRename(const kExplorerNodeRef &node) override;
  bool CreateRow() override;
  bool SaveChanges() override;
  bool ClearsStatusOnClose() const override { return true; }

 private:
  bool LoadProject();
  // Empty until PrepareRename() or CreateRow() sets it.
  QString databaseId_;
};
