/*
 * Shows the physical analysis of one wizard's design in a window of its own: settings and a
 * waveform plot on the left, figures, checks and notes in tabs on the right. An edited setting
 * goes into choice_ and calls refresh(), as does a timer that runs while the window is shown, so
 * the window follows the wizard without being told of changes there. refresh() hands a fresh
 * analysis to display(), which rewrites the controls when the texts differ from those shown last.
 * A single slot holds the window, and its settings are looked up through that slot, matched by
 * wizard.
 */
#include "qt/analysis_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "sheet/sheet_source.h"

namespace corvane::ui {
namespace {

namespace fa = flyback::analysis;
namespace fp = flyback::physics;

// The length is passed along because a string_view need not end in a null character.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
QString Figure(double v, int digits = 4) { return Q(fa::ShortFigure(v, digits)); }

const QColor kPrimary(31, 95, 191);
const QColor kSecondary(192, 57, 43);

// A read-only cell.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QTableWidget* Table(QWidget* parent, const char* name, const QString& accessible, const QStringList& heads) {
  auto* table = new QTableWidget(0, static_cast<int>(heads.size()), parent);
  table->setObjectName(name);
  table->setAccessibleName(accessible);
  table->setHorizontalHeaderLabels(heads);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setTabKeyNavigation(false);  // Tab moves on to the next control
  table->setWordWrap(true);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// The one slot for the window. A QPointer turns null by itself when the window is deleted, so
// callers test it instead of keeping a flag of their own.
QPointer<AnalysisWindow>& TheWindow() {
  static QPointer<AnalysisWindow> window;
  return window;
}

}  // namespace

// ---- The plot ----

WaveformPlot::WaveformPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(kAnalysisPlotName);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("Waveforms of both windings over one period"));
  setMinimumSize(280, 180);
  // Fills the summary, the tooltip and the accessible description before the first analysis
  // arrives.
  setWaveform(std::nullopt, 0);
}

QSize WaveformPlot::sizeHint() const { return {420, 260}; }

void WaveformPlot::setWaveform(const std::optional<fp::Waveform>& waveform, double periodSeconds) {
  waveform_ = waveform;
  period_ = periodSeconds;
  if (!waveform_) {
    summary_ = QStringLiteral("No waveform: the analysis has no operating point at page 4's Vac.");
  } else {
    // The primary runs from valley up to peak, the secondary from peak down to valley. With d =
    // 0.4 and d2 = 0.35 the text gives 40 % and 35 %, then no current for 25 %. The 1e-9 margin
    // keeps a sum that misses 1 through rounding from adding a clause about an idle time of
    // practically nothing.
    const fp::Waveform& w = *waveform_;
    summary_ =
        QStringLiteral(
            "%1 at page 4's Vac. Primary: from %2 A to %3 A over %4 % of the period. "
            "Secondary: from %5 A to %6 A over %7 % of it%8.")
            .arg(w.mode == fp::Mode::Dcm ? QStringLiteral("DCM") : QStringLiteral("CCM"), Figure(w.priValley),
                 Figure(w.priPeak), Figure(w.d * 100, 3), Figure(w.secPeak), Figure(w.secValley),
                 Figure(w.d2 * 100, 3),
                 w.d + w.d2 < 1 - 1e-9
                     ? QStringLiteral(", then no current for %1 %").arg(Figure((1 - w.d - w.d2) * 100, 3))
                     : QString());
  }
  setAccessibleDescription(summary_);
  setToolTip(summary_);
  update();
}

void WaveformPlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().base());
  const QFontMetrics fm(font());
  if (!waveform_) {
    p.setPen(palette().text().color());
    p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, summary_);
    return;
  }
  const fp::Waveform& w = *waveform_;
  // The scale leaves a tenth of headroom: peaks of 2 A and 8 A give a top of 8.8 A, with ticks
  // every 2.2 A. The floor of 1e-12 keeps Y() from dividing by zero when both peaks are zero.
  const double top = std::max({w.priPeak, w.secPeak, 1e-12}) * 1.1;
  const int left = fm.horizontalAdvance(QStringLiteral("00.0 A")) + 10, bottom = fm.height() * 2 + 8;
  const QRectF area(left, fm.height() + 6, width() - left - 10, height() - bottom - fm.height() - 6);
  // X takes a fraction of the period from 0 to 1, Y a current in amperes. Y subtracts from the
  // bottom edge because widget coordinates grow downward.
  auto X = [&](double at) { return area.left() + at * area.width(); };
  auto Y = [&](double a) { return area.bottom() - a / top * area.height(); };
  // Axes and their ticks: time in µs, current in A.
  p.setPen(QPen(palette().text().color(), 1));
  p.drawLine(QPointF(area.left(), area.bottom()), QPointF(area.right(), area.bottom()));
  p.drawLine(QPointF(area.left(), area.top()), QPointF(area.left(), area.bottom()));
  // Five ticks on each axis, at quarters of the full scale. A period of 10 µs is labelled 0, 2.5,
  // 5, 7.5 and 10.
  for (int i = 0; i <= 4; ++i) {
    const double at = i / 4.0, a = top * i / 4.0;
    p.drawLine(QPointF(X(at), area.bottom()), QPointF(X(at), area.bottom() + 3));
    const QString t = Figure(at * period_ * 1e6, 3);
    p.drawText(QPointF(X(at) - fm.horizontalAdvance(t) / 2.0, area.bottom() + fm.height() + 2), t);
    p.drawLine(QPointF(area.left() - 3, Y(a)), QPointF(area.left(), Y(a)));
    const QString c = Figure(a, 3);
    p.drawText(QPointF(area.left() - 5 - fm.horizontalAdvance(c), Y(a) + fm.ascent() / 2.0), c);
  }
  p.drawText(QRectF(area.left(), area.bottom() + fm.height() + 4, area.width(), fm.height() + 2),
             Qt::AlignHCenter, QStringLiteral("time (µs), one switching period"));
  p.drawText(QPointF(2, fm.ascent() + 1), QStringLiteral("A"));
  for (bool primary : {true, false}) {
    QPainterPath path;
    // The polyline must hold at least one point, since front() is read without a check. Its points
    // use the same units as X() and Y(): fraction of the period and amperes.
    const auto points = fp::CurrentPolyline(w, primary);
    path.moveTo(X(points.front().at), Y(points.front().current));
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(X(points[i].at), Y(points[i].current));
    p.setPen(QPen(primary ? kPrimary : kSecondary, 2, primary ? Qt::SolidLine : Qt::DashLine));
    p.drawPath(path);
  }
  // The legend, top right.
  const QString names[] = {QStringLiteral("primary"), QStringLiteral("secondary")};
  // The 30 pixels are the 20 of the line sample, a gap of 4 before the name and 6 left free at the
  // right edge. The longer of the two names sets the width.
  double lx = area.right() - fm.horizontalAdvance(QStringLiteral("secondary")) - 30;
  for (int i = 0; i < 2; ++i) {
    const double ly = area.top() + 4 + i * (fm.height() + 2) + fm.height() / 2.0;
    p.setPen(QPen(i == 0 ? kPrimary : kSecondary, 2, i == 0 ? Qt::SolidLine : Qt::DashLine));
    p.drawLine(QPointF(lx, ly), QPointF(lx + 20, ly));
    p.setPen(palette().text().color());
    p.drawText(QPointF(lx + 24, ly + fm.ascent() / 2.0 - 1), names[i]);
  }
  // The plot accepts keyboard focus, and a plain QWidget draws no sign of it, so the frame is
  // painted here.
  if (hasFocus()) {
    p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
  }
}

// ---- The window ----

