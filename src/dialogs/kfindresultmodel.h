#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <array>
#include <vector>

// The find dialog's result grid as a table model: column 0 the row number
// (a fixed column), then object name, object type and model. The grid
// always shows at least its 20 empty rows.
class kFindResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kColumns = 4;
  static constexpr int kMinimumRows = 20;
  using Cells = std::array<QString, kColumns>;

  explicit kFindResultModel(QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Grid rows are counted from 1 (row 0 is the header).
  void SetRowCount(int dataRows);
  int DataRowCount() const { return int(rows_.size()); }
  void SetCells(int row, const Cells &cells);
  QString Cell(int column, int row) const;
  // Empties the rows from `firstRow` on and shows the 20 rows again.
  void ClearFrom(int firstRow);

  void SetHeader(const Cells &captions);
  void SetFixedColor(const QColor &color) { fixed_ = color; }
  void SetCellColor(const QColor &color) { cell_ = color; }

 private:
  std::vector<Cells> rows_;
  Cells header_;
  QColor fixed_{200, 200, 200};
  QColor cell_{Qt::white};
};
