// The whole-file window's table model: one row a pair of the batch, in the order the
// user last sorted them (the batch's own order until then); its columns, texts, sort
// keys and marks are present/batch_columns.h's.
#pragma once

#include "core/batch.h"
#include "present/batch_columns.h"

#include <QAbstractTableModel>

#include <vector>

namespace remeter::ui {

// Rows without a comparison stay below the others whichever way a figure is sorted.
class BatchTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The batch to show (not owned; it must outlive the model or be replaced first),
    // or none.
    void setBatch(const Batch* batch);
    // The pair shown in a row, or null outside the rows.
    const PairOutcome* pairAt(int row) const;
    static int columns();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    const Batch* batch_ = nullptr;
    std::vector<std::size_t> order_; // order_[row] is the pair's place in the batch
};

} // namespace remeter::ui
