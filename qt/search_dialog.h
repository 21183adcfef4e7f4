// Ctrl+Shift+F on every wizard page: the design search, a dialog of its own.
// It shows the electrical requirements of the design as the wizard stands
// (page 1's inputs and page 2's Vds, K1, Vdo, K2, Vd, Dm and Vaux), the space
// to search as editable fields with defaults for that design
// (search/search_form.h), and, once searched, the best candidates in a
// ranked table and the Pareto front of the physical loss against the core
// volume as a picture. The search runs on threads of its own, with a
// progress bar and a Cancel button; the dialog stays responsive. Choosing a
// row (Return, a double click or Open design) accepts the dialog with that
// candidate, which the design session opens in the wizard as it opens a
// design file; closing the dialog leaves the wizard as it was.
#pragma once

#include <QDialog>
#include <QWidget>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/search.h"
#include "search/search_form.h"
#include "wizard/analysis_settings.h"
#include "wizard/part_choice.h"
#include "wizard/walk.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace corvane::ui {

// What the search starts from: the wizard's inputs as the designer set
// them, its parts and the physical analysis's settings.
struct SearchStart {
  std::vector<Setting> inputs;
  PartChoice parts;
  AnalysisSettings analysis;
};

// The candidate chosen: the texts and parts of its walk.
struct SearchChoice {
  std::vector<Setting> settings;
  PartChoice parts;
  std::string description;  // "core=PQ 26/20, material=N87, n=3.5, ..."
};

// The front as a picture, the figure `corvane-cli optimize --plot` draws
// (sheet/front_figure.h): its points joined as a staircase, the ranked
// candidates as circles with their rank beside them. Its accessible
// description says the same in words.
class FrontPicture : public QWidget {
 public:
  struct Point {
    double loss = 0, size = 0;
    int rank = 0;  // 0 for a point of the front that is not ranked
  };
  explicit FrontPicture(QWidget* parent);
  // `note` goes below the title: what was searched.
  void setPoints(std::vector<Point> front, std::vector<Point> ranked, std::string note = {});
  const std::vector<Point>& front() const { return front_; }
  const std::vector<Point>& ranked() const { return ranked_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<Point> front_, ranked_;
  std::string note_;
};

class SearchDialog : public QDialog {
 public:
  SearchDialog(QWidget* over, SearchStart start);
  // A running search is cancelled and waited for.
  ~SearchDialog() override;

  // Searches the space of the fields as they stand (the Search button);
  // a refused space says why under the fields and searches nothing.
  void search();
  // Stops a running search (the Cancel button); its results are dropped.
  void cancel();
  bool running() const { return worker_.joinable(); }
  // The candidate of the table's selected row.
  std::optional<SearchChoice> chosen() const;
  // The form as its fields stand.
  search::SearchForm form() const;

  // The object names of its parts, for tests and screen readers.
  inline static constexpr const char* kObjectName = "designSearch";
  inline static constexpr const char* kRequirementsName = "searchRequirements";
  inline static constexpr const char* kCountName = "searchCount";
  inline static constexpr const char* kObjectiveName = "searchObjective";
  inline static constexpr const char* kTopName = "searchTop";
  inline static constexpr const char* kSearchName = "searchStart";
  inline static constexpr const char* kCancelName = "searchCancel";
  inline static constexpr const char* kProgressName = "searchProgress";
  inline static constexpr const char* kStatusName = "searchStatus";
  inline static constexpr const char* kTableName = "searchRanking";
  inline static constexpr const char* kFrontName = "searchFront";
  inline static constexpr const char* kOpenName = "searchOpen";
  // A field's object name: "searchField_" and its key (pri_awg, core, ...).
  static QString fieldName(const search::FormField& field);

  // The columns of the ranking after the axes' own.
  enum Column { Rank, Front, Objective, AxesStart };

  // Closing cancels a running search first.
  void reject() override;

 private:
  // What the search's threads leave for the dialog.
  struct Shared {
    std::mutex lock;
    search::SearchProgress progress;
    bool finished = false;
    std::optional<search::SearchOutcome> outcome;
    std::string failure;
  };

  void poll();
  void finish();
  void replan();
  void showOutcome(const search::SearchOutcome& outcome);
  void updateButtons();

  SearchStart start_;
  std::vector<QLineEdit*> fields_;
  QComboBox* objective_;
  QLineEdit* top_;
  QLabel* count_;
  QPushButton* search_;
  QPushButton* cancel_;
  QProgressBar* progress_;
  QLabel* status_;
  QTableWidget* table_;
  FrontPicture* picture_;
  QPushButton* open_ = nullptr;
  QTimer* timer_;

  search::FormPlan plan_;                // the space of the search running or last shown
  std::vector<search::Candidate> rows_;  // the candidate of each row
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::shared_ptr<Shared> shared_;
};

}  // namespace corvane::ui
