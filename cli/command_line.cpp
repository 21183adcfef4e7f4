// The command line of corvane-cli: its three commands, their options, the
// files they write and the exit codes.

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include "cli/formats.h"
#include "cli/plot.h"
#include "cli/report_command.h"
#include "cli/sweep.h"
#include "cli/text_support.h"
#include "core/numeric_text.h"

namespace corvane::cli {

const char* Usage() {
  return "usage: corvane-cli design [--set KEY=TEXT]... [--format text|json]\n"
         "       corvane-cli sweep KEY FROM TO STEP [--set KEY=TEXT]... [--out FILE.csv] [--plot FILE.svg]\n"
         "                         [--jobs N] [--shard K/N] [--max-points N]\n"
         "       corvane-cli sweep --vary KEY=FROM:TO:STEP... [options as above]\n"
         "       corvane-cli report [--set KEY=TEXT]... --out FILE.html|FILE.pdf\n"
         "       corvane-cli keys [--format text|json]\n"
         "       corvane-cli -h|--help, corvane-cli COMMAND -h|--help\n"
         "       corvane-cli -V|--version\n"
         "\n"
         "design  walks the four pages of the flyback wizard once, pasting each TEXT\n"
         "        into the box of its KEY, and shows every box and every message.\n"
         "sweep   runs one design for each value FROM + i*STEP up to TO on all cores\n"
         "        and writes the rows as CSV (to FILE.csv, else to standard output)\n"
         "        and page 4's loss budget as an SVG plot.\n"
         "report  walks the pages as design does and writes the transformer's build\n"
         "        sheet (every box, winding instructions, cross-section, losses) as\n"
         "        a self-contained HTML file or an A4 PDF, by FILE's extension.\n"
         "keys    lists every key with its page, box, label, unit and default text.\n"
         "\n"
         "Short options: -s for --set, -f for --format, -o for --out. A value\n"
         "may follow its option or stand after \"=\" (--format=json); \"--\" ends\n"
         "the options.\n"
         "\n"
         "Exit status: 0 when every walk reached page 4 with all its calculations\n"
         "complete, 1 when a Next gate refused or a calculation could not complete,\n"
         "2 for a usage error.\n";
}

namespace {

enum class Format { Text, Json };

// What a command line gives a command, read by CLI11 and then checked.
struct Options {
  std::vector<std::string> positional;
  std::vector<Setting> settings;
  std::optional<Format> format;
  std::optional<std::string> out;
  std::optional<std::string> plot;

  // sweep's own.
  std::vector<std::string> varies;
  std::optional<unsigned> jobs;
  std::optional<Shard> shard;
  std::optional<std::size_t> maxPoints;

