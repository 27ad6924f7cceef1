// The plan's edits as a table.
#include "ui/plan_model.h"

#include "present/plan_rows.h"

#include <QBrush>
#include <QColor>

#include <cmath>

namespace remeter::ui {

QString decision_text(const Decision& d) { return QString::fromStdString(present::decision_text(d)); }

QString listed_text(const Edit& e) { return QString::fromStdString(present::listed_text(e)); }

void PlanModel::setPlan(Plan plan)
{
    beginResetModel();
    plan_ = std::move(plan);
    endResetModel();
}

void PlanModel::setEdit(int row, const Edit& edit)
{
    plan_.edits[static_cast<std::size_t>(row)] = edit;
    emit dataChanged(index(row, 0), index(row, Columns - 1));
}

int PlanModel::undecided() const { return present::undecided(plan_); }

int PlanModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(plan_.edits.size());
}

int PlanModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant PlanModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Edit& e = edit(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const present::PlanRow row = present::plan_row(e);
        switch (index.column()) {
        case Year: return QString::fromStdString(row.year);
        case Original: return QString::fromStdString(row.original);
        case Verification: return QString::fromStdString(row.verification);
        case DifferenceMm: return QString::fromStdString(row.difference_mm);
        case DifferencePercent: return QString::fromStdString(row.difference_percent);
        case Why: return QString::fromStdString(row.why);
        case DecisionColumn: return QString::fromStdString(row.decision);
        case Note: return QString::fromStdString(row.note);
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() <= DifferencePercent)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && index.column() == DecisionColumn && e.decision.choice == Choice::undecided)
        return QBrush(QColor(128, 128, 128));
    if (role == Qt::ToolTipRole && index.column() == DecisionColumn && e.decision.choice != Choice::undecided)
        return QStringLiteral("Decided by %1 on %2")
            .arg(QString::fromStdString(e.operator_name), QString::fromStdString(e.date));
    return {};
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Widths and differences in mm.
    static const char* const titles[Columns] = {"Year",    "Original",   "Verification", "Diff. mm",
                                                "Diff. %", "Listed for", "Decision",     "Note"};
    return section >= 0 && section < Columns ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags PlanModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Note)
        f |= Qt::ItemIsEditable;
    return f;
}

bool PlanModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Note || role != Qt::EditRole)
        return false;
    if (value.toString().toStdString() != edit(index.row()).note)
        emit noteEdited(index.row(), value.toString());
    return true;
}

} // namespace remeter::ui
