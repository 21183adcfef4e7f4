// Ctrl+Shift+F through the real windows: the search dialog by itself (the
// requirements, the space's fields and their defaults, a search off the
// GUI thread whose best row and front are those of walking every candidate
// the plain way, Cancel), and its choice opened in the wizard as a design
// file opens, the wizard kept as it was when the dialog is closed.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <limits>

#include "designfile/design_io.h"
#include "flyback/fields.h"
#include "qt/design_session.h"
#include "qt/search_dialog.h"
#include "search/figures.h"
#include "search/verdict.h"
#include "tests/qt/modal_dialog.h"
#include "wizard/parts.h"

namespace corvane::ui {
namespace {

namespace fb = flyback;

class Dialogs : public FileDialogs {
 public:
  std::string openPath(QWidget*, const std::string&, const std::vector<std::string>&) override { return {}; }
  std::string savePath(QWidget*, const std::string&) override { return {}; }
  UnsavedAnswer askUnsaved(QWidget*, const std::string&) override {
    ++asked;
    return answer;
  }
  std::string exportPath(QWidget*, const std::string&) override { return {}; }
  UnsavedAnswer answer = UnsavedAnswer::Discard;
  int asked = 0;
};

// A small space of the typical requirements with feasible candidates.
const std::pair<const char*, const char*> kSmallSpace[] = {
    {"core", "EQ 32/22/11, EQ 32/22/13, EQ 32/22/14"},
    {"material", "N87"},
    {"n", "3:3.5:0.5"},
    {"bmax", "0.3"},
    {"pri_awg", "26:30:2"},
    {"pri_layers", "2:3"},
    {"pri_parallel", "2:3"},
    {"sec_awg", "20:24:4"},
    {"sec_layers", "1:2"},
    {"sec_parallel", "1:3:2"},
};

QLineEdit* Field(QDialog& d, const char* key) {
  for (const search::FormField& f : search::kFormFields) {
    if (std::string_view(f.key) == key) return d.findChild<QLineEdit*>(SearchDialog::fieldName(f));
  }
  return nullptr;
}

// Types the small space into the dialog's fields, as the designer would.
void TypeSmallSpace(QDialog& d) {
  for (const auto& [key, text] : kSmallSpace) {
    QLineEdit* edit = Field(d, key);
    QVERIFY2(edit, key);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
}

// The form of the small space, for walking it here.
search::SearchForm SmallForm() {
  search::SearchForm f;
  for (const auto& [key, text] : kSmallSpace) {
    for (const search::FormField& field : search::kFormFields) {
      if (std::string_view(field.key) == key) f.*field.text = text;
    }
  }
  f.objective = "p_total_phys";
  return f;
}

// Clicks Search and waits for the search to end.
bool Searched(QDialog& d) {
  auto* start = d.findChild<QPushButton*>(SearchDialog::kSearchName);
  if (!start || !start->isEnabled()) return false;
  QTest::mouseClick(start, Qt::LeftButton);
  auto* dialog = static_cast<SearchDialog*>(&d);
  return QTest::qWaitFor([&] { return !dialog->running() && start->isEnabled(); }, 60000);
}

// Runs `answer` on the search dialog once it is up (it is modal); whether it came.
bool WithDialog(const std::function<void()>& open, const std::function<void(SearchDialog&)>& answer) {
  return testing::WithModalDialog<SearchDialog>(open, answer);
}

}  // namespace

class SearchDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<RecordedMessages> messages_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<DesignSession> session_;

  DesignSession& session() {
    if (!session_)
      session_ = std::make_unique<DesignSession>(
          *messages_, [](WindowId) {}, *dialogs_);
    return *session_;
  }
  QWidget* activePage() {
    QWidget* w = session().shell().view(session().flow().visible());
    if (!w) return nullptr;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
  }
  // The text of a page's box, by key: what its window shows, or for a
  // window not made yet its page's box.
  QString shown(const char* key) {
    const fb::FieldDesc* f = fb::FindByKey(key);
    QWidget* page = session().shell().view(WindowOf(f->page));
    if (auto* edit = page ? page->findChild<QLineEdit*>(f->control) : nullptr) return edit->text();
    const WindowModel* model = session().flow().window(WindowOf(f->page));
    return model ? QString::fromStdString(model->box(f->control).text()) : QStringLiteral("(no page)");
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", (dir_->path() + "/state").toUtf8());
    messages_ = std::make_unique<RecordedMessages>();
    dialogs_ = std::make_unique<Dialogs>();
  }
  void cleanup() {
    session_.reset();
    QTest::qWait(10);
  }