  // The texts as CLI11 collects them, each option as often as it is given.
  struct Raw {
    std::vector<std::string> positional, settings, formats, outs, plots, varies, jobs, shards, maxPoints;
  } raw;
};

Setting ParseSetting(const std::string& text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) {
    throw UsageError("malformed --set '" + Visible(text) + "': expected KEY=TEXT");
  }
  const std::string name = text.substr(0, eq);
  const Key* key = FindKey(name);
  if (!key) throw UsageError("unknown key '" + Visible(name) + "' (corvane-cli keys lists them)");
  return {key, text.substr(eq + 1)};
}

// One value per occurrence; `--name VALUE`, `--name=VALUE`, `-n VALUE` and
// `-nVALUE` all give it.
CLI::Option* AddValues(CLI::App& app, const std::string& names, std::vector<std::string>& into,
                       const std::string& value, const std::string& help) {
  return app.add_option(names, into, help)
      ->type_name(value)
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->trigger_on_parse(false);
}

void AddSet(CLI::App& app, Options& o) {
  AddValues(app, "-s,--set", o.raw.settings, "KEY=TEXT",
            "types TEXT into the box of KEY (corvane-cli keys lists them); a later one of the same key "
            "replaces an earlier one");
}
void AddFormat(CLI::App& app, Options& o) {
  AddValues(app, "-f,--format", o.raw.formats, "text|json", "the form of the output; text by default");
}
void AddOut(CLI::App& app, Options& o, const std::string& value, const std::string& help) {
  AddValues(app, "-o,--out", o.raw.outs, value, help);
}
void AddPlot(CLI::App& app, Options& o) {
  AddValues(app, "--plot", o.raw.plots, "FILE.svg", "writes page 4's loss budget against KEY as an SVG plot");
}
void AddSweepOptions(CLI::App& app, Options& o) {
  AddValues(app, "--vary", o.raw.varies, "KEY=FROM:TO:STEP",
            "varies KEY over a range; several give their grid, the last varying fastest (up to 6 keys)");
  AddValues(app, "--jobs", o.raw.jobs, "N", "runs on N threads; by default on every CPU the process may use");
  AddValues(app, "--shard", o.raw.shards, "K/N",
            "runs only the K-th of N equal blocks of the points; only shard 1 writes the CSV header");
  AddValues(app, "--max-points", o.raw.maxPoints, "N", "refuses more than N points (1,000,000 by default)");
}
void AddPositional(CLI::App& app, Options& o, const std::string& name, const std::string& help) {
  auto* p = app.add_option(name, o.raw.positional, help)->type_name("");
  if (help.empty()) p->group("");
}

std::optional<std::string> Once(const std::vector<std::string>& values, const char* name) {
  if (values.size() > 1) throw UsageError(std::string(name) + " is given twice");
  if (values.empty()) return std::nullopt;
  return values.front();
}

// The checks of what every command may be given; run after parsing.
void Check(Options& o) {
  o.positional = o.raw.positional;
  for (const std::string& s : o.raw.settings) o.settings.push_back(ParseSetting(s));
  if (const auto f = Once(o.raw.formats, "--format")) {
    if (*f == "text") {
      o.format = Format::Text;
    } else if (*f == "json") {
      o.format = Format::Json;
    } else {
      throw UsageError("unknown format '" + Visible(*f) + "': expected text or json");
    }
  }
  o.out = Once(o.raw.outs, "--out");
  o.plot = Once(o.raw.plots, "--plot");
  o.varies = o.raw.varies;
  if (const auto j = Once(o.raw.jobs, "--jobs")) o.jobs = ParseJobs(*j);
  if (const auto k = Once(o.raw.shards, "--shard")) o.shard = ParseShard(*k);
  if (const auto m = Once(o.raw.maxPoints, "--max-points")) o.maxPoints = ParseMaxPoints(*m);
}

std::unique_ptr<std::ofstream> OpenForWriting(const std::string& path) {
  auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
  if (!file->is_open()) throw UsageError("cannot write '" + Visible(path) + "'");
  return file;
}

void Finish(std::ofstream& file, const std::string& path) {
  file.close();
  if (file.fail()) throw UsageError("cannot write '" + Visible(path) + "'");
}

int DesignCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.positional.empty()) throw UsageError("unexpected argument '" + Visible(o.positional.front()) + "'");
  const cli::Design d = RunDesign(o.settings);
  if (o.format == Format::Json) {
    WriteJson(out, d);
  } else {
    WriteReport(out, d);
  }
  out.flush();
  for (const std::string& p : d.problems) err << "corvane-cli: " << Visible(p) << '\n';
  return d.complete() ? 0 : 1;
}

int KeysCommand(const Options& o, std::ostream& out) {
  if (!o.positional.empty()) throw UsageError("unexpected argument '" + Visible(o.positional.front()) + "'");
  if (o.format == Format::Json) {
    WriteKeysJson(out);
  } else {
    WriteKeys(out);
  }
  return 0;
}

