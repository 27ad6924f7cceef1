// The edits of a reconciliation plan as a table for the reconcile window: one row an
// edit, the columns year, original, verification, their difference in mm and in
// percent, why the ring is listed, the decision and the note.
#pragma once

#include "core/reconcile.h"

#include <QAbstractTableModel>
#include <QString>

namespace remeter::ui {

// How a decision reads in the table and the plan's messages: "original",
// "verification", "mean", "typed 1.23 mm", "insert 0.5 mm", "delete", "undecided".
QString decision_text(const Decision& d);
// Why an edit is listed, e.g. "slip (missing in verification), marked *".
QString listed_text(const Edit& e);

class PlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Year, Original, Verification, DifferenceMm, DifferencePercent, Why, DecisionColumn, Note, Columns };

    using QAbstractTableModel::QAbstractTableModel;

    // Shows `plan`, replacing the one shown.
    void setPlan(Plan plan);
    const Plan& plan() const { return plan_; }
    Plan& plan() { return plan_; }
    const Edit& edit(int row) const { return plan_.edits[static_cast<std::size_t>(row)]; }
    // Replaces edit `row` (its decision, who, when and the note) and updates its row.
    void setEdit(int row, const Edit& edit);
    // The edits still undecided.
    int undecided() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The note column is edited in place: the edit is handed on as noteEdited, for
    // the window to make it a step that can be undone; the model itself stays as it is.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void noteEdited(int row, const QString& note);

private:
    Plan plan_;
};

} // namespace remeter::ui
