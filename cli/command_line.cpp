// The command line of corvane-cli: its commands, their options, the
// files they write and the exit codes.

#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <tuple>

#include "cli/command_line.h"

#include "cli/command_options.h"
#include "cli/export_command.h"
#include "cli/optimize_command.h"
#include "cli/sweep_command.h"

#include <CLI/CLI.hpp>
#include "cli/formats.h"
#include "cli/plot.h"
#include "cli/report_command.h"
#include "cli/standard_output.h"
#include "cli/sweep.h"
#include "cli/text_support.h"
#include "core/atomic_file.h"
#include "core/numeric_text.h"
#include "core/utf8.h"
#include "designfile/design_io.h"
#include "wizard/stale_figures.h"

namespace corvane::cli {

const char* Usage() {
  return "usage: corvane-cli design [--set KEY=TEXT]... [--format text|json] [--strict]\n"
         "                          [--design FILE.corvane] [--save FILE.corvane]\n"
         "                          [--name TEXT] [--notes TEXT]\n"
         "       corvane-cli sweep KEY FROM TO STEP [--set KEY=TEXT]... [--out FILE.csv] [--plot FILE.svg]\n"
         "                         [--columns keys|exact] [--strict] [--design FILE.corvane]\n"
         "                         [--jobs N] [--shard K/N] [--max-points N]\n"
         "       corvane-cli sweep --vary KEY=FROM:TO:STEP... [options as above]\n"
         "       corvane-cli optimize [--vary KEY=FROM:TO:STEP]... [--set KEY=TEXT]... [--design "
         "FILE.corvane]\n"
         "                            [--objective [-]KEY] [--top K] [--format text|csv|json] [--out FILE]\n"
         "                            [--plot FILE.svg] [--save-top DIR] [--explain] [--jobs N] [--shard "
         "K/N]\n"
         "                            [--max-points N]\n"
         "       corvane-cli optimize --merge FILE.json... [--format text|csv|json] [--out FILE] [--plot "
         "FILE.svg]\n"
         "                            [--save-top DIR]\n"
         "       corvane-cli report [--set KEY=TEXT]... --out FILE.html|FILE.pdf [--strict]\n"
         "                          [--design FILE.corvane] [--name TEXT] [--notes TEXT]\n"
         "       corvane-cli export [--set KEY=TEXT]... [--format mas] --out FILE.mas.json [--strict]\n"
         "                          [--design FILE.corvane]\n"
         "       corvane-cli keys [--format text|json]\n"
         "       corvane-cli -h|--help, corvane-cli COMMAND -h|--help\n"
         "       corvane-cli -V|--version\n"
         "\n"
         "design  walks the four pages of the flyback wizard once, pasting each TEXT\n"
         "        into the box of its KEY, and shows every box and every message.\n"
         "sweep   runs one design for each value FROM + i*STEP up to TO on all cores\n"
         "        and writes the rows as CSV (to FILE.csv, else to standard output),\n"
         "        one line per point and one column per key, and page 4's loss\n"
         "        budget as an SVG plot. A FILE of - is standard output.\n"
         "optimize  walks every candidate of a space of --vary grids as a design and\n"
         "        ranks the feasible ones (every gate passed, no message shown) by\n"
         "        --objective, with the Pareto front of total_loss against core_volume;\n"
         "        --shard K/N searches a block, --merge combines the blocks' JSON.\n"
         "report  walks the pages as design does and writes the transformer's build\n"
         "        sheet (every box, winding instructions, cross-section, losses) as\n"
         "        a self-contained HTML file or an A4 PDF, by FILE's extension.\n"
         "export  walks the pages as design does and writes the design as a MAS\n"
         "        document (JSON) that other magnetics tools read: page 4's operating\n"
         "        point, the core, the coil and the losses. A FILE of - is standard\n"
         "        output.\n"
         "keys    lists every key, inputs and results, with its page, box, label,\n"
         "        unit, default text and role.\n"
         "\n"
         "--design takes every input from a design file, then --set applies on top;\n"
         "--save writes the design file of the walk. --name and --notes give the\n"
         "design's name and notes, for the file and the sheet (a file's own otherwise).\n"
         "\n"
         "Short options: -s for --set, -f for --format, -o for --out. A value\n"
         "may follow its option or stand after \"=\" (--format=json); \"--\" ends\n"
         "the options.\n"
         "\n"
         "Exit status: 0 when every walk reached page 4 with all its calculations\n"
         "complete, 1 when a Next gate refused or a calculation could not complete\n"
         "(and when export refuses the design), 2 for a usage error; --strict makes\n"
         "a message a window would have shown exit 1. Files are replaced whole or\n"
         "not at all.\n";
}

namespace {

Setting ParseSetting(const std::string& text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) {
    throw UsageError("malformed --set " + Shown(text) + ": expected KEY=TEXT");
  }
  const std::string name = text.substr(0, eq);
  const Key* key = FindKey(name);
  if (!key) throw UsageError(NotAnInput(name));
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
void AddExportFormat(CLI::App& app, Options& o) {
  o.formatWords = kExportFormats;
  AddValues(app, "-f,--format", o.raw.formats, "mas", "the document's format; mas, the only one, by default");
}
void AddOut(CLI::App& app, Options& o, const std::string& value, const std::string& help) {
  AddValues(app, "-o,--out", o.raw.outs, value, help);
}
void AddPlot(CLI::App& app, Options& o) {
  AddValues(app, "--plot", o.raw.plots, "FILE.svg",
            "writes page 4's loss budget against KEY as an SVG plot (- for standard output)");
}
void AddColumns(CLI::App& app, Options& o) {
  AddValues(app, "--columns", o.raw.columns, "keys|exact",
            "keys (the default): one column per key, one line per point; exact: the boxes' control names "
            "and exact texts");
}
void AddStrict(CLI::App& app, Options& o) {
  app.add_flag("--strict", o.strict, "exit 1 when a window would have shown a message");
}
void AddDesign(CLI::App& app, Options& o) {
  AddValues(app, "--design", o.raw.designs, "FILE.corvane",
            "takes every input from the design file; --set applies on top");
}
void AddSave(CLI::App& app, Options& o) {
  AddValues(app, "--save", o.raw.saves, "FILE.corvane", "writes the design file of the walk");
}
void AddProperties(CLI::App& app, Options& o) {
  AddValues(app, "--name", o.raw.names, "TEXT", "the design's name, in place of the design file's");
  AddValues(app, "--notes", o.raw.notes, "TEXT", "the design's notes, in place of the design file's");
}
void AddSweepOptions(CLI::App& app, Options& o) {
  AddValues(app, "--vary", o.raw.varies, "KEY=FROM:TO:STEP",
            "varies KEY over a range; several give their grid, the last varying fastest (up to 6 keys)");
  AddValues(app, "--jobs", o.raw.jobs, "N", "runs on N threads; by default on every CPU the process may use");
  AddValues(app, "--shard", o.raw.shards, "K/N",
            "runs only the K-th of N equal blocks of the points; only shard 1 writes the CSV header");
  AddValues(app, "--max-points", o.raw.maxPoints, "N", "refuses more than N points (1,000,000 by default)");
}
void AddSearchOptions(CLI::App& app, Options& o) {
  o.formatWords = kSearchFormats;
  AddValues(
      app, "-f,--format", o.raw.formats, "text|csv|json",
      "text (the default): the ranking as a table; csv: the sweep's key columns, ranked; json: every key "
      "and the findings, what --merge reads");
  AddOut(app, o, "FILE", "writes the ranking to FILE (- for standard output, the default)");
  AddValues(
      app, "--plot", o.raw.plots, "FILE.svg",
      "draws the Pareto front of total_loss against core_volume with the ranked designs (- for standard "
      "output)");
  AddValues(
      app, "--vary", o.raw.varies, "KEY=FROM:TO:STEP",
      "an axis of the space; several give their grid, the last varying fastest, as sweep numbers its rows");
  AddValues(
      app, "--objective", o.raw.objectives, "[-]KEY",
      "the figure that ranks the feasible candidates, the lowest first (-KEY: the highest); total_loss by "
      "default");
  AddValues(app, "--top", o.raw.tops, "K", "keeps the K best candidates (20 by default)");
  AddValues(app, "--save-top", o.raw.saveTops, "DIR", "writes each ranked design as DIR/rank-NN.corvane");
  app.add_flag("--explain", o.explain, "lists every reason of the rejections and the near misses");
  app.add_flag("--merge", o.merge,
               "combines the JSON outputs of shards, given as arguments, into one result");
  AddValues(app, "--jobs", o.raw.jobs, "N", "runs on N threads; by default on every CPU the process may use");
  AddValues(app, "--shard", o.raw.shards, "K/N",
            "searches only the K-th of N equal blocks of the candidates");
  AddValues(app, "--max-points", o.raw.maxPoints, "N",
            "refuses a space of more than N candidates (10,000,000 by default)");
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

// The value one of two words names: "unknown format 'xml': expected text or json".
template <class T>
T Choice(const std::string& word, const char* what, const std::pair<const char*, T> (&choices)[2]) {
  for (const auto& [name, value] : choices) {
    if (word == name) return value;
  }
  throw UsageError(std::string("unknown ") + what + " " + Shown(word) + ": expected " + choices[0].first +
                   " or " + choices[1].first);
}

// The format a word of the command's names: "unknown format 'xml': expected mas".
Format FormatOf(const std::string& word, std::span<const FormatWord> words) {
  std::string expected;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (word == words[i].word) return words[i].format;
    expected += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i].word);
  }
  throw UsageError("unknown format " + Shown(word) + ": expected " + expected);
}

