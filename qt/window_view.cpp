#include "qt/window_view.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <algorithm>

#include "qt/box_descriptions.h"

namespace corvane::ui {
namespace {

// Forwards every focus move that Qt makes to one of the window's controls to
// the model, whatever its reason: the model's focus and Qt's agree at every
// moment. Qt's focus follows the model's (ShowFocus), so that a window
// activated again, a closed menu or message box gives the focus back to the
// control that already has it in the model, and the model sees no move.
//
// A window that is hidden, or being hidden, is no longer the designer's: a
// window manager may still activate it, late, after a message box during
// the click that hid it, and Qt then moves its focus on to the next control
// because the one that has it cannot be seen. Such a move is not the
// designer's and does not reach the model; the window, shown again, takes
// the model's focus back (QtShell::showWindow).
class FocusForwarder : public QObject {
 public:
  FocusForwarder(QObject* parent, WindowModel& model) : QObject(parent), model_(model) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      const QWidget* window = static_cast<QWidget*>(watched)->window();
      if (!window->isHidden() && window->isVisible()) model_.focus(watched->objectName().toStdString());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  WindowModel& model_;
};

// Enter and Return press the focused button, as Space does.
class EnterPressesButton : public QObject {
 public:
  explicit EnterPressesButton(QPushButton* button) : QObject(button), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!key->isAutoRepeat()) button_->click();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPushButton* button_;
};

class LabelClickForwarder : public QObject {
 public:
  LabelClickForwarder(QObject* parent, WindowModel& model) : QObject(parent), model_(model) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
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

// Greek letters, as in the symbols ΔB(T), η and δ.
bool HasGreek(const QString& text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x0370 && c.unicode() <= 0x03ff; });
}

// The Song substitutes draw Greek letters full width, which leaves a gap
// after them in a symbol: a label with Greek takes the Hei face, whose Greek
// letters are proportional and whose size matches the Song text around it,
// keeping the window's own face as fallback.
QFont GreekSymbolFont(QFont font) {
  font.setFamilies({"WenQuanYi Zen Hei", "DejaVu Sans", font.family()});
  return font;
}

}  // namespace

int TwipsToPixelsX(const QWidget* widget, int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * widget->logicalDpiX() / 1440.0));
}

int TwipsToPixelsY(const QWidget* widget, int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * widget->logicalDpiY() / 1440.0));
}