int SweepCommand(const Options& o, std::ostream& out, std::ostream& err) {
  const std::size_t maxPoints = o.maxPoints.value_or(kMaxSweepPoints);
  GridPlan grid;
  if (!o.varies.empty()) {
    if (!o.positional.empty()) {
      throw UsageError("unexpected argument '" + Visible(o.positional.front()) + "' beside --vary");
    }
    grid = PlanGrid(o.varies, maxPoints);
    for (const Setting& s : o.settings) {
      for (const SweepPlan& r : grid.ranges) {
        if (s.key == r.key)
          throw UsageError("--set " + std::string(s.key->key) + " is also given with --vary");
      }
    }
  } else {
    if (o.positional.size() < 4) throw UsageError("sweep needs KEY FROM TO STEP");
    if (o.positional.size() > 4) throw UsageError("unexpected argument '" + Visible(o.positional[4]) + "'");
    grid = GridOf(PlanSweep(o.positional[0], o.positional[1], o.positional[2], o.positional[3], maxPoints));
    for (const Setting& s : o.settings) {
      if (s.key == grid.ranges[0].key) {
        throw UsageError("--set " + std::string(s.key->key) + " is the swept key");
      }
    }
  }
  if (o.plot && grid.ranges.size() > 1) throw UsageError("--plot draws a sweep of one key, not a grid");
  if (o.out && o.plot && *o.out == *o.plot) throw UsageError("--out and --plot name the same file");
  const Shard shard = o.shard.value_or(Shard{});
  const std::size_t begin = shard.begin(grid.count), end = shard.end(grid.count);

  // Both files are opened before the first point runs: a file that cannot
  // be written is a usage error, not the end of a long sweep.
  std::unique_ptr<std::ofstream> csvFile = o.out ? OpenForWriting(*o.out) : nullptr;
  std::unique_ptr<std::ofstream> svgFile = o.plot ? OpenForWriting(*o.plot) : nullptr;
  std::ostream& csv = csvFile ? *csvFile : out;

  std::optional<LossPlot> plot;
  if (svgFile) plot.emplace(*grid.ranges[0].key);
  // The varied keys before the last one have a column of their own in front.
  const std::size_t leading = grid.ranges.size() - 1;
  if (shard.first()) {
    for (std::size_t k = 0; k < leading; ++k) csv << CsvField(grid.ranges[k].key->key) << ',';
    WriteCsvHeader(csv, *grid.ranges.back().key);
  }
  std::size_t incomplete = 0;
  constexpr std::size_t kReported = 20;
  // Rows go out in blocks, so that a long sweep makes few large writes.
  std::string block;
  constexpr std::size_t kBlock = 1 << 20;
  RunGridRows(
      grid, begin, end, o.settings, o.jobs.value_or(AllThreads()), plot.has_value(),
      [&](std::ostream& row, const std::vector<std::string>& values, const cli::Design& d) {
        for (std::size_t k = 0; k < leading; ++k) row << CsvField(values[k]) << ',';
        WriteCsvRow(row, values.back(), d);
      },
      [&](std::size_t i, const PointRow& p) {
        block += p.row;
        if (block.size() >= kBlock) {
          csv.write(block.data(), static_cast<std::streamsize>(block.size()));
          block.clear();
        }
        if (plot) plot->add(grid.ranges[0].value(i), p.design);
        if (p.complete) return;
        if (++incomplete <= kReported) {
          std::string point;
          for (std::size_t k = 0; k < p.values.size(); ++k) {
            point += (k ? " " : "") + std::string(grid.ranges[k].key->key) + '=' + p.values[k];
          }
          for (const std::string& problem : p.problems) {
            err << "corvane-cli: " << point << ": " << Visible(problem) << '\n';
          }
        }
      });
  csv.write(block.data(), static_cast<std::streamsize>(block.size()));
  if (incomplete > kReported) {
    err << "corvane-cli: " << incomplete - kReported << " more incomplete points not shown\n";
  }
  if (incomplete > 0) {
    err << "corvane-cli: " << incomplete << " of " << end - begin << " points incomplete\n";
  }
  if (plot) plot->write(*svgFile);
  if (csvFile) Finish(*csvFile, *o.out);
  if (svgFile) Finish(*svgFile, *o.plot);
  out.flush();
  return incomplete == 0 ? 0 : 1;
}

int ReportOf(const Options& o, std::ostream& out, std::ostream& err) {
  return ReportCommand(o.settings, o.out, o.positional, out, err);
}

// One row per command: its options (declare) and what it does (run). An
// option a command takes is added in its declare function and nowhere else.
struct Command {
  const char* name;
  const char* about;
  const char* examples;
  void (*declare)(CLI::App&, Options&);
  int (*run)(const Options&, std::ostream& out, std::ostream& err);
};