  // The dialog by itself on requirements of 45 W: the requirements
  // shown, every field with a label, an access key and its default, the
  // count of candidates following the fields and a refusal said; the
  // search's best row and front are those of walking every candidate the
  // plain way.
  void searchesOffTheGuiThreadAndRanksAsThePlainWalk() {
    const std::vector<Setting> inputs = {{fb::FindByKey("po_rated"), "45"}};
    SearchDialog d(nullptr, {inputs, {}, {}});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* job = d.findChild<QLabel*>(SearchDialog::kRequirementsName);
    QVERIFY(job);
    QVERIFY2(job->text().contains("Po(rated) 45 W"), qPrintable(job->text()));
    QVERIFY(job->text().contains("Vac(Min) 88 V"));
    QVERIFY(job->text().contains("Vds(max) 650 V"));
    QVERIFY(job->text().contains("Vaux 15 V"));
    const search::SearchForm defaults = search::DefaultForm(RunDesign({}, inputs), {});
    for (const search::FormField& f : search::kFormFields) {
      auto* edit = d.findChild<QLineEdit*>(SearchDialog::fieldName(f));
      QVERIFY2(edit, f.key);
      QCOMPARE(edit->text().toStdString(), defaults.*f.text);
      QVERIFY(!edit->accessibleName().isEmpty());
      bool labelled = false;
      for (QLabel* l : d.findChildren<QLabel*>()) labelled |= l->buddy() == edit;
      QVERIFY2(labelled, f.key);
    }
    QVERIFY(!defaults.cores.empty());
    auto* count = d.findChild<QLabel*>(SearchDialog::kCountName);
    const search::FormPlan full = search::PlanForm(defaults, inputs, {}, {});
    QCOMPARE(count->text(), QStringLiteral("%L1 candidates").arg(static_cast<qulonglong>(full.candidates)));

    Field(d, "material")->setFocus();
    QTest::keyClick(Field(d, "material"), Qt::Key_End);
    QTest::keyClicks(Field(d, "material"), ",N99");
    QVERIFY2(count->text().startsWith("Materials: unknown material 'N99'"), qPrintable(count->text()));
    QVERIFY(!Searched(d) || d.findChild<QTableWidget*>(SearchDialog::kTableName)->rowCount() == 0);

    TypeSmallSpace(d);
    const search::FormPlan plan = search::PlanForm(SmallForm(), inputs, {}, {});
    QCOMPARE(plan.refusal, std::string());
    QCOMPARE(count->text(), QStringLiteral("%L1 candidates").arg(static_cast<qulonglong>(plan.candidates)));
    QVERIFY(Searched(d));
    auto* status = d.findChild<QLabel*>(SearchDialog::kStatusName);
    QVERIFY2(status->text().contains("feasible"), qPrintable(status->text()));
    QCOMPARE(d.findChild<QProgressBar*>(SearchDialog::kProgressName)->value(), 1000);

    // Every candidate walked on a new page flow, ranked by hand.
    const search::Figure loss = *search::FindFigure("p_total_phys"),
                         size = *search::FindFigure("core_volume");
    double best = std::numeric_limits<double>::infinity();
    search::Candidate bestCandidate = 0;
    std::vector<std::pair<double, double>> feasible;
    for (search::Candidate c = 0; c < plan.candidates; ++c) {
      const Design walked = RunDesign(plan.job.space.partsOf(c), plan.job.space.settingsOf(c));
      const auto analysis = search::AnalysisOf(walked);
      if (!search::Feasible(walked, analysis)) continue;
      const double l = *loss.of(walked, &analysis), s = *size.of(walked, &analysis);
      feasible.emplace_back(l, s);
      if (l < best) best = l, bestCandidate = c;
    }
    QVERIFY2(feasible.size() >= 3, "the small space has feasible candidates");
    auto* table = d.findChild<QTableWidget*>(SearchDialog::kTableName);
    QCOMPARE(table->rowCount(), static_cast<int>(std::min<std::size_t>(feasible.size(), 20)));
    QCOMPARE(table->item(0, SearchDialog::Rank)->text(), QString("1"));
    QCOMPARE(table->item(0, SearchDialog::Objective)->text(), QString::number(best, 'g', 4));
    const std::vector<std::string> labels = plan.job.space.labels(bestCandidate);
    for (std::size_t k = 0; k < labels.size(); ++k) {
      QCOMPARE(table->item(0, SearchDialog::AxesStart + static_cast<int>(k))->text().toStdString(),
               labels[k]);
    }
    // The front's points: the feasible candidates no other one dominates.
    auto* picture = d.findChild<FrontPicture*>(SearchDialog::kFrontName);
    QVERIFY(picture);
    std::size_t onFront = 0;
    for (const auto& [l, s] : feasible) {
      bool dominated = false;
      for (const auto& [l2, s2] : feasible) dominated |= (l2 < l && s2 <= s) || (l2 <= l && s2 < s);
      bool drawn = false;
      for (const FrontPicture::Point& p : picture->front()) drawn |= p.loss == l && p.size == s;
      QCOMPARE(drawn, !dominated);
      onFront += !dominated;
    }
    QVERIFY(onFront >= 1 && picture->front().size() <= onFront);
    QVERIFY(picture->accessibleDescription().contains("on the front"));
    QVERIFY(!picture->grab().isNull());
    QCOMPARE(picture->ranked().size(), static_cast<std::size_t>(table->rowCount()));
    // The chosen row's texts walk to the figures its row shows.
    const std::optional<SearchChoice> choice = d.chosen();
    QVERIFY(choice);
    QCOMPARE(choice->parts, plan.job.space.partsOf(bestCandidate));

    // Without a feasible candidate: the reasons that rejected the most, an
    // empty ranking, nothing to open.
    QLineEdit* bmax = Field(d, "bmax");
    bmax->setFocus();
    bmax->selectAll();
    QTest::keyClicks(bmax, "0.45");
    QVERIFY(Searched(d));
    QVERIFY2(status->text().contains("No feasible candidate; the reasons that rejected the most:\n"),
             qPrintable(status->text()));
    QVERIFY2(status->text().contains("Peak flux"), qPrintable(status->text()));
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(!d.chosen());
    QVERIFY(!d.findChild<QPushButton*>(SearchDialog::kOpenName)->isEnabled());
  }