void RegisterFontSubstitutions() {
  const QStringList song = {"AR PL UMing CN",    "AR PL UMing TW",    "AR PL UMing HK",
                            "Noto Serif CJK SC", "WenQuanYi Zen Hei", "DejaVu Sans"};
  const QStringList hei = {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "AR PL UKai CN", "AR PL UMing CN",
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
  QString text = QString::fromUtf8(caption);
  while (text.endsWith("\r\n")) text.chop(2);
  return text;
}

void ShowFocus(QWidget* content, const WindowModel& model) {
  if (!content || model.focused().empty()) return;
  auto* target = content->findChild<QWidget*>(QString::fromStdString(model.focused()));
  // setFocus on a hidden or inactive window makes the control its focus
  // widget, which Qt gives the focus to when the window is activated.
  if (target && content->window()->focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
}

ControlBuilder::ControlBuilder(QWidget* content, WindowModel& model) : content_(content), model_(model) {
  // Qt's focus follows each move of the model's, also a move made by a click
  // that goes on to hide the window.
  model_.onFocusShown = [content = QPointer<QWidget>(content), &model] { ShowFocus(content, model); };
}

QRect ControlBuilder::rect(int left, int top, int width, int height) const {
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
  if (HasGreek(l->text())) l->setFont(GreekSymbolFont(l->font()));
  return l;
}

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
  l->installEventFilter(new LabelClickForwarder(l, model_));
  return l;
}

QLineEdit* ControlBuilder::box(const char* name, int left, int top, int width, int height,
                               const char* accessibleName) {
  TextBox& model = model_.box(name);
  // A result box: only the program writes it, read-only to a screen reader
  // too. Set before anything asks for the box's accessible interface, which
  // is made once: before the box has a window or a text.
  auto* edit = new QLineEdit;
  edit->setReadOnly(!model.enabled());
  edit->setParent(content_);
  edit->setText(QString::fromStdString(model.text()));
  edit->setObjectName(name);
  edit->setGeometry(rect(left, top, width, height));
  edit->setEnabled(model.enabled());
  const QString described = AccessibleName(model_.id(), name);
  edit->setAccessibleName(described.isEmpty() ? ShownCaption(accessibleName).trimmed() : described);
  edit->setAccessibleDescription(AccessibleDescription(model_.id(), name));
  edit->setCursorPosition(0);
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
  model.onShown = [edit, &model] {
    const QString text = QString::fromStdString(model.text());
    if (edit->text() == text) return;  // typing: the box already shows it
    edit->setText(text);
    // A text the program writes shows its beginning, however wide it is.
    edit->setCursorPosition(0);
  };
  return edit;
}

QLineEdit* ControlBuilder::colouredText(QLineEdit* edit, QColor colour) {
  QPalette p = edit->palette();
  p.setColor(QPalette::Disabled, QPalette::Text, colour);
  edit->setPalette(p);
  QFont font = edit->font();
  font.setStyleStrategy(QFont::NoAntialias);
  edit->setFont(font);
  return edit;
}

QPushButton* ControlBuilder::button(const char* name, int left, int top, int width, int height,
                                    const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), content_);
  b->setObjectName(name);
  b->setGeometry(rect(left, top, width, height));
  b->setAutoDefault(false);
  // A mouse press leaves the focus where it is: the click itself moves it,
  // in the model and so in Qt (ShowFocus), so that the box's focus-loss
  // handling (and any message it shows) runs before the button's action, and
  // the action still follows after OK. The button keeps the focus, also when
  // its action hides the window.
  b->setFocusPolicy(Qt::TabFocus);
  b->installEventFilter(new FocusForwarder(b, model_));
  b->installEventFilter(new EnterPressesButton(b));
  QObject::connect(b, &QPushButton::clicked, b, [&m = model_, name = std::string(name)] { m.click(name); });
  return b;
}

QLabel* ControlBuilder::caption(const char* name, int left, int top, int width, int height) {
  Caption& model = model_.caption(name);
  QLabel* l = label(name, left, top, width, height, model.text().c_str());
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
  const std::vector<std::string> clicks = model_.clickableLabels();
  if (std::find(clicks.begin(), clicks.end(), l.control) != clicks.end()) clickable(shown);
  return shown;
}

void ControlBuilder::fields(std::span<const flyback::FieldDesc> fields) {
  for (const flyback::FieldDesc& f : fields) {
    if (f.symbol.shown()) label(f.symbol);
    if (f.description.shown()) label(f.description);
    if (f.role == flyback::Role::Caption) {
      caption(f.control, f.at.left, f.at.top, f.at.width, f.at.height);
      continue;
    }
    QLineEdit* edit = box(f.control, f.at.left, f.at.top, f.at.width, f.at.height, f.accessibleName());
    switch (f.look) {
      case flyback::BoxLook::Plain:
        break;
      case flyback::BoxLook::RedWhenDisabled:
        colouredText(edit, Qt::red);
        break;
      case flyback::BoxLook::Large:
        edit->setFont(SimSun(18));
        break;
    }
  }
}

void ControlBuilder::line(int x1, int y1, int x2, int y2, QColor colour, int width) {
  lines_.push_back({x1, y1, x2, y2, colour, width});
}

void ControlBuilder::finish() {
  QWidget* previous = nullptr;
  for (const std::string& name : model_.tabOrder()) {
    auto* w = content_->findChild<QWidget*>(QString::fromStdString(name));
    if (!w) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void ContentWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
  if (!builder_) return;
  for (const auto& l : builder_->lines()) {
    QPen pen(l.colour);
    pen.setWidth(TwipsToPixelsX(this, 15) * l.width);
    painter.setPen(pen);
    painter.drawLine(TwipsToPixelsX(this, l.x1), TwipsToPixelsY(this, l.y1), TwipsToPixelsX(this, l.x2),
                     TwipsToPixelsY(this, l.y2));
  }
}

}  // namespace corvane::ui