AnalysisWindow::AnalysisWindow(PageFlow& flow, QWidget* owner) : QWidget(nullptr, Qt::Window), flow_(&flow) {
  setObjectName(kAnalysisWindowName);
  setWindowTitle(QStringLiteral("Corvane analysis"));
  // Closing hides it: its settings stay for the next Ctrl+L while its wizard lives.
  setAccessibleName(QStringLiteral("Physical analysis of the design"));

  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  summary_ = new QLabel(this);
  summary_->setObjectName(kAnalysisSummaryName);
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  summary_->setFocusPolicy(Qt::StrongFocus);
  summary_->setAccessibleName(QStringLiteral("Summary of the checks"));
  left->addWidget(summary_);
  auto* form = new QFormLayout;
  // Runs before the plot and the tables exist, so nothing in buildSettings() may trigger refresh()
  // while the fields are being made.
  buildSettings(form);
  left->addLayout(form);
  plot_ = new WaveformPlot(this);
  left->addWidget(plot_, 1);
  auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
  closeButton->setObjectName("analysisClose");
  QObject::connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  left->addWidget(closeButton, 0, Qt::AlignRight);
  layout->addLayout(left, 1);

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName("analysisTabs");
  figures_ = Table(tabs, kAnalysisFiguresName, QStringLiteral("Figures of the physical analysis"),
                   {QStringLiteral("Figure"), QStringLiteral("Value"), QStringLiteral("Unit"),
                    QStringLiteral("Key"), QStringLiteral("Why not available")});
  checks_ = Table(
      tabs, kAnalysisChecksName, QStringLiteral("Checks of the physical analysis"),
      {QStringLiteral("Check"), QStringLiteral("Verdict"), QStringLiteral("Limit"), QStringLiteral("Why")});
  notes_ = new QTextBrowser(tabs);
  notes_->setObjectName(kAnalysisNotesName);
  notes_->setAccessibleName(QStringLiteral("Where the classic figures differ"));
  tabs->setAccessibleName(QStringLiteral("Figures, checks and notes"));
  if (auto* bar = tabs->findChild<QTabBar*>())
    bar->setAccessibleName(QStringLiteral("Figures, checks and notes"));
  tabs->addTab(figures_, QStringLiteral("&Figures"));
  tabs->addTab(checks_, QStringLiteral("C&hecks"));
  tabs->addTab(notes_, QStringLiteral("&Notes"));
  layout->addWidget(tabs, 1);

  // The rows of the figures, one group after the other.
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    // These two have a tab each and get no row among the figures.
    if (q.id == fa::Quantity::Checks || q.id == fa::Quantity::Notes) continue;
    const int row = figures_->rowCount();
    // A heading is added when the group differs from that of the last row, so the quantities of a
    // group have to stand together in kQuantities; a group split in two would get two headings.
    const bool newGroup = row == 0 || figures_->item(row - 1, 0)->data(Qt::UserRole + 1).toString() !=
                                          QString::fromUtf8(q.group);
    if (newGroup) {
      figures_->insertRow(row);
      QTableWidgetItem* head = Cell(Q(q.group));
      QFont bold = head->font();
      bold.setBold(true);
      head->setFont(bold);
      head->setData(Qt::UserRole + 1, Q(q.group));
      figures_->setItem(row, 0, head);
      // The heading's other columns hold no items, so item(row, 1) is null there. Code that walks
      // the rows has to skip headings first, which it recognises by the missing id under
      // Qt::UserRole.
      figures_->setSpan(row, 0, 1, figures_->columnCount());
    }
    const int r = figures_->rowCount();
    figures_->insertRow(r);
    QTableWidgetItem* label = Cell(Q(q.label));
    label->setData(Qt::UserRole, static_cast<int>(q.id));
    label->setData(Qt::UserRole + 1, Q(q.group));
    label->setToolTip(Q(std::string(q.method) + " (" + q.reference + ")"));
    figures_->setItem(r, 0, label);
    // Every cell of a figure's row gets its item now, so that display() can set texts without
    // testing for null.
    for (int c = 1; c < 5; ++c) figures_->setItem(r, c, Cell(QString()));
    figures_->item(r, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures_->item(r, 2)->setText(Q(q.displayUnit()));
    figures_->item(r, 3)->setText(Q(q.key));
  }
  // Rows follow the order of kChecks, while display() uses a check's enum value as its row number.
  // The two orders must agree, or verdicts would land beside the wrong titles.
  for (const fa::CheckDesc& c : fa::kChecks) {
    const int r = checks_->rowCount();
    checks_->insertRow(r);
    checks_->setItem(r, 0, Cell(Q(c.title)));
    checks_->setItem(r, 1, Cell(QString()));
    checks_->setItem(r, 2, Cell(Q(c.limit)));
    checks_->setItem(r, 3, Cell(QString()));
  }
  figures_->setWordWrap(false);
  figures_->resizeColumnsToContents();
  checks_->resizeColumnsToContents();

  // Tab order: the summary, the settings, the plot, Close, the tabs.
  QWidget* previous = summary_;
  // Chains the fields in the order of the setting ids. Each place in settings_ must have been
  // filled by buildSettings() by now.
  for (QWidget* w : settings_) {
    QWidget::setTabOrder(previous, w);
    previous = w;
  }
  QWidget::setTabOrder(previous, plot_);
  QWidget::setTabOrder(plot_, closeButton);
  QWidget::setTabOrder(closeButton, tabs);
  QWidget::setTabOrder(tabs, figures_);
  QWidget::setTabOrder(figures_, checks_);
  QWidget::setTabOrder(checks_, notes_);

  // A plain QWidget does not close on Esc as a QDialog does.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  QObject::connect(escape, &QShortcut::activated, this, &QWidget::close);

  // Only prepared here; showEvent() starts it and hideEvent() stops it.
  timer_ = new QTimer(this);
  timer_->setInterval(200);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { refresh(); });
  // The wizard whose page opened it goes, and so does the window.
  QObject::connect(owner, &QObject::destroyed, this, [this] {
    // Cleared before anything else, so that a refresh() arriving before the deferred deletion
    // returns at once instead of reading the wizard. The window has no Qt parent, so it would
    // outlive the owner without this.
    flow_ = nullptr;
    close();
    deleteLater();
  });
  // Sized from the font, about 190 average characters by 44 lines, so that the window grows with
  // larger text.
  resize(fontMetrics().averageCharWidth() * 190, fontMetrics().height() * 44);
  refresh();
}

