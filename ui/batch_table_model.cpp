// The whole-file window's table: the rows of a batch in the order the user sorted
// them, each cell as present/batch_columns.h lays it out.
#include "ui/batch_table_model.h"

#include "ui/batch_window.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <numeric>

namespace remeter::ui {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

} // namespace

int BatchTableModel::columns() { return static_cast<int>(present::batch_columns().size()); }

int BatchTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int BatchTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns(); }

void BatchTableModel::setBatch(const Batch* batch)
{
    beginResetModel();
    batch_ = batch;
    order_.resize(batch ? batch->pairs.size() : 0);
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    endResetModel();
}

const PairOutcome* BatchTableModel::pairAt(int row) const
{
    if (!batch_ || row < 0 || static_cast<std::size_t>(row) >= order_.size())
        return nullptr;
    return &batch_->pairs[order_[static_cast<std::size_t>(row)]];
}

QVariant BatchTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns())
        return QString::fromLatin1(present::batch_columns()[static_cast<std::size_t>(section)].heading);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant BatchTableModel::data(const QModelIndex& index, int role) const
{
    const PairOutcome* p = pairAt(index.row());
    if (!p || index.column() >= columns())
        return {};
    const int column = index.column();
    const present::BatchColumn& c = present::batch_columns()[static_cast<std::size_t>(column)];
    const present::RowFlags row = present::row_flags(*p);
    const present::CellMark mark = present::cell_mark(*p, column);
    switch (role) {
    case Qt::DisplayRole: return qs(present::cell_text(*p, column));
    case Qt::TextAlignmentRole:
        if (row.compared && c.align == present::Align::right)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (mark == present::CellMark::slip)
            return BatchWindow::slipBackground();
        if (row.rejected)
            return BatchWindow::rejectBackground();
        return {};
    case Qt::ForegroundRole:
        if (!row.compared)
            return QColor(Qt::darkGray);
        if (mark == present::CellMark::rejected)
            return QColor(160, 0, 0);
        return {};
    case Qt::FontRole: {
        QFont font;
        if (!row.compared)
            font.setItalic(true);
        else if (mark != present::CellMark::none)
            font.setBold(true);
        else
            return {};
        return font;
    }
    case Qt::ToolTipRole: {
        const std::string tip = present::cell_tip(*p, index.column());
        return tip.empty() ? QVariant() : QVariant(qs(tip));
    }
    default: return {};
    }
}

void BatchTableModel::sort(int column, Qt::SortOrder order)
{
    if (!batch_)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> pairsBefore;
    for (const QModelIndex& index : before)
        pairsBefore.push_back(order_[static_cast<std::size_t>(index.row())]);

    std::iota(order_.begin(), order_.end(), std::size_t{0});
    if (column >= 0 && column < columns()) {
        const bool descending = order == Qt::DescendingOrder;
        std::vector<std::optional<present::SortKey>> keys;
        for (const PairOutcome& p : batch_->pairs)
            keys.push_back(present::cell_sort_key(p, column));
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            const std::optional<present::SortKey>& ka = keys[a];
            const std::optional<present::SortKey>& kb = keys[b];
            if (ka.has_value() != kb.has_value())
                return ka.has_value(); // rows with the figure come first either way
            if (!ka)
                return false;
            return descending ? *kb < *ka : *ka < *kb;
        });
    }

    std::vector<std::size_t> rowOf(order_.size());
    for (std::size_t row = 0; row < order_.size(); ++row)
        rowOf[order_[row]] = row;
    QModelIndexList after;
    for (std::size_t k = 0; k < static_cast<std::size_t>(before.size()); ++k)
        after << index(static_cast<int>(rowOf[pairsBefore[k]]), before[static_cast<qsizetype>(k)].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace remeter::ui
