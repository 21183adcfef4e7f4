// What a command line gives a command of corvane-cli, as the commands share it.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/formats.h"
#include "cli/keys.h"
#include "cli/sweep_plan.h"

namespace corvane::cli {

enum class Format { Text, Json, Mas, Csv };

// The words --format takes, by command.
struct FormatWord {
  const char* word;
  Format format;
};
inline constexpr FormatWord kReportFormats[] = {{"text", Format::Text}, {"json", Format::Json}};
inline constexpr FormatWord kExportFormats[] = {{"mas", Format::Mas}};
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
  std::vector<Setting> settings;  // the design file's first, then the --set ones
  std::size_t fileSettings = 0;   // how many come from the design file
  std::optional<Format> format;
  std::span<const FormatWord> formatWords = kReportFormats;  // what --format takes
  std::optional<std::string> out;
  std::optional<std::string> plot;
  Columns columns = Columns::Keys;
  bool strict = false;
  std::optional<std::string> design;    // the design file the inputs come from
  std::string designName, designNotes;  // the file's, then --name and --notes
  std::optional<std::string> save;

  // The texts as CLI11 collects them, each option as often as it is given.
  struct Raw {
    std::vector<std::string> positional, settings, formats, outs, plots, columns, designs, saves, names,
        notes, varies, jobs, shards, maxPoints, objectives, tops, saveTops;
  } raw;

  // sweep's own.
  std::vector<std::string> varies;
  std::optional<unsigned> jobs;
  std::optional<Shard> shard;
  std::optional<std::size_t> maxPoints;

  // optimize's own.
  std::optional<std::string> objective;
  std::optional<std::size_t> top;
  std::optional<std::string> saveTop;  // a folder
  bool explain = false;
  bool merge = false;
};

// Under --strict, the messages a window would have shown make the run fail.
bool StrictFails(const Options& o, const std::vector<std::string>& messages, std::ostream& err,
                 const std::string& where = "");

}  // namespace corvane::cli