// The checks of what every command may be given; run after parsing.
void Check(Options& o) {
  o.positional = o.raw.positional;
  for (const std::string& s : o.raw.settings) o.settings.push_back(ParseSetting(s));
  if (const auto f = Once(o.raw.formats, "--format")) {
    o.format = FormatOf(*f, o.formatWords);
  }
  if (const auto c = Once(o.raw.columns, "--columns")) {
    o.columns = Choice<Columns>(*c, "columns", {{"keys", Columns::Keys}, {"exact", Columns::Exact}});
  }
  o.out = Once(o.raw.outs, "--out");
  o.plot = Once(o.raw.plots, "--plot");
  o.varies = o.raw.varies;
  if (const auto j = Once(o.raw.jobs, "--jobs")) o.jobs = ParseJobs(*j);
  if (const auto k = Once(o.raw.shards, "--shard")) o.shard = ParseShard(*k);
  if (const auto m = Once(o.raw.maxPoints, "--max-points")) o.maxPoints = ParseMaxPoints(*m);
  o.objective = Once(o.raw.objectives, "--objective");
  if (const auto t = Once(o.raw.tops, "--top")) o.top = ParseTop(*t);
  o.saveTop = Once(o.raw.saveTops, "--save-top");
  o.save = Once(o.raw.saves, "--save");
  // Standard output carries the walk's own output.
  if (o.save == "-") throw UsageError("--save needs a file name, not - (standard output)");
  if (o.save && NamesStandardOutput(*o.save)) {
    throw UsageError("--save needs a file name, not standard output (" + Shown(*o.save) + ")");
  }
  if (o.save) {
    if (const FileResult writable = CheckWritable(*o.save); !writable) throw FileRefused(writable.reason());
  }
  o.design = Once(o.raw.designs, "--design");
  if (o.design) {
    ui::DesignFileReading reading = ui::OpenDesignFile(*o.design, ui::DesignInputs());
    if (!reading.ok()) throw FileRefused(reading.reason);
    std::vector<Setting> settings = ui::SettingsOf(reading.design);
    o.fileSettings = settings.size();
    settings.insert(settings.end(), o.settings.begin(), o.settings.end());
    o.settings = std::move(settings);
    o.designName = std::move(reading.design.name);
    o.designNotes = std::move(reading.design.notes);
  }
  for (const auto& [raw, name, into] : {std::tuple{&o.raw.names, "--name", &o.designName},
                                        std::tuple{&o.raw.notes, "--notes", &o.designNotes}}) {
    const auto given = Once(*raw, name);
    if (!given) continue;
    if (FirstInvalidUtf8(*given) != std::string::npos) {
      throw UsageError(std::string(name) + " " + Shown(*given) + " is not UTF-8 text");
    }
    *into = *given;
  }
}

int DesignCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.positional.empty()) throw UsageError("unexpected argument " + Shown(o.positional.front()));
  if (!o.save && !(o.raw.names.empty() && o.raw.notes.empty())) {
    throw UsageError("--name and --notes go into the design file: give --save FILE.corvane too");
  }
  cli::Design d = RunDesign(o.settings);
  // Under --strict, page 3's turns that are not page 2's are a problem too.
  if (o.strict) {
    for (std::string& t : ui::TurnsNotPageTwos(d)) d.problems.push_back(std::move(t));
  }
  if (o.format == Format::Json) {
    WriteJson(out, d);
  } else {
    WriteReport(out, d);
  }
  out.flush();
  for (const std::string& p : d.problems) err << "corvane-cli: " << Visible(p) << '\n';
  if (o.save) {
    const FileResult saved =
        ui::SaveDesignFile(*o.save, ui::DesignFileOf(d, o.settings, o.designName, o.designNotes));
    if (!saved) throw FileRefused(saved.reason());
  }
  const bool strictFails = StrictFails(o, d.messages, err);
  return d.complete() && !strictFails ? 0 : 1;
}

int KeysCommand(const Options& o, std::ostream& out) {
  if (!o.positional.empty()) throw UsageError("unexpected argument " + Shown(o.positional.front()));
  if (o.format == Format::Json) {
    WriteKeysJson(out);
  } else {
    WriteKeys(out);
  }
  return 0;
}

