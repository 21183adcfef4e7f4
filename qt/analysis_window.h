// Ctrl+L on every wizard page: the Analysis window, a window of its own
// beside the wizard with the physical analysis of the design as the wizard
// stands (flyback/analysis.h): every figure with its unit (or why it is not
// available), the checks, the notes where the classic figures differ, the
// currents of both windings over one period as a plot, and the analysis's
// own settings. It follows the wizard while it is shown: a change of any
// page shows within a fifth of a second. It is one window, shown again and
// raised when it is open; closing it hides it with its settings and leaves
// the wizard as it was, and it goes with the wizard whose page opened it.
// The sheet printed with Ctrl+P takes its settings.
#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "flyback/analysis.h"
#include "wizard/design_analysis.h"
#include "wizard/page_flow.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QShortcut;
class QTableWidget;
class QTextBrowser;
class QTimer;

namespace corvane::ui {

inline constexpr const char* kAnalysisShortcutName = "showAnalysis";
inline constexpr const char* kAnalysisWindowName = "analysisWindow";
// The object names of its parts, for tests and screen readers.
inline constexpr const char* kAnalysisSummaryName = "analysisSummary";
inline constexpr const char* kAnalysisFiguresName = "analysisFigures";
inline constexpr const char* kAnalysisChecksName = "analysisChecks";
inline constexpr const char* kAnalysisNotesName = "analysisNotes";
inline constexpr const char* kAnalysisPlotName = "analysisWaveforms";

// The plot of both windings' currents over one period: the primary while the
// switch conducts, the secondary while the core resets. Its accessible
// description says the same in words.
class WaveformPlot : public QWidget {
 public:
  explicit WaveformPlot(QWidget* parent);
  void setWaveform(const std::optional<flyback::physics::Waveform>& waveform, double periodSeconds);
  // "Primary: ramps from 0.647 A to 1.833 A over 60.8 % of the period; …",
  // or why there is no plot.
  QString summary() const { return summary_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::optional<flyback::physics::Waveform> waveform_;
  double period_ = 0;
  QString summary_;
};

class AnalysisWindow : public QWidget {
 public:
  // Follows `flow`, whose page window `owner` opened it: the window closes
  // when `owner` goes.
  AnalysisWindow(PageFlow& flow, QWidget* owner);
  ~AnalysisWindow() override;

  // Analyses the wizard as it stands and shows what changed. The window's
  // timer calls it while it is shown.
  void refresh();
  const flyback::analysis::Analysis& analysis() const { return analysis_; }
  const AnalysisChoice& choice() const { return choice_; }
  // The row of a figure in the figures' table, -1 when none.
  int rowOf(flyback::analysis::Quantity q) const;
  // The wizard it follows; nullptr once that wizard has gone.
  const PageFlow* flow() const { return flow_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildSettings(QFormLayout* form);
  void display(const flyback::analysis::Analysis& a);

  PageFlow* flow_;
  AnalysisChoice choice_;
  flyback::analysis::Analysis analysis_;
  std::string shown_;  // what the tables show, to redraw only on a change
  QLabel* summary_ = nullptr;
  QTableWidget* figures_ = nullptr;
  QTableWidget* checks_ = nullptr;
  QTextBrowser* notes_ = nullptr;
  WaveformPlot* plot_ = nullptr;
  QTimer* timer_ = nullptr;
  std::array<QWidget*, flyback::analysis::kSettingCount> settings_{};
};

// Ctrl+L on `window`, a page of `flow`: the Analysis window.
QShortcut* AddAnalysisShortcut(QWidget* window, PageFlow& flow);

// Shows the Analysis window of `flow`, raised and active; `owner` is the
// page window asking.
AnalysisWindow* ShowAnalysisWindow(PageFlow& flow, QWidget* owner);

// The settings the Analysis window of `flow` holds, for the build sheet
// printed from the same wizard; nullptr when it has none.
const AnalysisChoice* AnalysisChoiceFor(const PageFlow& flow);

}  // namespace corvane::ui