  // A search of millions of candidates leaves the dialog responsive; Cancel
  // stops it, shows nothing and lets the designer search again.
  void cancelStopsARunningSearch() {
    SearchDialog d(nullptr, {{}, {}, {}});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* start = d.findChild<QPushButton*>(SearchDialog::kSearchName);
    auto* cancel = d.findChild<QPushButton*>(SearchDialog::kCancelName);
    auto* progress = d.findChild<QProgressBar*>(SearchDialog::kProgressName);
    QVERIFY(!cancel->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(d.running());
    QVERIFY(cancel->isEnabled() && !start->isEnabled());
    QVERIFY(Field(d, "n")->isReadOnly());
    // The event loop runs while the search does: the progress moves.
    QVERIFY(QTest::qWaitFor([&] { return progress->value() > 0; }, 20000));
    QVERIFY(d.running());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!d.running());
    QCOMPARE(d.findChild<QLabel*>(SearchDialog::kStatusName)->text(), QString("Search cancelled"));
    QCOMPARE(d.findChild<QTableWidget*>(SearchDialog::kTableName)->rowCount(), 0);
    QVERIFY(start->isEnabled() && !cancel->isEnabled() && !Field(d, "n")->isReadOnly());
    QVERIFY(!d.chosen());
    // Closed while searching: the dialog stops its search as it goes.
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(d.running());
    d.reject();
    QVERIFY(!d.running());
  }

