/*
 * Builds the Qt widgets of a window from its WindowModel and keeps the two in step. A control's
 * name, stored as the Qt object name, is the key both sides share: event filters and signal
 * handlers pass user input to the model under it, and the onShown callbacks write the model's
 * texts back. Geometry arrives in twips and is scaled to the widget's DPI. Make the controls first
 * and call finish() after them, since it looks them up by name. Lines are only stored by the
 * builder; ContentWidget draws them on each paint.
 */
#include "ui/widgets/window_view.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace corvane::ui {
namespace {

// Forwards focus moves between the window's own controls to the model. A
// window losing activation, a menu or a message box moves no focus there.
class FocusForwarder : public QObject {
 public:
  FocusForwarder(QObject* parent, WindowModel& model) : QObject(parent), model_(model) {}

 protected:
  // Only listens: the event goes on to the base class, so the widget still takes the focus as
  // usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
          reason != Qt::MenuBarFocusReason) {
        model_.focus(watched->objectName().toStdString());
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  WindowModel& model_;
};

class LabelClickForwarder : public QObject {
 public:
  LabelClickForwarder(QObject* parent, WindowModel& model) : QObject(parent), model_(model) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Acts on the release of the left button and consumes that event; presses and other buttons
    // pass through untouched.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      model_.clickLabel(watched->objectName().toStdString());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  WindowModel& model_;
};

}  // namespace

// An inch is 1440 twips, so at 96 DPI 15 twips make one pixel and 1000 twips give 66.67, rounded
// to 67.
int TwipsToPixelsX(const QWidget* widget, int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * widget->logicalDpiX() / 1440.0));
}

int TwipsToPixelsY(const QWidget* widget, int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * widget->logicalDpiY() / 1440.0));
}

// Qt turns to these lists, in order, when the requested family is not installed. Each font is
// registered under its Latin and its Chinese name, because a lookup goes by the name asked for.
void RegisterFontSubstitutions() {
  const QStringList song = {"AR PL UMing CN",    "AR PL UMing TW",    "AR PL UMing HK",
                            "Noto Serif CJK SC", "WenQuanYi Zen Hei", "DejaVu Sans"};
  const QStringList hei = {"AR PL UKai CN", "Noto Sans CJK SC", "WenQuanYi Zen Hei", "AR PL UMing CN",
                           "DejaVu Sans"};
  QFont::insertSubstitutions("SimSun", song);
  QFont::insertSubstitutions(QString::fromUtf8("宋体"), song);
  QFont::insertSubstitutions("SimHei", hei);
  QFont::insertSubstitutions(QString::fromUtf8("黑体"), hei);
}

QFont SimSun(double points, bool bold, bool italic) {
  QFont font(QString::fromUtf8("宋体"));
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QFont SimHei(double points) {
  QFont font(QString::fromUtf8("黑体"));
  font.setPointSizeF(points);
  return font;
}

QString ShownCaption(const char* caption) {
  // Drops only trailing CR LF pairs: "A\r\n\r\n" becomes "A", while breaks inside the text stay.
  QString text = QString::fromUtf8(caption);
  while (text.endsWith("\r\n")) text.chop(2);
  return text;
}

ControlBuilder::ControlBuilder(QWidget* content, WindowModel& model) : content_(content), model_(model) {}

QRect ControlBuilder::rect(int left, int top, int width, int height) const {
  // Position and size are rounded separately, so a right edge can be a pixel off the rounded sum:
  // at 96 DPI left 20 and width 20 give 1 + 1 = 2, though 40 twips round to 3.
  return QRect(TwipsToPixelsX(content_, left), TwipsToPixelsY(content_, top), TwipsToPixelsX(content_, width),
               TwipsToPixelsY(content_, height));
}

QLabel* ControlBuilder::label(const char* name, int left, int top, int width, int height,
                              const char* caption) {
  auto* l = new QLabel(ShownCaption(caption), content_);
  l->setObjectName(name);
  l->setGeometry(rect(left, top, width, height));
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setWordWrap(true);
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}

// Undoes the see-through background label() sets. Both attributes are cleared because Qt turns on
// WA_NoSystemBackground along with WA_TranslucentBackground.
QLabel* ControlBuilder::coloured(QLabel* l, QColor background) {
  l->setAttribute(Qt::WA_TranslucentBackground, false);
  l->setAttribute(Qt::WA_NoSystemBackground, false);
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, background);
  l->setPalette(p);
  return l;
}

QLabel* ControlBuilder::clickable(QLabel* l) {
  // The filter is a child of the label, so Qt deletes it with the label.
  l->installEventFilter(new LabelClickForwarder(l, model_));
  return l;
}

QLineEdit* ControlBuilder::box(const char* name, int left, int top, int width, int height,
                               const char* accessibleName) {
  TextBox& model = model_.box(name);
  auto* edit = new QLineEdit(QString::fromStdString(model.text()), content_);
  edit->setObjectName(name);
  edit->setGeometry(rect(left, top, width, height));
  edit->setEnabled(model.enabled());
  edit->setAccessibleName(ShownCaption(accessibleName));
  edit->setCursorPosition(0);
  // The enabled state is read once, here. A disabled box gets neither the focus filter nor the
  // typing handler, so it only shows what the model writes.
  if (model.enabled()) {
    edit->installEventFilter(new FocusForwarder(edit, model_));
    // Typing replaces the model's text; its change handling runs at once.
    QObject::connect(
        edit, &QLineEdit::textEdited, edit,
        [&m = model_, name = std::string(name)](const QString& text) { m.type(name, text.toStdString()); });
  } else {
    edit->setFocusPolicy(Qt::NoFocus);
    // Greyed as a read-only box is, yet dark enough to read a result from.
    QPalette p = edit->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    edit->setPalette(p);
  }
  // setText() does not emit textEdited, so a write from the model does not return through type().
  // The comparison spares the cursor: setText() would move it to the end while the user types in
  // the middle. The callback holds the raw widget pointer and may run only while the widget lives.
  model.onShown = [edit, &model] {
    const QString text = QString::fromStdString(model.text());
    if (edit->text() != text) edit->setText(text);
  };
  return edit;
}

