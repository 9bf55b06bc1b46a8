/*
 * Keeps the result rows in memory and serves them to a Qt view. Callers count rows from 1, as in
 * the grid, while Qt and rows_ count from 0, so SetCells, Cell and ClearFrom subtract one. Each
 * change to rows_ is announced through the matching model signals, which attached views rely on.
 */
#include "kfindresultmodel.h"

#include <algorithm>

kFindResultModel::kFindResultModel(QObject *parent) : QAbstractTableModel(parent)
{
  rows_.resize(kMinimumRows);
}

// A table's cells have no children, so any valid parent reports no rows.
int kFindResultModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int kFindResultModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant kFindResultModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= int(rows_.size()))
    return {};
  switch (role) {
    case Qt::DisplayRole: return rows_[size_t(index.row())][size_t(index.column())];
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignHCenter : Qt::AlignLeft));
    case Qt::BackgroundRole: return index.column() == 0 ? fixed_ : cell_;
    default: return {};
  }
}

QVariant kFindResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
    return {};
  if (role == Qt::DisplayRole)
    return header_[size_t(section)];
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::AlignCenter);
  return {};
}

void kFindResultModel::SetRowCount(int dataRows)
{
  beginResetModel();
  // The count is taken as given, even below kMinimumRows; a negative one becomes 0. Added rows are
  // empty.
  rows_.resize(size_t(std::max(dataRows, 0)));
  endResetModel();
}

void kFindResultModel::SetCells(int row, const Cells &cells)
{
  if (row < 1)
    return;
  if (row > int(rows_.size())) {
    // Qt wants the first and last new index before the vector grows: writing row 25 into 20 rows
    // announces 20 to 24. Rows skipped over stay empty.
    beginInsertRows(QModelIndex(), int(rows_.size()), row - 1);
    rows_.resize(size_t(row));
    endInsertRows();
  }
  rows_[size_t(row - 1)] = cells;
  Q_EMIT dataChanged(index(row - 1, 0), index(row - 1, kColumns - 1));
}

QString kFindResultModel::Cell(int column, int row) const
{
  if (row < 1 || row > int(rows_.size()) || column < 0 || column >= kColumns)
    return QString();
  return rows_[size_t(row - 1)][size_t(column)];
}

void kFindResultModel::ClearFrom(int firstRow)
{
  beginResetModel();
  // Everything past row 20 is dropped whatever firstRow is; ClearFrom(5) keeps rows 1 to 4 and
  // blanks 5 to 20.
  rows_.resize(kMinimumRows);
  for (int r = std::max(firstRow, 1); r <= kMinimumRows; ++r)
    rows_[size_t(r - 1)] = Cells{};
  endResetModel();
}

void kFindResultModel::SetHeader(const Cells &captions)
{
  header_ = captions;
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}
