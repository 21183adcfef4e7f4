/*
 * Draws a search report as a chart of loss against core volume: FrontChartOf turns the entries
 * into points and captions, and WriteFrontPlot lays that chart out and writes it as SVG.
 */
#include "cli/front_plot.h"

#include <ostream>

#include "cli/text_support.h"

namespace corvane::cli {

ui::FrontChart FrontChartOf(const SearchReport& r) {
  const search::SearchJob& job = r.plan->job;
  ui::FrontChart chart;
  chart.title = "Pareto front: " + job.frontLoss->key + " against " + kFrontSize;
  chart.xLabel = std::string(kFrontSize) + " (cm3)";
  chart.yLabel = job.frontLoss->key + " (" + job.frontLoss->unit + ")";
  chart.note = Grouped(r.findings.candidates) + " candidates, " + Grouped(r.findings.feasible) +
               " feasible, " + std::to_string(r.front.size()) + " on the front; ranked by " +
               job.objective.key;
  // Gives an entry's point, or none when either figure has no value, so that such an entry is left
  // out. The size is divided by 1000 for the cm3 axis: 5340 is plotted at 5.34.
  auto at = [&](const ReportEntry& e) {
    const auto loss = ValueOf(*job.frontLoss, e), size = ValueOf(*job.frontSize, e);
    return loss && size ? std::optional<ui::Point>(ui::Point{*size / 1000, *loss}) : std::nullopt;
  };
  for (const ReportEntry& e : r.front) {
    if (const auto p = at(e)) chart.front.push_back(*p);
  }
  for (const ReportEntry& e : r.ranking) {
    if (const auto p = at(e)) chart.marked.push_back({*p, std::to_string(e.rank), e.pareto});
  }
  return chart;
}

void WriteFrontPlot(std::ostream& out, const SearchReport& report) {
  out << ui::FigureSvgFile(ui::FrontFigure(FrontChartOf(report), 180, 110), 180, 110);
}

}  // namespace corvane::cli
