/*
 * Builds the modal About dialog from controls placed in twips and paints an etched separator over
 * its background. Esc goes to the window model as a click on cmdOK, while closing the window
 * reports straight to the page flow.
 */
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "qt/help_window.h"
#include "qt/views.h"
#include "wizard/main_window.h"

namespace corvane::ui {
namespace {

class AboutView : public QDialog {
 public:
  AboutView(PageFlow& flow, WindowModel& model, QWidget* over) : QDialog(over), flow_(flow), model_(model) {
    setObjectName("frmAbout");
    setWindowTitle("About");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    ControlBuilder c(this, model);
    const QFont text = SimSun(10.5);
    c.label("lblTitle", 1680, 150, 2385, 300, "Corvane")->setFont(SimHei(14.25));
    c.label("lblVersion", 2640, 630, 1515, 285, "Released Ver1.0");
    c.label("Label1", 840, 1080, 4785, 450,
            "Any Doubt or Question ,Pls Feel Free To Contact Me through Below Ways ")
        ->setFont(text);
    c.label("Label2", 840, 1800, 4425, 330, "")->setText(QString("%1  %2").arg(MakerAddress(), MakerMail()));
    // The label is found again by its object name, so the builder's first argument for it and this
    // string have to change together.
    findChild<QLabel*>("Label2")->setFont(text);
    c.label("lblDescription", 3840, 2160, 1905, 330, "Designed by Tamo")->setFont(text);
    c.label("lblDisclaimer", 255, 2625, 3630, 1230,
            "Warning: this program is protected by copyright. Copying or passing it on without the "
            "maker's permission is not allowed.")
        ->setFont(text);
    QPushButton* ok = c.button("cmdOK", 4125, 3000, 1500, 345, "Sure");
    ok->setFocusPolicy(Qt::StrongFocus);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    setFixedSize(TwipsToPixelsX(this, 5940), TwipsToPixelsY(this, 3915));
    AddHelpShortcut(this);
    lines_ = {{90, 2445, 5654, 2445, QColor(128, 128, 128), 1}, {105, 2460, 5654, 2460, Qt::white, 2}};
  }

 protected:
  // The etched separator: each line a band of its width in pixels downward
  // from its place, the white one beginning below the grey one even where
  // the two lie on the same pixel row.
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    QPainter painter(this);
    int below = 0;
    for (const auto& l : lines_) {
      // If grey is drawn on row 163, below becomes 164, and a white line that also converts to 163
      // is filled on rows 164 and 165.
      const int top = std::max(TwipsToPixelsY(this, l.y1), below);
      painter.fillRect(TwipsToPixelsX(this, l.x1), top,
                       TwipsToPixelsX(this, l.x2) - TwipsToPixelsX(this, l.x1), l.width, l.colour);
      below = top + l.width;
    }
  }
  // Esc presses Sure, as Enter does.
  void reject() override { model_.click("cmdOK"); }
  // QDialog's own handler would call reject(), which here presses Sure. Accepting the event
  // directly keeps the two ways out apart and lets the window close before the flow is told.
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    flow_.close(WindowId::About);
  }

 private:
  PageFlow& flow_;
  WindowModel& model_;
  std::vector<ControlBuilder::Line> lines_;
};

}  // namespace

// The caller owns the dialog although `over` is its Qt parent too, so the pointer has to be
// released before `over` is destroyed, or the dialog would be deleted twice.
std::unique_ptr<QDialog> MakeAboutView(PageFlow& flow, WindowModel& model, QWidget* over) {
  return std::make_unique<AboutView>(flow, model, over);
}

}  // namespace corvane::ui
