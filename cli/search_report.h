// The design search on the command line: what was asked, planned into a
// space; its findings with the designs of the candidates they name walked
// again, as text, CSV and JSON; and a JSON output read back for --merge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/keys.h"
#include "cli/sweep_plan.h"
#include "search/search.h"
#include "search/verdict.h"

namespace corvane::cli {

// The objective and the front's loss: the physical analysis's total loss
// when every candidate names a catalogue core and a material (the analysis
// needs both for the core loss), else page 4's total loss; the front's
// size is the core's volume.
inline constexpr const char* kPhysicalLoss = "p_total_phys";
inline constexpr const char* kPageLoss = "total_loss";
inline constexpr const char* kFrontSize = "core_volume";
inline constexpr std::size_t kDefaultTop = 20;
inline constexpr std::size_t kMostTop = 10'000;
// The most candidates a search takes unless --max-points says otherwise.
inline constexpr std::size_t kMaxSearchPoints = 10'000'000;

// What a search was asked, enough to plan it again: a JSON output names it,
// and --merge plans the search of the shards from there.
struct SearchRequest {
  std::vector<Setting> settings;  // the design file's, the texts its core types, then --set
  ui::PartChoice parts;           // the design's parts, unless an axis varies one
  ui::AnalysisSettings analysis;  // the physical analysis's settings: the design file's, then --set's
  // Each option that adds an axis ("--vary", "--vary-list" or "--cores",
  // and its value), in order.
  std::vector<std::pair<std::string, std::string>> axes;
  std::string objective;  // a key, or -KEY to maximise; empty for the default
  std::size_t top = kDefaultTop;
  bool explain = false;
};

// The request planned: the space and the search of it.
struct PlannedSearch {
  SearchRequest request;
  search::SearchJob job;
  std::uint64_t candidates = 0;
};

// Checks the request and plans its space, the axes in the order given, at
// most `maxPoints` candidates; throws UsageError with the reason.
PlannedSearch PlanSearch(const SearchRequest& request, std::size_t maxPoints);

// A candidate the output names, walked again.
struct ReportEntry {
  search::Candidate candidate = 0;
  std::size_t rank = 0;  // 1 for the best; 0 outside the ranking
  bool pareto = false;   // on the front
  std::optional<double> objective;
  std::string reason;  // why a near miss was rejected
  Design design;
  std::optional<flyback::analysis::Analysis> analysis;  // of a design that reached page 4
  std::vector<std::string> labels;                      // each axis's value
};

struct SearchReport {
  const PlannedSearch* plan = nullptr;
  search::Findings findings;
  std::uint64_t unranked = 0;
  Shard shard;  // the block of the walk these findings cover
  std::vector<ReportEntry> ranking;
  std::vector<ReportEntry> front;  // by core volume
  std::vector<ReportEntry> near;
};

// The findings of `plan`'s block `shard` with their candidates walked again
// (the plain walk, which gives the search's figures to the character) and
// analysed.
SearchReport ReportOf(const PlannedSearch& plan, const search::Findings& findings, std::uint64_t unranked,
                      const Shard& shard);

void WriteSearchText(std::ostream& out, const SearchReport& report);
void WriteSearchCsv(std::ostream& out, const SearchReport& report);
void WriteSearchJson(std::ostream& out, const SearchReport& report);

// A figure of an entry, from its design and its analysis.
std::optional<double> ValueOf(const search::Figure& figure, const ReportEntry& entry);
bool Feasible(const ReportEntry& entry);

// The reasons that rejected the most candidates, one line each, at most
// `lines` of them.
std::vector<std::string> ReasonLines(const search::Findings& findings, std::size_t lines);

// A JSON output read back: the request, its canonical JSON (shards of one
// search have the same), the shard and the findings.
struct SearchFile {
  SearchRequest request;
  std::string requestJson;
  Shard shard;
  std::uint64_t candidates = 0;  // in the whole space
  search::Findings findings;
  std::uint64_t unranked = 0;
};
// Throws FileRefused naming `name` and what is wrong.
SearchFile ReadSearchJson(std::string_view bytes, const std::string& name);

// The number with thousands separated by commas: "10,000,000".
std::string Grouped(std::uint64_t n);

}  // namespace corvane::cli
