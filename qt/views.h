// The Qt windows of Corvane, one per window of the program.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QWidget>
#include <memory>

#include "qt/window_view.h"
#include "wizard/page_flow.h"

namespace corvane::ui {

// A wizard page or the main window: its close box ends the program.
class TopLevelView {
 public:
  virtual ~TopLevelView() = default;
  virtual QWidget* widget() = 0;
};

std::unique_ptr<TopLevelView> MakeMainWindowView(PageFlow& flow, WindowModel& model);
std::unique_ptr<TopLevelView> MakeElectricalPageView(PageFlow& flow, WindowModel& model);
std::unique_ptr<TopLevelView> MakeTransformerPageView(PageFlow& flow, WindowModel& model);
std::unique_ptr<TopLevelView> MakeWindingPageView(PageFlow& flow, WindowModel& model);
std::unique_ptr<TopLevelView> MakeLossPageView(PageFlow& flow, WindowModel& model);
// The About box, a modal dialog.
std::unique_ptr<QDialog> MakeAboutView(PageFlow& flow, WindowModel& model, QWidget* over);

// A page window: a content widget of the page's client size, laid out in
// twips, whose close box ends the program.
class PageWindow : public QWidget, public TopLevelView {
 public:
  PageWindow(PageFlow& flow, WindowModel& model, const char* caption, int clientWidth, int clientHeight);
  QWidget* widget() override { return this; }
  ControlBuilder& controls() { return builder_; }
  ContentWidget* content() { return content_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  PageFlow& flow_;
  WindowModel& model_;
  ContentWidget* content_;
  ControlBuilder builder_;
};

}  // namespace corvane::ui