AnalysisWindow::~AnalysisWindow() = default;

// Makes one labelled field per setting and stores it in settings_ under the setting's id, whatever
// the order of kSettings. The fields pass their text on unchecked, so choice_ also receives
// half-typed numbers.
void AnalysisWindow::buildSettings(QFormLayout* form) {
  for (const fa::SettingDesc& s : fa::kSettings) {
    const std::size_t i = static_cast<std::size_t>(s.id);
    const QString label = Q(s.label) + (*s.unit ? QStringLiteral(" (%1)").arg(Q(s.unit)) : QString());
    QWidget* field = nullptr;
    if (s.id == fa::Setting::WindingOrder) {
      auto* box = new QComboBox(this);
      box->addItem(Q(fa::kOrderPrimarySecondary));
      box->addItem(Q(fa::kOrderInterleaved));
      // Connected after the items are added: the first addItem() changes the current text, and the
      // signal would call refresh() while the tables are still missing.
      QObject::connect(box, &QComboBox::currentTextChanged, this, [this, key = s.key](const QString& text) {
        choice_.set(key, text.toStdString());
        refresh();
      });
      field = box;
    } else {
      auto* edit = new QLineEdit(Q(s.defaultText), this);
      // textEdited fires for the user's typing and not for setText(), so filling the field from
      // code would leave choice_ unchanged.
      QObject::connect(edit, &QLineEdit::textEdited, this, [this, key = s.key](const QString& text) {
        choice_.set(key, text.toStdString());
        refresh();
      });
      field = edit;
    }
    field->setObjectName(QStringLiteral("analysisSetting_%1").arg(Q(s.key)));
    field->setAccessibleName(label);
    field->setAccessibleDescription(
        QStringLiteral("%1, key %2, default %3").arg(label, Q(s.key), Q(s.defaultText)));
    auto* shown = new QLabel(label, this);
    shown->setBuddy(field);
    form->addRow(shown, field);
    settings_[i] = field;
  }
}

// Headings carry no id and are passed over. The result is -1 for a quantity without a row, such as
// Checks or Notes.
int AnalysisWindow::rowOf(fa::Quantity q) const {
  for (int r = 0; r < figures_->rowCount(); ++r) {
    const QVariant id = figures_->item(r, 0)->data(Qt::UserRole);
    if (id.isValid() && id.toInt() == static_cast<int>(q)) return r;
  }
  return -1;
}

void AnalysisWindow::refresh() {
  if (!flow_) return;
  display(AnalyseDesign(DesignOfWizard(*flow_), choice_));
}