int ReportOf(const Options& o, std::ostream& out, std::ostream& err) {
  return ReportCommand(o.settings, o.out, o.positional, o.strict, out, err, o.design.value_or(""),
                       o.designName, o.designNotes);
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
     "  corvane-cli design --format json --set vo_rated=24 --set po_rated=48\n"
     "  corvane-cli design --design adapter.corvane --set vac=110 --save adapter-110.corvane\n",
     [](CLI::App& app, Options& o) {
       AddDesign(app, o);
       AddSet(app, o);
       AddFormat(app, o);
       AddSave(app, o);
       AddProperties(app, o);
       AddStrict(app, o);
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
       AddDesign(app, o);
       AddSet(app, o);
       AddOut(app, o, "FILE.csv", "writes the CSV to FILE.csv (- for standard output, the default)");
       AddPlot(app, o);
       AddColumns(app, o);
       AddStrict(app, o);
       AddSweepOptions(app, o);
     },
     [](const Options& o, std::ostream& out, std::ostream& err) { return SweepCommand(o, out, err); }},
    {"optimize",
     "Walks every candidate of a space as a design (the grid of --vary, numbered as sweep numbers its rows) "
     "and ranks the feasible ones, those that pass every gate and fit test with no message shown, by "
     "--objective; marks the Pareto front of total_loss against core_volume and counts the reasons of the "
     "rejections.",
     "  corvane-cli optimize --vary n=3:5:0.25 --vary pri_awg=26:32:1 --vary sec_awg=22:30:1\n"
     "  corvane-cli optimize --design adapter.corvane --vary bmax=0.2:0.35:0.05 --objective copper_mass "
     "--format csv\n"
     "  corvane-cli optimize --vary n=3:5:0.01 --vary pri_layers=1:4:1 --shard 2/4 --format json --out "
     "part-2.json\n"
     "  corvane-cli optimize --merge part-*.json --plot front.svg --save-top best/\n",
     [](CLI::App& app, Options& o) {
       AddDesign(app, o);
       AddSet(app, o);
       AddSearchOptions(app, o);
       AddPositional(app, o, "FILE.json", "with --merge: the shards' JSON outputs");
     },
     OptimizeCommand},
    {"report",
     "Walks the pages as design does and writes the transformer's build sheet (every box, winding "
     "instructions, cross-section, losses) as a self-contained HTML file or an A4 PDF, by FILE's extension.",
     "  corvane-cli report --out sheet.pdf\n"
     "  corvane-cli report -s bobbin=EE19 -o sheet.html\n",
     [](CLI::App& app, Options& o) {
       AddDesign(app, o);
       AddSet(app, o);
       AddOut(app, o, "FILE.html|FILE.pdf", "the build sheet's file; its extension chooses the format");
       AddProperties(app, o);
       AddStrict(app, o);
       AddPositional(app, o, "args", "");
     },
     ReportOf},
    {"export",
     "Walks the pages as design does and writes the design as a MAS document (JSON) that other magnetics "
     "tools read: page 4's operating point with each winding's waveforms, the core and its gap, the coil "
     "with its windings and layers, and the losses.",
     "  corvane-cli export --design adapter.corvane --format mas --out adapter.mas.json\n"
     "  corvane-cli export --design adapter.corvane --set vac=230 --out - | jq .magnetic.coil\n",
     [](CLI::App& app, Options& o) {
       AddDesign(app, o);
       AddSet(app, o);
       AddExportFormat(app, o);
       AddOut(app, o, "FILE.mas.json", "the document's file (- for standard output)");
       AddStrict(app, o);
       AddPositional(app, o, "args", "");
     },
     ExportCommand},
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
  if (name.empty()) return UsageError("unexpected argument " + Shown(arg));
  for (const Command& other : kCommands) {
    Options scratch;
    if (MakeApp(other, scratch)->get_option_no_throw(name)) {
      return UsageError(std::string(command.name) + " takes no " + name + " option");
    }
  }
  return UsageError("unknown option " + Shown(arg));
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

