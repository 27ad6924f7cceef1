// The plan's edits as a table.
#include "ui/plan_model.h"

#include <QBrush>
#include <QColor>

#include <cmath>

namespace remeter::ui {

namespace {

QString mm(double width) { return std::isfinite(width) ? QString::number(width, 'f', 3) : QStringLiteral("\u2013"); }

const char* choice_word(Choice c)
{
    switch (c) {
    case Choice::keep_original: return "original";
    case Choice::take_verification: return "verification";
    case Choice::mean: return "mean";
    case Choice::typed: return "typed";
    case Choice::insert_ring: return "insert";
    case Choice::delete_ring: return "delete";
    case Choice::undecided: break;
    }
    return "undecided";
}

} // namespace

QString decision_text(const Decision& d)
{
    QString text = QString::fromLatin1(choice_word(d.choice));
    if (d.choice == Choice::typed || d.choice == Choice::insert_ring)
        text += QLatin1Char(' ') + QString::number(d.width, 'g', 6) + QStringLiteral(" mm");
    return text;
}

QString listed_text(const Edit& e)
{
    QStringList parts;
    if (e.why & kListedForSlip)
        parts << (e.slip == SlipKind::missing_in_verification ? QStringLiteral("slip (missing in verification)")
                                                              : QStringLiteral("slip (extra in verification)"));
    if (e.why & kListedForMark)
        parts << QStringLiteral("marked *");
    if (e.why & kListedForTolerance)
        parts << QStringLiteral("outside tolerance");
    return parts.join(QStringLiteral(", "));
}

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

int PlanModel::undecided() const
{
    int n = 0;
    for (const Edit& e : plan_.edits)
        n += e.decision.choice == Choice::undecided ? 1 : 0;
    return n;
}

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
    const double difference = e.original - e.verification;
    const double mean = (e.original + e.verification) / 2;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case Year:
            return e.verification_year == e.year ? QString::number(e.year)
                                                 : QStringLiteral("%1 (%2)").arg(e.year).arg(e.verification_year);
        case Original: return mm(e.original);
        case Verification: return mm(e.verification);
        case DifferenceMm: return mm(difference);
        case DifferencePercent:
            return std::isfinite(difference) && mean > 0 ? QString::number(100 * difference / mean, 'f', 1)
                                                         : QStringLiteral("\u2013");
        case Why: return listed_text(e);
        case DecisionColumn:
            if (e.decision.choice == Choice::undecided)
                return QStringLiteral("undecided (proposed: %1)").arg(decision_text(e.proposed));
            return decision_text(e.decision);
        case Note: return QString::fromStdString(e.note);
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
