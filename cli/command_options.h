// What a command line gives a command of corvane-cli, as the commands share it.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cli/formats.h"
#include "cli/keys.h"
#include "cli/sweep_plan.h"
#include "flyback/analysis.h"
#include "flyback/vendor_inputs.h"
#include "wizard/parts.h"

namespace corvane::cli {

enum class Format { Text, Json, Mas, Csv };

// The words --format takes, by command.
struct FormatWord {
  const char* word;
  Format format;
};
inline constexpr FormatWord kReportFormats[] = {{"text", Format::Text}, {"json", Format::Json}};
inline constexpr FormatWord kExportFormats[] = {{"mas", Format::Mas}};
inline constexpr FormatWord kListingFormats[] = {
    {"text", Format::Text}, {"json", Format::Json}, {"csv", Format::Csv}};
inline constexpr FormatWord kSearchFormats[] = {
    {"text", Format::Text}, {"csv", Format::Csv}, {"json", Format::Json}};

// What a command line gives a command, read by CLI11 and then checked.
//
// To add an option: its field here (the text CLI11 collects in Raw, the
// checked value above it), the Add… call in its command's row of kCommands,
// its check in Check() or in the command, its words in Usage() and its entry
// in docs/man/corvane-cli.1.scd (the packaging_manuals test holds the manual
// to the usage).
struct Options {
  std::vector<std::string> positional;
  // The design file's texts first (after the texts its parts type), then
  // the texts a core of the command line types, then the --set ones.
  std::vector<Setting> settings;
  std::size_t fileSettings = 0;  // how many are not --set ones (the file's and the parts')
  ui::PartChoice parts;          // the file's, replaced by --core, --material or --set core=...
  bool coreGiven = false, materialGiven = false;  // on the command line
  // The physical analysis's settings: the design file's, then --set's.
  ui::AnalysisSettings analysisSettings;
  bool analysis = false;  // --analysis: its figures join the output, --strict counts its failed checks
  std::optional<Format> format;
  std::span<const FormatWord> formatWords = kReportFormats;  // what --format takes
  std::optional<std::string> out;
  std::optional<std::string> plot;
  Columns columns = Columns::Keys;
  bool strict = false;
  std::optional<std::string> design;    // the design file the inputs come from
  std::string designName, designNotes;  // the file's, then --name and --notes
  std::optional<std::string> save;
  // The transformer construction sheet's inputs: the design file's, then the
  // --set ones. Only the commands that write a sheet or a design file take
  // them (`takesVendor`); `vendorGiven` when a --set gave one.
  flyback::vendor::Texts vendor;
  bool takesVendor = false;
  // Those a command takes of them, when not all (export: the ones its
  // document holds).
  std::vector<flyback::vendor::Input> vendorTaken;
  bool vendorGiven = false;

  // The texts as CLI11 collects them, each option as often as it is given.
  struct Raw {
    std::vector<std::string> positional, settings, formats, outs, plots, columns, designs, saves, names,
        notes, varies, jobs, shards, maxPoints, cores, materials, objectives, tops, saveTops;
    // cores' and materials' filters.
    std::vector<std::string> families, minAe, maxAe, minVe, maxVe, makers, minBsat;
  } raw;
  bool all = false;  // cores --all

  // sweep's own: --vary and --vary-list, in the order given.
  std::vector<std::string> varies;
  std::vector<bool> variesAreLists;
  std::optional<unsigned> jobs;
  std::optional<Shard> shard;
  std::optional<std::size_t> maxPoints;

  // optimize's own: --vary, --vary-list and --cores in the order given,
  // each with its value.
  std::vector<std::pair<std::string, std::string>> searchAxes;
  std::optional<std::string> objective;
  std::optional<std::size_t> top;
  std::optional<std::string> saveTop;  // a folder
  bool explain = false;
  bool merge = false;
};

// Under --strict with --analysis, a failed physical check makes the run
// fail: "--strict: 3 physical checks failed: …" on `err`.
bool StrictChecksFail(const flyback::analysis::Analysis& a, std::ostream& err, const std::string& where = "");

// Under --strict, the messages a window would have shown make the run fail.
bool StrictFails(const Options& o, const std::vector<std::string>& messages, std::ostream& err,
                 const std::string& where = "");

}  // namespace corvane::cli
