/*
 * Puts the program's title window on the screen: coloured caption labels on a teal field, under a
 * menu bar whose entries are passed by name to the window model. The labels and menus come from
 * two tables in the constructor, so a new entry needs a row there and a name the model knows.
 * Closing the window is a question to the page flow, which decides whether the close goes through.
 */
#include <QCloseEvent>
#include <QMenuBar>
#include <string_view>

#include "qt/help_window.h"
#include "qt/views.h"
#include "wizard/main_window.h"

namespace corvane::ui {
namespace {

// Keeps a reference to the flow, and its menu handlers keep one to the model, so both must outlive
// the window.
class MainWindowView : public QMainWindow, public TopLevelView {
 public:
  MainWindowView(PageFlow& flow, WindowModel& model) : flow_(flow), content_(new ContentWidget(this)) {
    setObjectName("frmMAIN");
    setWindowTitle("Tamo-Corvane");
    setCentralWidget(content_);
    // A child widget does not paint its palette's Window colour by itself; without this the teal
    // set below would not appear.
    content_->setAutoFillBackground(true);
    QPalette p = content_->palette();
    p.setColor(QPalette::Window, QColor(0, 128, 128));
    content_->setPalette(p);

    ControlBuilder c(content_, model);
    // Positions use the scale of the 7875 by 4455 client size. The boxes may reach past its edges,
    // because the text is centred in the box: left -720 and width 9285 put the middle at 3922,
    // close to the window's own 3937.
    struct Row {
      const char* name;
      int left, top, width, height;
      QString caption;
      QColor colour;
      QFont font;
    };
    const QColor yellow(255, 255, 0), green(0, 255, 0), white(255, 255, 255);
    const Row rows[] = {
        {"Label1(0)", -720, 600, 9285, 915, "Corvane", yellow, SimSun(42, true, true)},
        {"Label1(8)", 90, 1290, 9405, 915, "", yellow, SimSun(36, true, true)},
        {"Label1(2)", 600, 1680, 8835, 435, "Flyback design, release 1.0", green, SimSun(15.75, true, true)},
        {"Label1(4)", -720, 2520, 8745, 405, MakerAddress(), white, SimSun(14.25)},
        {"Label1(3)", -120, 3120, 8745, 405, "Copyright (C) Tamo. All rights reserved.", white,
         SimSun(14.25)},
        {"Label1(6)", 2040, 3720, 8745, 525, "Version 1.0", white, SimSun(14.25)},
        {"Label1(5)", 0, 4530, 8745, 345, "", white, SimSun(14.25)},
        {"Label1(7)", 60, 5190, 8745, 495, "", white, SimSun(14.25)},
    };
    for (const Row& row : rows) {
      // Made with an empty text because a row's caption is a QString; the text, alignment, font
      // and colour are then set over whatever the builder chose.
      QLabel* l = c.label(row.name, row.left, row.top, row.width, row.height, "");
      l->setText(row.caption);
      l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      l->setFont(row.font);
      QPalette lp = l->palette();
      lp.setColor(QPalette::WindowText, row.colour);
      l->setPalette(lp);
    }

    struct Entry {
      const char* name;
      const char* caption;
    };
    struct Menu {
      const char* name;
      const char* caption;
      std::vector<Entry> entries;
    };
    // In captions one ampersand marks the access key and a doubled one shows a real ampersand, so
    // "Buck&&Forward" reads "Buck&Forward". The names are what the model receives, so they must
    // not change with the captions.
    const Menu menus[] = {
        {"YKCL",
         "Transformer Design(&Y)",
         {{"FB", "Flyback(&N)"}, {"FW", "Forward(&O)"}, {"zzkcl", "Reservation(&Z)"}, {"FGX2", "Quit(&Q)"}}},
        {"qt",
         "Inductance Design(&Q)",
         {{"DWXXWH", "PFC Inductance(&W)"},
          {"JSQ", "Buck&&Forward Inductance(&J)"},
          {"SL", "Reservation(&S)"}}},
        {"HELP", "Help(&H)", {{"SYSM", "使用说明(&H)"}, {"ABOUT", "About This System(&A)"}}},
    };
    for (const Menu& m : menus) {
      QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
      menu->setObjectName(m.name);
      menu->menuAction()->setObjectName(m.name);
      for (const Entry& e : m.entries) {
        QAction* action = menu->addAction(QString::fromUtf8(e.caption));
        action->setObjectName(e.name);
        // The menu closes first; the entry acts once it has.
        connect(
            action, &QAction::triggered, this, [&model, name = std::string(e.name)] { model.click(name); },
            Qt::QueuedConnection);
        // The instructions entry, which acts on nothing of the design, opens the help.
        if (std::string_view(e.name) == "SYSM")
          connect(
              action, &QAction::triggered, this, [] { ShowHelpWindow(); }, Qt::QueuedConnection);
      }
    }
    AddHelpShortcut(this);
    // The client area excludes the menu bar.
    resize(TwipsToPixelsX(this, 7875), TwipsToPixelsY(this, 4455) + menuBar()->sizeHint().height());
  }

  QWidget* widget() override { return this; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Cancelled when the designer keeps the program running.
    flow_.close(WindowId::Main);
    event->setAccepted(flow_.ended());
  }

 private:
  PageFlow& flow_;
  // Owned by this window through Qt's parent link, so it is not deleted here.
  ContentWidget* content_;
};

}  // namespace

std::unique_ptr<TopLevelView> MakeMainWindowView(PageFlow& flow, WindowModel& model) {
  return std::make_unique<MainWindowView>(flow, model);
}

}  // namespace corvane::ui