// Under --strict, the messages a window would have shown make the run fail.
bool StrictFails(const Options& o, const std::vector<std::string>& messages, std::ostream& err,
                 const std::string& where) {
  if (!o.strict || messages.empty()) return false;
  err << "corvane-cli: --strict: " << where << ShownMessages(messages) << '\n';
  return true;
}

const char* Version() { return "corvane-cli " CORVANE_VERSION; }

namespace {

// The line after a usage error's reason: where the options are told.
std::string HelpPointer(const Command* command) {
  if (!command) return "corvane-cli: 'corvane-cli --help' lists the commands";
  return std::string("corvane-cli: 'corvane-cli ") + command->name + " --help' lists its options";
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Command* command = nullptr;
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
    command = FindCommand(name);
    if (!command) throw UsageError("unknown command " + Shown(name));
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
  } catch (const FileRefused& e) {
    err << "corvane-cli: " << e.what() << '\n';
    return 2;
  } catch (const UsageError& e) {
    // The reason, and where to read on: two lines, not the whole usage.
    err << "corvane-cli: " << e.what() << '\n' << HelpPointer(command) << '\n';
    return 2;
  } catch (const std::bad_alloc&) {
    // The files stay as they were: the temporaries go with their writers.
    err << "corvane-cli: not enough memory (a limit on memory or address space, ulimit -v)\n";
    return 2;
  } catch (const std::exception& e) {
    err << "corvane-cli: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const int code = Dispatch(args, out, err);
  // Whatever the command wrote to standard output reaches it, or the run
  // fails; a run that failed already has said why.
  if (out.flush() || code == 2) return code;
  err << "corvane-cli: cannot write to standard output: " << OutputFailureReason(out) << '\n';
  return 2;
}

}  // namespace corvane::cli
