/*
 * Builds, shows and reuses a single help window made from the shortcut table and a fixed block of
 * rich text. ShowHelpWindow is the way in: it takes the window from a shared guarded pointer,
 * makes it when that pointer is null, and settles its modality before showing it. The window
 * deletes itself when closed, which empties the pointer, so the next request builds a fresh one.
 * The pointer has no lock, and widgets belong to the GUI thread, so call these functions there.
 */
#include "qt/help_window.h"

#include <QApplication>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace corvane::ui {
namespace {

QString Escaped(const char* text) { return QString::fromUtf8(text).toHtmlEscaped(); }

// Joins three pieces of markup: the introduction with the open table, one row for each shortcut,
// and HelpText(). The table's texts are plain and go through Escaped; HelpText() is markup itself
// and must be appended unescaped, or its tags would show as text.
QString HelpHtml() {
  QString html = QStringLiteral(
      "<h2>Corvane</h2>"
      "<p>The main window's menu Transformer Design, Flyback (Alt+Y, then N) starts the four-page flyback "
      "wizard; Next and Prev move between its pages. Tab and Shift+Tab move between the boxes and buttons "
      "of a window; Enter, like Space, presses the focused button.</p>"
      "<h3>Shortcuts</h3>"
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
      "<tr><th>Keys</th><th>Where</th><th>What it does</th></tr>");
  for (const ShortcutHelp& row : kShortcutHelp) {
    // The three texts go into one arg call, which fills the markers together, so a percent sign
    // and digit inside a text are not taken for a marker.
    html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>")
                .arg(Escaped(row.keys), Escaped(row.where), Escaped(row.what));
  }
  html += QStringLiteral("</table>");
  html += QString::fromUtf8(HelpText());
  return html;
}

// Returned by reference so that ShowHelpWindow can store a new window in it. QPointer turns null
// when the widget is destroyed; a plain pointer would dangle after the first close.
QPointer<QWidget>& HelpWindow() {
  static QPointer<QWidget> window;
  return window;
}

// The window has no parent, so nothing else deletes it: WA_DeleteOnClose is what frees it,
// together with its children.
QWidget* MakeHelpWindow() {
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setObjectName(kHelpWindowName);
  window->setWindowTitle(QStringLiteral("Corvane help"));
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(window);
  auto* text = new QTextBrowser(window);
  text->setObjectName("helpText");
  text->setOpenLinks(false);
  text->setHtml(HelpHtml());
  text->setAccessibleName(QStringLiteral("Corvane help"));
  layout->addWidget(text);
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  close->setContext(Qt::WindowShortcut);
  QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
  // Sized from the font, about 90 average characters wide and 36 lines high, so it grows with a
  // larger text size.
  window->resize(text->fontMetrics().averageCharWidth() * 90, text->fontMetrics().height() * 36);
  return window;
}

}  // namespace

const char* HelpText() {
  return "<h3>Design files</h3>"
         "<p>A design file (<tt>.corvane</tt>) is a small JSON text: the text of every input box the "
         "designer "
         "typed into, under its key (the keys <tt>corvane-cli --set</tt> takes; a box never typed into keeps "
         "the text its page gives it), the design's name and notes (Ctrl+I), and, "
         "for people and reports only, the results and messages the pages showed when it was saved. Opening "
         "it walks the pages again with its texts and shows the last page that walk reaches. "
         "<tt>corvane FILE.corvane</tt> starts with it; <tt>corvane-cli design --design FILE.corvane</tt> "
         "gives the same figures without a display.</p>"
         "<p>Closing a window with changes that are not saved in the design's file asks whether to save "
         "them. A design that was never saved is kept when the program ends, in "
         "<tt>$XDG_STATE_HOME/corvane/last-session.corvane</tt> (else "
         "<tt>~/.local/state/corvane/</tt>); <tt>corvane --last</tt> and the open dialog (Ctrl+O) reopen "
         "it.</p>"
         "<h3>The manual</h3>"
         "<p><tt>man corvane</tt> for the windows and <tt>man corvane-cli</tt> for the batch calculator, "
         "installed with the program; <tt>corvane --help</tt> and <tt>corvane-cli --help</tt> in a "
         "terminal; the README of the source tree for what Corvane computes, what it does not, and how it "
         "is built.</p>";
}

QShortcut* AddHelpShortcut(QWidget* window) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
  shortcut->setObjectName(kHelpShortcutName);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, [] { ShowHelpWindow(); });
  return shortcut;
}

QWidget* ShowHelpWindow() {
  QPointer<QWidget>& window = HelpWindow();
  if (!window) window = MakeHelpWindow();
  // Over a modal window (the About box) only a modal window takes input.
  QWidget* modal = QApplication::activeModalWidget();
  const Qt::WindowModality modality = modal && modal != window ? Qt::ApplicationModal : Qt::NonModal;
  if (window->windowModality() != modality) {
    // Qt applies a changed modality only when the window is next shown, so a visible window is
    // hidden first and shown again below.
    window->hide();
    window->setWindowModality(modality);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace corvane::ui
