#pragma once
#include <cstdint>
#include <vector>

#include "formeditnode.h"

// The model dialog: create a first-level model in a group (opened at
// once), or rename one.
class TfrmEditModel : public kEditNodeDialog {
  Q_OBJECT
 public:
  explicit TfrmEditModel(kProjectTreeHost *host, QWidget *parent = nullptr);
  QString RowId() const override { return modelId_; }
  QString TypeText() const;
  QComboBox *TypeCombo() const { return cboType; }
  std::uint8_t ModelType() const { return modelType_; }

  // The group that holds template models.
  static constexpr const char *kTemplatesGroup = "_Templates";

 protected:
  QString CreateTitle() const override;
  QString EditTitle() const override;
  int HelpTopic() const override { return 152; }
  bool PrepareCreate(const kExplorerNodeRef &node) override;
  bool PrepareRename(const kExplorerNodeRef &node) override;
  bool CreateRow() override;
  bool SaveChanges() override;

 private:
  bool LoadModel();
  QString databaseId_, groupId_, modelId_;
  std::uint8_t modelType_ = 0;
  std::vector<std::uint8_t> types_;
};
