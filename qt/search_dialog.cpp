/*
 * Lets the designer set the ranges of a design search, runs it on a worker thread and ranks what
 * it finds in a table and a picture. Edits to the form are replanned at once to show the candidate
 * count or the refusal; starting a search stores the accepted plan and hands it to the worker. The
 * worker leaves progress and outcome in a locked shared block, which a timer on the GUI thread
 * polls, so widgets are touched by that thread alone. The stored plan also gives the ranked rows
 * their meaning, so plan and rows must be replaced together.
 */
#include "qt/search_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "flyback/fields.h"
#include "search/figures.h"
#include "search/point_runner.h"
#include "search/verdict.h"
#include "sheet/front_figure.h"
#include "sheet/pdf/sheet_pdf.h"
#include "wizard/parts.h"

namespace corvane::ui {

namespace {

// The length is passed on because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A number as the ranking shows it: four significant digits.
QString Shown(double v) { return QString::number(v, 'g', 4); }

// The text the wizard's inputs give a field: the last one set, else the box's own.
std::string TextOf(const std::vector<Setting>& inputs, const flyback::FieldDesc* f) {
  // Settings are matched by comparing the key with the descriptor pointer, so f must be the
  // descriptor the settings refer to. Line breaks at the end are dropped, so a text of "88" and a
  // newline shows as "88" and does not break the paragraph.
  std::string text = f->defaultText;
  for (const Setting& s : inputs) {
    if (s.key == f) text = s.text;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The requirements in one wrapped paragraph: "Vac(Min) 88 V · Vac(Max) 269 V · …".
QString RequirementsText(const std::vector<Setting>& inputs) {
  QStringList items;
  for (const flyback::FieldDesc* f : search::RequirementFields()) {
    QString item = FromUtf8(f->symbolText()) + QStringLiteral(" ") + FromUtf8(TextOf(inputs, f));
    // A field without a unit has an empty string here, not null, as its first character is read.
    if (*f->unit) item += QStringLiteral(" ") + QString::fromUtf8(f->unit);
    items << item;
  }
  return items.join(QStringLiteral(" · "));
}

// Leaving out the editable flag makes the cell read-only. The item has no owner until the table
// takes it in setItem.
QTableWidgetItem* Cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

FrontPicture::FrontPicture(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("The Pareto front of the physical loss against the core volume"));
  setMinimumSize(240, 180);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize FrontPicture::sizeHint() const { return {420, 300}; }

// Takes sizes in mm³ and losses in W. The front is sorted by size because the sentence below
// quotes its first and last points as its two ends; the ranked points keep the order they came in.
void FrontPicture::setPoints(std::vector<Point> front, std::vector<Point> ranked, std::string note) {
  note_ = std::move(note);
  front_ = std::move(front);
  ranked_ = std::move(ranked);
  std::sort(front_.begin(), front_.end(), [](const Point& a, const Point& b) { return a.size < b.size; });
  QString words;
  if (front_.empty()) {
    words = QStringLiteral("No point: no feasible candidate has both a physical loss and a core volume.");
  } else {
    // Each arg call fills the lowest markers still left, so the calls must follow the numbering:
    // the count, the plural ending, the four figures of the two ends, then the ranked count and
    // its ending.
    words = QStringLiteral(
                "%1 point%2 on the front, from %3 W at %4 mm³ to %5 W at %6 mm³; %7 ranked "
                "candidate%8 shown.")
                .arg(front_.size())
                .arg(front_.size() == 1 ? "" : "s")
                .arg(Shown(front_.front().loss), Shown(front_.front().size), Shown(front_.back().loss),
                     Shown(front_.back().size))
                .arg(ranked_.size())
                .arg(ranked_.size() == 1 ? "" : "s");
  }
  setAccessibleDescription(words);
  setToolTip(words);
  update();
}

void FrontPicture::paintEvent(QPaintEvent*) {
  // The figure the command line's --plot writes, at the widget's aspect.
  FrontChart chart;
  chart.title = "Pareto front: p_total_phys against core_volume";
  chart.xLabel = "core_volume (cm3)";
  chart.yLabel = "p_total_phys (W)";
  chart.note = note_;
  // Converts mm³ to the cm³ of the axis label: 1500 becomes 1.5.
  for (const Point& q : front_) chart.front.push_back({q.size / 1000, q.loss});
  for (const Point& q : ranked_)
    chart.marked.push_back({{q.size / 1000, q.loss}, std::to_string(q.rank), false});
  // Exact comparison of doubles works here because both sides come from the same division by 1000;
  // a ranked point counts as on the front only when both its size and its loss are identical to a
  // front point's.
  for (auto& m : chart.marked) {
    for (const Point& q : front_) m.onFront |= q.size / 1000 == m.at.x && q.loss == m.at.y;
  }
  // The figure is 180 units wide and takes its height from the widget: 420 by 300 pixels give
  // about 128.6. The max calls prevent a division by zero, and the floor of 60 below applies to
  // very flat widgets: 900 by 200 would give 40. The this-> is needed because the new local height
  // hides the member function.
  const double width = 180, height = width * std::max(1, this->height()) / std::max(1, this->width());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  PaintFigure(p, FrontFigure(chart, width, std::max(60.0, height)), QRectF(rect()));
}

QString SearchDialog::fieldName(const search::FormField& field) {
  return QStringLiteral("searchField_") + QString::fromUtf8(field.key);
}

// The order of building matters: a signal that reaches replan touches the count label, both
// buttons, the table and the form, so nothing may fire one before these exist.
SearchDialog::SearchDialog(QWidget* over, SearchStart start)
    : QDialog(over), start_(std::move(start)), shared_(std::make_shared<Shared>()) {
  setObjectName(kObjectName);
  setWindowTitle(QStringLiteral("Design search"));
  setAccessibleName(windowTitle());
  setModal(true);

  // Works out the wizard's design as it stands, so that the form opens with ranges derived from
  // it.
  const Design walked = RunDesign(start_.parts, start_.inputs);
  const search::SearchForm defaults = search::DefaultForm(walked, start_.parts);

  auto* requirements = new QLabel(RequirementsText(start_.inputs), this);
  requirements->setObjectName(kRequirementsName);
  requirements->setWordWrap(true);
  requirements->setTextInteractionFlags(Qt::TextSelectableByMouse);
  requirements->setAccessibleName(QStringLiteral("The requirements every candidate keeps"));
  auto* requirementsBox = new QGroupBox(QStringLiteral("Requirements of the design"), this);
  auto* requirementsLayout = new QVBoxLayout(requirementsBox);
  requirementsLayout->addWidget(requirements);

  auto* spaceBox = new QGroupBox(QStringLiteral("Space"), this);
  auto* form = new QFormLayout(spaceBox);
  // fields_ is filled in the order of kFormFields, and form() reads it back by the same index;
  // skipping a field here would shift the texts that follow into the wrong members.
  for (const search::FormField& field : search::kFormFields) {
    auto* edit = new QLineEdit(FromUtf8(defaults.*field.text), spaceBox);
    edit->setObjectName(fieldName(field));
    edit->setAccessibleName(QString::fromUtf8(field.label));
    edit->setAccessibleDescription(field.list ? QStringLiteral("Names separated by commas")
                                              : QStringLiteral("FROM:TO:STEP, FROM:TO or one number"));
    // Shows the beginning of a text that is longer than its box.
    edit->setCursorPosition(0);
    auto* label = new QLabel(QStringLiteral("%1:").arg(QString::fromUtf8(field.label)), spaceBox);
    label->setBuddy(edit);
    form->addRow(label, edit);
    fields_.push_back(edit);
    connect(edit, &QLineEdit::textChanged, this, &SearchDialog::replan);
  }
  objective_ = new QComboBox(spaceBox);
  objective_->setObjectName(kObjectiveName);
  objective_->setAccessibleName(QStringLiteral("Objective, the lowest first"));
  for (const char* key : search::kFormObjectives) objective_->addItem(QString::fromUtf8(key));
  // If the default names no entry of the list, the box keeps its first one.
  objective_->setCurrentText(FromUtf8(defaults.objective));
  auto* objectiveLabel = new QLabel(QStringLiteral("O&bjective (the lowest first):"), spaceBox);
  objectiveLabel->setBuddy(objective_);
  form->addRow(objectiveLabel, objective_);
  top_ = new QLineEdit(FromUtf8(defaults.top), spaceBox);
  top_->setObjectName(kTopName);
  top_->setAccessibleName(QStringLiteral("The number of best candidates shown"));
  auto* topLabel = new QLabel(QStringLiteral("Bes&t:"), spaceBox);
  topLabel->setBuddy(top_);
  form->addRow(topLabel, top_);
  // Connected after the list is filled and the default chosen. Adding the first entry already
  // changes the index, and would call replan while the count label and the buttons are not yet
  // made.
  connect(objective_, &QComboBox::currentIndexChanged, this, &SearchDialog::replan);
  connect(top_, &QLineEdit::textChanged, this, &SearchDialog::replan);
  count_ = new QLabel(spaceBox);
  count_->setObjectName(kCountName);
  count_->setWordWrap(true);
  form->addRow(count_);

  search_ = new QPushButton(QStringLiteral("&Search"), this);
  search_->setObjectName(kSearchName);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel_->setObjectName(kCancelName);
  cancel_->setAccessibleName(QStringLiteral("Cancel the search"));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(kProgressName);
  progress_->setAccessibleName(QStringLiteral("Candidates searched"));
  // The bar counts in thousandths of the search, whatever the number of candidates.
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  status_ = new QLabel(QStringLiteral("Not searched yet"), this);
  status_->setObjectName(kStatusName);
  status_->setWordWrap(true);
  connect(search_, &QPushButton::clicked, this, &SearchDialog::search);
  connect(cancel_, &QPushButton::clicked, this, &SearchDialog::cancel);

  table_ = new QTableWidget(0, AxesStart, this);
  table_->setObjectName(kTableName);
  table_->setAccessibleName(QStringLiteral("The best candidates, ranked"));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  // Lets Tab leave the table for the next control instead of stepping through its cells.
  table_->setTabKeyNavigation(false);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  picture_ = new FrontPicture(this);
  picture_->setObjectName(kFrontName);

  auto* buttons = new QDialogButtonBox(this);
  open_ = buttons->addButton(QStringLiteral("&Open design"), QDialogButtonBox::AcceptRole);
  open_->setObjectName(kOpenName);
  buttons->addButton(QDialogButtonBox::Close);
  // The choice is checked again before accepting, so the dialog does not close as accepted without
  // a row to open. Activating a table row below follows the same rule.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (chosen()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &SearchDialog::reject);
  connect(table_, &QAbstractItemView::activated, this, [this] {
    if (chosen()) accept();
  });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &SearchDialog::updateButtons);

  auto* run = new QHBoxLayout;
  run->addWidget(search_);
  run->addWidget(progress_, 1);
  run->addWidget(cancel_);
  auto* leftSide = new QVBoxLayout;
  leftSide->addWidget(requirementsBox);
  leftSide->addWidget(spaceBox);
  leftSide->addLayout(run);
  leftSide->addWidget(status_);
  leftSide->addStretch(1);
  auto* rankingLabel = new QLabel(QStringLiteral("&Ranking:"), this);
  rankingLabel->setBuddy(table_);
  auto* rightSide = new QVBoxLayout;
  rightSide->addWidget(rankingLabel);
  rightSide->addWidget(table_, 3);
  rightSide->addWidget(
      new QLabel(QStringLiteral("The front of the physical loss against the core volume:"), this));
  rightSide->addWidget(picture_, 2);
  auto* sides = new QHBoxLayout;
  sides->addLayout(leftSide, 2);
  sides->addLayout(rightSide, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sides);
  layout->addWidget(buttons);

  // The timer runs only during a search: search() starts it, and cancel() or finish() stops it.
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &SearchDialog::poll);

  // First call, now that the widgets exist: fills in the candidate count and sets which buttons
  // are enabled.
  replan();
  search_->setDefault(true);
  resize(fontMetrics().averageCharWidth() * 190, fontMetrics().height() * 40);
}

// Destroying a std::thread that is still joinable ends the program, and the worker reads plan_ and
// stop_ through this object, so it is told to stop and waited for before the members go.
SearchDialog::~SearchDialog() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

// Gathers the texts as typed, without checking them; PlanForm judges them and answers with a
// refusal when they cannot be used.
search::SearchForm SearchDialog::form() const {
  search::SearchForm f;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    f.*search::kFormFields[i].text = fields_[i]->text().toStdString();
  }
  f.objective = objective_->currentText().toStdString();
  f.top = top_->text().toStdString();
  return f;
}

// Does a trial plan for display and does not store it: plan_ must go on describing the rows in the
// table until a new search is accepted.
void SearchDialog::replan() {
  if (running()) return;
  const search::FormPlan p = search::PlanForm(form(), start_.inputs, start_.parts, start_.analysis);
  if (!p.refusal.empty()) {
    count_->setText(FromUtf8(p.refusal));
  } else {
    count_->setText(QStringLiteral("%L1 candidates").arg(static_cast<qulonglong>(p.candidates)));
  }
  updateButtons();
}

void SearchDialog::updateButtons() {
  search_->setEnabled(!running());
  cancel_->setEnabled(running());
  // The text boxes become read-only rather than disabled during a search, so their texts can still
  // be selected and copied.
  for (QLineEdit* e : fields_) e->setReadOnly(running());
  top_->setReadOnly(running());
  objective_->setEnabled(!running());
  open_->setEnabled(!running() && chosen().has_value());
}

void SearchDialog::search() {
  if (running()) return;
  search::FormPlan p = search::PlanForm(form(), start_.inputs, start_.parts, start_.analysis);
  // Returns before anything is replaced, so after a refusal the earlier ranking is still there and
  // can still be opened.
  if (!p.refusal.empty()) {
    status_->setText(QStringLiteral("Nothing searched: ") + FromUtf8(p.refusal));
    return;
  }
  plan_ = std::move(p);
  // Emptied before the table, because removing a selected row can signal a changed selection;
  // chosen() then finds no candidate instead of reading an old one against the new plan.
  rows_.clear();
  table_->setRowCount(0);
  picture_->setPoints({}, {}, "searching");
  progress_->setValue(0);
  status_->setText(
      QStringLiteral("Searching %L1 candidates…").arg(static_cast<qulonglong>(plan_.candidates)));
  // Cleared before the thread starts, since a cancelled search leaves it set and the new one would
  // stop at once.
  stop_ = false;
  // A fresh block for each run, so an earlier run's finished flag or outcome cannot be taken for
  // this one's.
  shared_ = std::make_shared<Shared>();
  // The worker reads the plan the dialog keeps unchanged until it is joined.
  worker_ = std::thread([this, shared = shared_] {
    search::SearchControl control;
    control.threads = search::AllThreads();
    control.cancel = &stop_;
    // Copies the report under the lock, so poll() never reads a half-written one.
    control.progress = [&shared](const search::SearchProgress& p) {
      const std::lock_guard<std::mutex> hold(shared->lock);
      shared->progress = p;
    };
    std::optional<search::SearchOutcome> outcome;
    std::string failure;
    // An exception that left the thread's function would end the program, so a failure is carried
    // to finish() as text.
    try {
      outcome = search::Search(plan_.job, control);
    } catch (const search::Cancelled&) {
      failure = "cancelled";
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // Outcome, failure and the finished flag change under one lock: whoever sees finished set also
    // sees the result that goes with it.
    const std::lock_guard<std::mutex> hold(shared->lock);
    shared->outcome = std::move(outcome);
    shared->failure = std::move(failure);
    shared->finished = true;
  });
  timer_->start();
  updateButtons();
}

// Blocks the window until the worker has noticed the flag and returned. A result that arrived just
// before is dropped too, because the timer stops without reading it. The table stays empty, as
// search() cleared it.
void SearchDialog::cancel() {
  if (!running()) return;
  stop_ = true;
  worker_.join();
  timer_->stop();
  progress_->setValue(0);
  status_->setText(QStringLiteral("Search cancelled"));
  updateButtons();
}

// Stops a running search first, so the dialog does not close with the worker still busy.
void SearchDialog::reject() {
  if (running()) cancel();
  QDialog::reject();
}

void SearchDialog::poll() {
  search::SearchProgress p;
  bool finished = false;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    p = shared_->progress;
    finished = shared_->finished;
  }
  if (finished) {
    finish();
    return;
  }
  // The total is zero until the worker's first report, so this also guards the division. With 250
  // of 2000 done the bar stands at 250 * 1000 / 2000 = 125.
  if (p.total > 0) {
    progress_->setValue(static_cast<int>(p.done * 1000 / p.total));
    status_->setText(QStringLiteral("%L1 of %L2 candidates, %L3 feasible")
                         .arg(static_cast<qulonglong>(p.done))
                         .arg(static_cast<qulonglong>(p.total))
                         .arg(static_cast<qulonglong>(p.feasible)));
  }
}

void SearchDialog::finish() {
  // Joined before showing the result: the plan is free again, and updateButtons, which asks
  // running(), can enable the controls.
  worker_.join();
  timer_->stop();
  std::optional<search::SearchOutcome> outcome;
  std::string failure;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    outcome = std::move(shared_->outcome);
    failure = shared_->failure;
  }
  // No outcome means that the worker caught an exception. The table was emptied when the search
  // began, so the reason in the status line is what the designer gets.
  if (!outcome) {
    status_->setText(QStringLiteral("The search failed: ") + FromUtf8(failure));
    updateButtons();
    return;
  }
  // The last poll may have left the bar short of its end, as the finished branch returns before
  // updating it.
  progress_->setValue(1000);
  showOutcome(*outcome);
  updateButtons();
}

