// The thin Qt side of a window: it lays the controls out from twips, shows
// the texts of its WindowModel and forwards what the designer does (typing,
// focus moves, clicks) to it.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <span>
#include <vector>

#include "flyback/field.h"

#include "wizard/window_model.h"

namespace corvane::ui {

// The colours the pages' labels share.
inline const QColor kHeadingGreen(0, 192, 0);       // the green group headings
inline const QColor kHighlightOrange(255, 128, 0);  // the figures a later step relies on
inline const QColor kTotalRed(192, 0, 0);           // page 4's total loss

// Twips (1/1440 inch) to pixels at the widget's logical resolution.
int TwipsToPixelsX(const QWidget* widget, int twips);
int TwipsToPixelsY(const QWidget* widget, int twips);

// The Chinese typefaces the windows name, registered as substitutions for
// installed fonts so that they render alike on every machine.
void RegisterFontSubstitutions();
QFont SimSun(double points, bool bold = false, bool italic = false);
QFont SimHei(double points);

// The windows' own accessible interfaces: wizard pages as windows named by
// their caption, result boxes as read-only text. Installed once.
void InstallAccessibility();

// A caption as the window shows it: the trailing line breaks that a label's
// height hides are dropped.
QString ShownCaption(const char* caption);

// Puts Qt's focus of the window that holds `content` on the control that has
// the model's focus, whether the window is shown, hidden or inactive.
void ShowFocus(QWidget* content, const WindowModel& model);

// Builds and binds the controls of one window on a content widget.
class ControlBuilder {
 public:
  ControlBuilder(QWidget* content, WindowModel& model);

  QLabel* label(const char* name, int left, int top, int width, int height, const char* caption);
  QLabel* coloured(QLabel* label, QColor background);
  // An opaque label on the window's own colour.
  QLabel* opaque(QLabel* label) { return coloured(label, label->palette().color(QPalette::Button)); }
  QLabel* clickable(QLabel* label);
  // A box of the model. Its accessible name and description come from the
  // window's box descriptions; `accessibleName` serves a box they lack.
  QLineEdit* box(const char* name, int left, int top, int width, int height, const char* accessibleName);
  // A result box whose text is shown in `colour`, drawn without antialiasing
  // so that thin strokes keep the colour rather than fading to a tint.
  QLineEdit* colouredText(QLineEdit* box, QColor colour);
  QPushButton* button(const char* name, int left, int top, int width, int height, const char* caption);
  QLabel* caption(const char* name, int left, int top, int width, int height);
  // A label of a descriptor table, in its look; clickable when the model
  // has a click handler for it.
  QLabel* label(const flyback::Label& label);
  // Every field of a descriptor table: its labels and its box (or caption),
  // at their geometry and in their look.
  void fields(std::span<const flyback::FieldDesc> fields);
  // A straight line between two points, drawn on the content widget.
  void line(int x1, int y1, int x2, int y2, QColor colour = Qt::black, int width = 1);
  // Qt's tab chain in the model's order.
  void finish();

  struct Line {
    int x1, y1, x2, y2;
    QColor colour;
    int width;
  };
  const std::vector<Line>& lines() const { return lines_; }
  QRect rect(int left, int top, int width, int height) const;

 private:
  QWidget* content_;
  WindowModel& model_;
  std::vector<Line> lines_;
};

// A content widget that paints a background picture at its top-left corner
// and the window's lines.
class ContentWidget : public QWidget {
 public:
  explicit ContentWidget(QWidget* parent = nullptr) : QWidget(parent) {}
  void setBackgroundPicture(QImage picture) { picture_ = std::move(picture); }
  void setLines(const ControlBuilder* builder) { builder_ = builder; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  const ControlBuilder* builder_ = nullptr;
};

}  // namespace corvane::ui