const Command kCommands[] = {
    {"design",
     "Walks the four pages of the flyback wizard once, pasting each TEXT into the box of its KEY, and "
     "shows every box and every message.",
     "  corvane-cli design\n"
     "  corvane-cli design --format json --set vo_rated=24 --set po_rated=48\n",
     [](CLI::App& app, Options& o) {
       AddSet(app, o);
       AddFormat(app, o);
       AddPositional(app, o, "args", "");
     },
     DesignCommand},
    {"sweep",
     "Runs one design for each value FROM + i*STEP up to TO on all cores and writes the rows as CSV (to "
     "FILE.csv, else to standard output) and page 4's loss budget as an SVG plot.",
     "  corvane-cli sweep vac 88 265 1 --out losses.csv --plot losses.svg\n"
     "  corvane-cli sweep n 2 8 0.5 -s vac=110\n"
     "  corvane-cli sweep --vary vac=88:264:8 --vary n=2:8:0.5 --jobs 4 --out grid.csv\n"
     "  corvane-cli sweep vac 88 264 0.001 --shard 2/8 --out part2.csv\n",
     [](CLI::App& app, Options& o) {
       AddPositional(app, o, "KEY FROM TO STEP", "the swept key and its range, TO included when on the grid");
       AddSet(app, o);
       AddOut(app, o, "FILE.csv", "writes the CSV to FILE.csv instead of standard output");
       AddPlot(app, o);
       AddSweepOptions(app, o);
     },
     [](const Options& o, std::ostream& out, std::ostream& err) { return SweepCommand(o, out, err); }},
    {"report",
     "Walks the pages as design does and writes the transformer's build sheet (every box, winding "
     "instructions, cross-section, losses) as a self-contained HTML file or an A4 PDF, by FILE's extension.",
     "  corvane-cli report --out sheet.pdf\n"
     "  corvane-cli report -s bobbin=EE19 -o sheet.html\n",
     [](CLI::App& app, Options& o) {
       AddSet(app, o);
       AddOut(app, o, "FILE.html|FILE.pdf", "the build sheet's file; its extension chooses the format");
       AddPositional(app, o, "args", "");
     },
     ReportOf},
    {"keys", "Lists every key with its page, box, label, unit and default text.",
     "  corvane-cli keys\n"
     "  corvane-cli keys --format json\n",
     [](CLI::App& app, Options& o) {
       AddFormat(app, o);
       AddPositional(app, o, "args", "");
     },
     [](const Options& o, std::ostream& out, std::ostream&) { return KeysCommand(o, out); }},
};

const Command* FindCommand(const std::string& name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

std::unique_ptr<CLI::App> MakeApp(const Command& c, Options& o) {
  auto app = std::make_unique<CLI::App>(c.about, std::string("corvane-cli ") + c.name);
  app->allow_extras();
  app->footer(std::string("Examples:\n") + c.examples);
  c.declare(*app, o);
  return app;
}

// The option's name in an argument: "--set" of "--set=vac=88", "-s" of
// "-svac=88"; empty when the argument is no option ("-", "-5", "vac").
std::string OptionName(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '-' || ToDouble(arg)) return "";
  if (arg[1] == '-') return arg.substr(0, arg.find('='));
  return arg.substr(0, 2);
}

// Why an argument the command's options did not take is a usage error.
UsageError Unexpected(const Command& command, const std::string& arg) {
  const std::string name = OptionName(arg);
  if (name.empty()) return UsageError("unexpected argument '" + Visible(arg) + "'");
  for (const Command& other : kCommands) {
    Options scratch;
    if (MakeApp(other, scratch)->get_option_no_throw(name)) {
      return UsageError(std::string(command.name) + " takes no " + Visible(name) + " option");
    }
  }
  return UsageError("unknown option '" + Visible(arg) + "'");
}

// CLI11's reason for a parse error, in the program's own words where it has them.
UsageError Reason(const CLI::ParseError& e) {
  const std::string what = e.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    const std::size_t colon = what.find(':');
    if (colon != std::string::npos && what[0] == '-')
      return UsageError(what.substr(0, colon) + " needs a value");
  }
  return UsageError(Visible(what));
}

}  // namespace

const char* Version() { return "corvane-cli " CORVANE_VERSION; }

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.empty()) throw UsageError("no command given");
    const std::string& name = args[0];
    if (name == "--help" || name == "-h" || name == "help") {
      out << Usage();
      return 0;
    }
    if (name == "--version" || name == "-V") {
      out << Version() << '\n';
      return 0;
    }
    const Command* command = FindCommand(name);
    if (!command) throw UsageError("unknown command '" + Visible(name) + "'");
    Options o;
    const auto app = MakeApp(*command, o);
    // CLI11 takes the arguments last first.
    std::vector<std::string> rest(args.rbegin(), args.rend() - 1);
    try {
      app->parse(rest);
    } catch (const CLI::CallForHelp&) {
      out << app->help();
      return 0;
    } catch (const CLI::ParseError& e) {
      throw Reason(e);
    }
    // What no option took; "--" itself only ends the options.
    for (const std::string& extra : app->remaining()) {
      if (extra != "--") throw Unexpected(*command, extra);
    }
    Check(o);
    return command->run(o, out, err);
  } catch (const UsageError& e) {
    err << "corvane-cli: " << e.what() << '\n' << Usage();
    return 2;
  } catch (const std::exception& e) {
    err << "corvane-cli: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace corvane::cli