// Fills the table and the picture from the findings, using plan_ for axes, objective and analysis
// settings, so it must run before plan_ is replaced.
void SearchDialog::showOutcome(const search::SearchOutcome& outcome) {
  const search::Findings& f = outcome.findings;
  const search::Space& space = plan_.job.space;
  QString status = QStringLiteral("%L1 candidates searched in %2 s: %L3 feasible")
                       .arg(static_cast<qulonglong>(f.candidates))
                       .arg(outcome.seconds, 0, 'f', 2)
                       .arg(static_cast<qulonglong>(f.feasible));
  if (f.feasible == 0 && !f.rejections.empty()) {
    status += QStringLiteral(". No feasible candidate; the reasons that rejected the most:");
    int shown = 0;
    for (const auto& [reason, tally] : f.reasonsByCount()) {
      // The counter is compared before it is raised, so three reasons are written and the fourth
      // ends the loop.
      if (shown++ == 3) break;
      status += QStringLiteral("\n%L1 × %2").arg(static_cast<qulonglong>(tally.count)).arg(FromUtf8(reason));
    }
  }
  status_->setText(status);

  // The headings and the cells below must be added in the same order: rank, front, objective, one
  // column for each axis, then the extra figures. Two axes, for example, make 3 + 2 + 4 = 9
  // columns.
  QStringList heads = {QStringLiteral("Rank"), QStringLiteral("Front"),
                       FromUtf8(plan_.job.objective.key) +
                           (plan_.job.objective.unit.empty()
                                ? QString()
                                : QStringLiteral(" (%1)").arg(FromUtf8(plan_.job.objective.unit)))};
  for (const search::Axis& a : space.axes) heads << FromUtf8(a.name);
  const char* extras[] = {"p_total_phys", "temp_rise", "core_volume", "copper_mass"};
  for (const char* e : extras) heads << QString::fromUtf8(e);
  table_->setColumnCount(static_cast<int>(heads.size()));
  table_->setHorizontalHeaderLabels(heads);

  std::vector<FrontPicture::Point> front, ranked;
  // Rank 0 stands for a front point without a place in the ranking; ranked points count from 1.
  for (const search::FrontPoint& q : f.front.points()) front.push_back({q.loss, q.size, 0});
  const std::vector<search::Scored> best = f.best.ranked();
  table_->setRowCount(static_cast<int>(best.size()));
  for (std::size_t i = 0; i < best.size(); ++i) {
    const search::Scored& s = best[i];
    const int row = static_cast<int>(i);
    // Index i in rows_ is table row i, which chosen() relies on. Letting the table sort itself
    // would break this link.
    rows_.push_back(s.candidate);
    // The candidate's design is walked again here, because the extra columns need its figures and
    // its analysis.
    const Design d = space.walk(s.candidate);
    const flyback::analysis::Analysis a = search::AnalysisOf(d, plan_.job.analysis);
    const bool onFront = s.onFrontAxes && f.front.holds(s.loss, s.size);
    int column = 0;
    table_->setItem(row, column++, Cell(QString::number(i + 1), true));
    table_->setItem(row, column++, Cell(onFront ? QStringLiteral("yes") : QString(), false));
    // For an objective to be maximised the key holds the negated value, so that the lowest key is
    // still the best: a key of -0.9 is shown as 0.9.
    table_->setItem(row, column++, Cell(Shown(plan_.job.maximise ? -s.key : s.key), true));
    for (const std::string& label : space.labels(s.candidate)) {
      table_->setItem(row, column++, Cell(FromUtf8(label), false));
    }
    for (const char* e : extras) {
      // The result of FindFigure is used without a check, so a name added to extras must be one it
      // knows. A figure with no value for this design leaves its cell blank.
      const auto v = search::FindFigure(e)->of(d, &a);
      table_->setItem(row, column++, Cell(v ? Shown(*v) : QString(), true));
    }
    // Candidates without both coordinates are left out of the picture, so it can show fewer marks
    // than the table has rows; the number stays the table's rank.
    if (s.onFrontAxes) ranked.push_back({s.loss, s.size, row + 1});
  }
  picture_->setPoints(std::move(front), std::move(ranked),
                      QStringLiteral("%L1 candidates, %L2 feasible, %L3 on the front; ranked by %4")
                          .arg(static_cast<qulonglong>(f.candidates))
                          .arg(static_cast<qulonglong>(f.feasible))
                          .arg(static_cast<qulonglong>(f.front.points().size()))
                          .arg(FromUtf8(plan_.job.objective.key))
                          .toStdString());
  if (!best.empty()) {
    // Selects the best candidate and moves the focus to the table, so the arrow keys can go
    // through the ranking at once.
    table_->selectRow(0);
    table_->setFocus();
  }
}

// Empty while a search runs, with nothing selected, or when the row has no candidate in rows_.
// Otherwise it turns the candidate back into wizard settings and parts through the space it was
// searched in.
std::optional<SearchChoice> SearchDialog::chosen() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty() || running()) return std::nullopt;
  const int row = rows.front().row();
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::nullopt;
  const search::Space& space = plan_.job.space;
  const search::Candidate c = rows_[static_cast<std::size_t>(row)];
  SearchChoice choice;
  choice.settings = space.settingsOf(c);
  choice.parts = space.partsOf(c);
  const std::vector<std::string> labels = space.labels(c);
  for (std::size_t k = 0; k < labels.size(); ++k) {
    // Labels and axes run in parallel, one label for each axis: axes x and y with labels 3 and 5
    // give "x=3, y=5".
    choice.description += (k ? ", " : "") + space.axes[k].name + "=" + labels[k];
  }
  return choice;
}

}  // namespace corvane::ui
