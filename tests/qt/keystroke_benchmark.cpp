// How long a keystroke takes to show in the windowed program, beside a bare
// Qt line edit: one key typed into page 1's first box (which recalculates
// the bulk voltages and output currents and repaints their five boxes) and
// the events processed until the window has painted, against the same key
// in a lone QLineEdit. Built when Google Benchmark is installed; run under
// a display (xvfb-run), never by the test suite:
//   xvfb-run -a build/tests/qt/qt_keystroke_benchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "tests/qt/widget_harness.h"

namespace {

// Types '9' and takes it back in turns, so that the text stays as short as
// it starts; each iteration is one keystroke and its repaint.
void Keystrokes(benchmark::State& state, QLineEdit* edit) {
  edit->setFocus();
  edit->end(false);
  QApplication::processEvents();
  bool typed = false;
  for (auto _ : state) {
    QTest::keyClick(edit, typed ? Qt::Key_Backspace : Qt::Key_9);
    typed = !typed;
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations());
}

void BareLineEdit(benchmark::State& state) {
  QLineEdit edit;
  edit.setText("85");
  edit.resize(200, 30);
  edit.show();
  if (!QTest::qWaitForWindowExposed(&edit)) state.SkipWithError("the line edit was not shown");
  Keystrokes(state, &edit);
}
BENCHMARK(BareLineEdit)->Unit(benchmark::kMicrosecond);

void PageOneKeystroke(benchmark::State& state) {
  corvane::ui::WidgetHarness h;
  if (!h.walkTo(1)) state.SkipWithError("page 1 did not show");
  QLineEdit* edit = h.box(corvane::ui::WindowId::Electrical, "Text1(0)");
  if (!edit) state.SkipWithError("page 1 has no Text1(0)");
  Keystrokes(state, edit);
}
BENCHMARK(PageOneKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
