// The plot of the last completed comparison, kept and shown for the main window.
#include "ui/plot/comparison_plot.h"

#include "ui/interaction.h"
#include "ui/plot/plot_window.h"

namespace remeter::plot {

ComparisonPlot::ComparisonPlot(ui::Interaction& interaction, QWidget* owner) : interaction_(interaction), owner_(owner)
{
}

ComparisonPlot::~ComparisonPlot()
{
    // The window is the owner's child, but it must not outlive the interaction it uses.
    delete window_.data();
}

void ComparisonPlot::keep(const RunResult& result)
{
    data_ = present::make_plot_model(result);
    if (window_)
        window_->setData(*data_);
}

void ComparisonPlot::show()
{
    if (!data_) {
        interaction_.showMessage(owner_, QString::fromUtf8(kNoPlotYet));
        return;
    }
    if (!window_) {
        window_ = new PlotWindow(interaction_, owner_);
        window_->setData(*data_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace remeter::plot