void AnalysisWindow::display(const fa::Analysis& a) {
  // What the window shows of it, to redraw only on a change.
  std::string shown;
  // The control characters keep neighbouring texts apart: without them "1" then "23" would compare
  // equal to "12" then "3", and a change could go unnoticed.
  for (const fa::QuantityDesc& q : fa::kQuantities) {
    shown += a.shownText(q.id) + '\x1f' + std::string(a.reason(q.id)) + '\x1e';
  }
  for (const fa::CheckDesc& c : fa::kChecks) shown += a.checkText(c.id) + '\x1e';
  shown += a.text(fa::Quantity::Notes);
  // Stored before the early return, so that analysis_ follows the latest run even when a change is
  // too small to show in the rounded texts.
  analysis_ = a;
  if (shown == shown_) return;
  shown_ = std::move(shown);

  for (int r = 0; r < figures_->rowCount(); ++r) {
    const QVariant id = figures_->item(r, 0)->data(Qt::UserRole);
    if (!id.isValid()) continue;
    const auto q = static_cast<fa::Quantity>(id.toInt());
    figures_->item(r, 1)->setText(Q(a.shownText(q)));
    figures_->item(r, 4)->setText(Q(a.reason(q)));
    figures_->item(r, 4)->setForeground(QColor(160, 16, 16));
  }
  // The fifth column is left out because the header stretches the last section over the remaining
  // width.
  for (int c = 0; c < 4; ++c) figures_->resizeColumnToContents(c);
  figures_->resizeRowsToContents();
  for (std::size_t i = 0; i < fa::kCheckCount; ++i) {
    const fa::CheckResult& r = a.check(static_cast<fa::Check>(i));
    const int row = static_cast<int>(i);
    const bool failed = r.verdict == fa::Verdict::Failed;
    checks_->item(row, 1)->setText(failed                             ? QStringLiteral("FAILED")
                                   : r.verdict == fa::Verdict::Passed ? QStringLiteral("passed")
                                                                      : QStringLiteral("not evaluated"));
    checks_->item(row, 3)->setText(Q(a.checkText(static_cast<fa::Check>(i))));
    for (int c = 0; c < checks_->columnCount(); ++c) {
      // The normal colour is set as well as the red, since the row may still be red from an
      // earlier failure.
      checks_->item(row, c)->setForeground(failed ? QColor(160, 16, 16) : palette().text().color());
    }
  }
  checks_->resizeRowsToContents();
  const std::vector<std::string> notes = a.noteTexts();
  QString html;
  if (notes.empty()) {
    html = QStringLiteral(
        "<p>The classic figures are within 10 % of the physical ones, and the modes agree.</p>");
  } else {
    html = QStringLiteral("<ul>");
    // Escaped so that a "<" in a note is shown as a character and not read as the start of a tag.
    for (const std::string& n : notes) html += QStringLiteral("<li>%1</li>").arg(Q(n).toHtmlEscaped());
    html += QStringLiteral("</ul>");
  }
  notes_->setHtml(html);
  const int failed = a.failedChecks();
  const QString parts =
      QStringLiteral("Core: %1; material: %2.")
          .arg(choice_.core ? Q(choice_.core->name) : QStringLiteral("none chosen"),
               choice_.material ? Q(choice_.material->name) : QStringLiteral("none chosen"));
  // The parts go in last: arg() replaces the lowest marker left in the whole string, so a "%" and
  // a digit in a part's name could otherwise catch a later value.
  summary_->setText(QStringLiteral("%1 of %2 checks failed. %3")
                        .arg(failed)
                        .arg(static_cast<int>(fa::kCheckCount))
                        .arg(parts));
  // Fsw is scaled by 1000 to hertz: 100 becomes 1e5 Hz and a period of 1e-5 s. Without a wizard or
  // a positive frequency the period is 0, which avoids the division and makes the time labels read
  // zero.
  const double frequency = flow_ ? static_cast<double>(flow_->state().Fsw) * 1e3 : 0;
  plot_->setWaveform(a.waveform(), frequency > 0 ? 1 / frequency : 0);
}

// Refreshes at once, so that a window shown again does not keep old figures until the first timer
// tick.
void AnalysisWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
  timer_->start();
}

// A hidden window keeps its settings but runs no analysis.
void AnalysisWindow::hideEvent(QHideEvent* event) {
  timer_->stop();
  QWidget::hideEvent(event);
}

// Reuses the window of the same wizard, hidden or not, with its settings. `owner` counts only when
// a window is created: a later call from another page leaves it tied to the first one.
AnalysisWindow* ShowAnalysisWindow(PageFlow& flow, QWidget* owner) {
  QPointer<AnalysisWindow>& window = TheWindow();
  // A window of another wizard (a design opened since) gives way.
  if (window && window->flow() != &flow) {
    window->close();
    window->deleteLater();
    // deleteLater() leaves the object alive until control returns to the event loop, so the slot
    // is emptied by hand for the next test to create a new window.
    window = nullptr;
  }
  if (!window) window = new AnalysisWindow(flow, owner);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// Gives nullptr when there is no window or it belongs to another wizard. A closed window still
// counts, since closing only hides it. The pointer leads into the window and must not be kept
// beyond its life.
const AnalysisChoice* AnalysisChoiceFor(const PageFlow& flow) {
  const QPointer<AnalysisWindow>& window = TheWindow();
  return window && window->flow() == &flow ? &window->choice() : nullptr;
}

// The shortcut belongs to `window` and goes with it. `flow` is captured by reference and must live
// as long as the shortcut can fire.
QShortcut* AddAnalysisShortcut(QWidget* window, PageFlow& flow) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), window);
  shortcut->setObjectName(kAnalysisShortcutName);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window,
                   [window, &flow] { ShowAnalysisWindow(flow, window); });
  return shortcut;
}

}  // namespace corvane::ui
