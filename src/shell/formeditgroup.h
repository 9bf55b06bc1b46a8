/*
 * Declares the group variant of the node dialog, overriding the hooks through which the base class
 * loads, creates and saves a row.
 */
#pragma once
#include "formeditnode.h"

// The group dialog: create a group in a project, or rename one.
class TfrmEditGroup : public kEditNodeDialog {
  Q_OBJECT
 public:
  explicit TfrmEditGroup(kProjectTreeHost *host, QWidget *parent = nullptr);
  QString RowId() const override { return groupId_; }

 protected:
  QString CreateTitle() const override;
  QString EditTitle() const override;
  int HelpTopic() const override { return 151; }
  bool PrepareCreate(const kExplorerNodeRef &node) override;
  bool PrepareRename(const kExplorerNodeRef &node) override;
  bool CreateRow() override;
  bool SaveChanges() override;

 private:
  bool LoadGroup();
  // groupId_ is empty in create mode until CreateRow has inserted the row.
  QString databaseId_, groupId_;
};
