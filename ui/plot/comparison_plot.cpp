// The plot of the last completed comparison, kept and shown for the main window.
#include "ui/plot/comparison_plot.h"

#include "ui/interaction.h"
#include "ui/plot/plot_window.h"

namespace remeter::plot {

namespace {

// The plot window's save dialog and messages, answered by the main window's interaction.
class WindowDialogs : public PlotInteraction {
public:
    explicit WindowDialogs(ui::Interaction& interaction) : interaction_(interaction) { }

    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter) override
    {
        ui::FileDialogRequest request;
        request.objectName = QStringLiteral("SavePlotDialog");
        request.caption = caption;
        request.filter = filter;
        request.existingOnly = false;
        return interaction_.chooseFile(parent, request);
    }

    void showMessage(QWidget* parent, const QString& text) override { interaction_.showMessage(parent, text); }

private:
    ui::Interaction& interaction_;
};

} // namespace

std::unique_ptr<PlotInteraction> plot_dialogs(ui::Interaction& interaction)
{
    return std::make_unique<WindowDialogs>(interaction);
}

ComparisonPlot::ComparisonPlot(ui::Interaction& interaction, QWidget* owner)
    : interaction_(interaction),
      owner_(owner),
      dialogs_(std::make_unique<WindowDialogs>(interaction))
{
}

ComparisonPlot::~ComparisonPlot()
{
    // The window is the owner's child, but it must not outlive the dialogs it uses.
    delete window_.data();
}

void ComparisonPlot::keep(const RunResult& result)
{
    data_ = make_plot_data(result);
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
        window_ = new PlotWindow(*dialogs_, owner_);
        window_->setData(*data_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace remeter::plot