  // Ctrl+Shift+F on every page of a design. Closing the dialog keeps the
  // wizard as it was, and so does a choice whose question about the unsaved
  // changes is cancelled; choosing the second row with Return opens that
  // candidate in a new wizard on its last page, as a design file of its
  // texts opens: its boxes, its parts, a design with changes not saved.
  void choosingARowOpensItInTheWizard() {
    session().start();
    session().flow().created(WindowId::Main).click("FB");
    for (WindowId id : kWizardPages) {
      session().flow().move(session().flow().visible(), id);
      auto* shortcut = session().shell().view(id)->findChild<QShortcut*>(kSearchShortcutName);
      QVERIFY(shortcut);
      QCOMPARE(shortcut->key(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
      QCOMPARE(shortcut->context(), Qt::WindowShortcut);
    }
    session().flow().move(session().flow().visible(), WindowId::Transformer);
    QWidget* page = activePage();
    QVERIFY(page);
    QLineEdit* vaux = page->findChild<QLineEdit*>(fb::FindByKey("vaux")->control);
    vaux->setFocus();
    vaux->selectAll();
    QTest::keyClicks(vaux, "12");
    QCOMPARE(shown("vaux"), QString("12"));
    const PageFlow* before = &session().flow();
    QVERIFY(WithDialog(
        [&] { QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); },
        [&](SearchDialog& d) {
          QVERIFY(d.findChild<QLabel*>(SearchDialog::kRequirementsName)->text().contains("Vaux 12 V"));
          TypeSmallSpace(d);
          QVERIFY(Searched(d));
          QTest::keyClick(&d, Qt::Key_Escape);
        }));
    QCOMPARE(&session().flow(), before);
    QCOMPARE(session().flow().visible(), WindowId::Transformer);
    QCOMPARE(session().flow().parts(), PartChoice{});
    QCOMPARE(dialogs_->asked, 0);

    // A row chosen, then Cancel for the unsaved changes: the design stays.
    dialogs_->answer = UnsavedAnswer::Cancel;
    page = activePage();
    QVERIFY(page);
    QVERIFY(WithDialog([&] { QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); },
                       [&](SearchDialog& d) {
                         TypeSmallSpace(d);
                         QVERIFY(Searched(d));
                         QTest::mouseClick(d.findChild<QPushButton*>(SearchDialog::kOpenName),
                                           Qt::LeftButton);
                       }));
    QCOMPARE(dialogs_->asked, 1);
    QCOMPARE(&session().flow(), before);
    QCOMPARE(session().flow().parts(), PartChoice{});
    QCOMPARE(shown("vaux"), QString("12"));
    dialogs_->answer = UnsavedAnswer::Discard;
    dialogs_->asked = 0;

    std::optional<SearchChoice> picked;
    QString rowCore, rowAwg;
    page = activePage();
    QVERIFY(page);
    QVERIFY(WithDialog([&] { QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); },
                       [&](SearchDialog& d) {
                         TypeSmallSpace(d);
                         QVERIFY(Searched(d));
                         auto* table = d.findChild<QTableWidget*>(SearchDialog::kTableName);
                         QVERIFY(table->rowCount() >= 2);
                         table->setFocus();
                         QTest::keyClick(table, Qt::Key_Down);
                         QCOMPARE(table->currentRow(), 1);
                         picked = d.chosen();
                         rowCore = table->item(1, SearchDialog::AxesStart)->text();
                         rowAwg = table->item(1, SearchDialog::AxesStart + 4)->text();
                         QTest::keyClick(table, Qt::Key_Return);
                       }));
    QVERIFY(picked);
    QCOMPARE(dialogs_->asked, 1);          // the changed Vaux, not saved
    QVERIFY(&session().flow() != before);  // a new wizard, made while the old one lived
    QCOMPARE(session().flow().parts(), picked->parts);
    QCOMPARE(QString::fromStdString(picked->parts.core), rowCore);
    QVERIFY(session().path().empty());
    QVERIFY(session().hasUnsavedChanges());
    QVERIFY(messages_->texts.empty());
    // As the design file of the candidate's texts opens.
    const Design walked = RunDesign(picked->parts, picked->settings);
    const std::string file = (dir_->path() + "/candidate.corvane").toStdString();
    QVERIFY(SaveDesignFile(file, DesignFileOf(walked, picked->settings)));
    const WindowId last = session().flow().visible();
    QCOMPARE(last, WindowId::Loss);
    std::vector<QString> boxes;
    for (const char* key : {"vaux", "n", "bmax", "ae", "pri_awg", "sec_parallel", "r_pri", "total_loss"})
      boxes.push_back(shown(key));
    QCOMPARE(boxes[0], QString("12"));
    QCOMPARE(boxes[4], rowAwg);
    session_.reset();
    session().start(file);
    QCOMPARE(session().flow().visible(), last);
    std::size_t i = 0;
    for (const char* key : {"vaux", "n", "bmax", "ae", "pri_awg", "sec_parallel", "r_pri", "total_loss"})
      QCOMPARE(shown(key), boxes[i++]);
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::SearchDialogTest)
#include "search_dialog_test.moc"