QPushButton* ControlBuilder::button(const char* name, int left, int top, int width, int height,
                                    const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), content_);
  b->setObjectName(name);
  b->setGeometry(rect(left, top, width, height));
  b->setAutoDefault(false);
  // A mouse press leaves the focus where it is: the click itself moves it,
  // so that the box's focus-loss handling (and any message it shows) runs
  // before the button's action, and the action still follows after OK.
  b->setFocusPolicy(Qt::TabFocus);
  b->installEventFilter(new FocusForwarder(b, model_));
  QObject::connect(b, &QPushButton::clicked, b, [&m = model_, b, name = std::string(name)] {
    m.click(name);
    // The action may have hidden the window, opened another or moved the focus, so the button
    // takes the focus only if the model still names it. Since b is read after click(), an action
    // must not delete the button synchronously.
    if (b->isVisible() && b->window()->isActiveWindow() && m.focused() == name) {
      b->setFocus(Qt::OtherFocusReason);
    }
  });
  return b;
}

QLabel* ControlBuilder::caption(const char* name, int left, int top, int width, int height) {
  Caption& model = model_.caption(name);
  QLabel* l = label(name, left, top, width, height, model.text().c_str());
  // The model's caption is captured by reference and must stay in place as long as the callback
  // can run.
  model.onShown = [l, &model] { l->setText(QString::fromStdString(model.text())); };
  return l;
}

QLabel* ControlBuilder::label(const flyback::Label& l) {
  using flyback::LabelLook;
  QLabel* shown = label(l.control, l.at.left, l.at.top, l.at.width, l.at.height, l.caption);
  switch (l.look) {
    case LabelLook::Transparent:
      break;
    case LabelLook::Opaque:
      opaque(shown);
      break;
    case LabelLook::Underlined: {
      QFont font = SimSun(9);
      font.setUnderline(true);
      shown->setFont(font);
      break;
    }
    case LabelLook::Green:
      coloured(shown, kHeadingGreen);
      break;
    case LabelLook::Heading:
      coloured(shown, kHeadingGreen);
      shown->setFont(SimSun(10.5));
      break;
    case LabelLook::GroupTitle:
      opaque(shown);
      shown->setFont(SimSun(10.5));
      break;
    case LabelLook::Orange:
      coloured(shown, kHighlightOrange);
      break;
    case LabelLook::OrangeBlackText: {
      coloured(shown, kHighlightOrange);
      // Read the palette after coloured(): an earlier copy would put the old background back.
      QPalette p = shown->palette();
      p.setColor(QPalette::WindowText, Qt::black);  // &H00000000&
      shown->setPalette(p);
      break;
    }
    case LabelLook::TotalRed:
      coloured(shown, kTotalRed);
      shown->setFont(SimSun(18));
      break;
  }
  // Label clicks are wired while building, so the model must already list its clickable labels by
  // then.
  const std::vector<std::string> clicks = model_.clickableLabels();
  if (std::find(clicks.begin(), clicks.end(), l.control) != clicks.end()) clickable(shown);
  return shown;
}

void ControlBuilder::fields(std::span<const flyback::FieldDesc> fields) {
  for (const flyback::FieldDesc& f : fields) {
    if (f.symbol.shown()) label(f.symbol);
    if (f.description.shown()) label(f.description);
    // A caption field becomes a label the model can rewrite; it has no edit box, so the box looks
    // below do not apply.
    if (f.role == flyback::Role::Caption) {
      caption(f.control, f.at.left, f.at.top, f.at.width, f.at.height);
      continue;
    }
    QLineEdit* edit = box(f.control, f.at.left, f.at.top, f.at.width, f.at.height, f.accessibleName());
    switch (f.look) {
      case flyback::BoxLook::Plain:
        break;
      // Replaces the dark grey box() gave a disabled field. Only the Disabled colour group
      // changes, so an enabled box looks as before.
      case flyback::BoxLook::RedWhenDisabled: {
        QPalette p = edit->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
        edit->setPalette(p);
        break;
      }
      case flyback::BoxLook::Large:
        edit->setFont(SimSun(18));
        break;
    }
  }
}

void ControlBuilder::line(int x1, int y1, int x2, int y2, QColor colour, int width) {
  // Kept in twips; the scaling waits until painting.
  lines_.push_back({x1, y1, x2, y2, colour, width});
}

void ControlBuilder::finish() {
  QWidget* previous = nullptr;
  for (const std::string& name : model_.tabOrder()) {
    auto* w = content_->findChild<QWidget*>(QString::fromStdString(name));
    // A name without a widget is skipped and the chain closes over it: for A, missing, C the order
    // links A to C.
    if (!w) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void ContentWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  // The picture goes first so that the lines lie on top of it.
  if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
  if (!builder_) return;
  for (const auto& l : builder_->lines()) {
    QPen pen(l.colour);
    // Width counts units of 15 twips: at 192 DPI one unit is 2 pixels, so width 2 draws 4.
    pen.setWidth(TwipsToPixelsX(this, 15) * l.width);
    painter.setPen(pen);
    painter.drawLine(TwipsToPixelsX(this, l.x1), TwipsToPixelsY(this, l.y1), TwipsToPixelsX(this, l.x2),
                     TwipsToPixelsY(this, l.y2));
  }
}

}  // namespace corvane::ui
