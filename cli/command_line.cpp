// The command line of corvane-cli: its commands, their options, the
// files they write and the exit codes.

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <tuple>

#include "cli/command_line.h"

#include "cli/catalogue_command.h"
#include "cli/command_options.h"

#include "cli/analysis_output.h"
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

// This text is written by hand and printed when the first argument is --help, -h or help, while
// "COMMAND --help" is put together by CLI11 from the options each command declares. An option
// added to a declare function therefore shows up there by itself, but appears here only when it is
// typed in as well. The exit statuses promised at the end are the ones Dispatch and the commands'
// run functions return.
const char* Usage() {
  return "usage: corvane-cli design [--set KEY=TEXT]... [--core SHAPE] [--material NAME]\n"
         "                          [--format text|json] [--strict] [--analysis]\n"
         "                          [--design FILE.corvane] [--save FILE.corvane]\n"
         "                          [--name TEXT] [--notes TEXT]\n"
         "       corvane-cli sweep KEY FROM TO STEP [--set KEY=TEXT]... [--out FILE.csv] [--plot FILE.svg]\n"
         "                         [--columns keys|exact] [--strict] [--analysis] [--design FILE.corvane]\n"
         "                         [--jobs N] [--shard K/N] [--max-points N]\n"
         "       corvane-cli sweep --vary KEY=FROM:TO:STEP... [options as above]\n"
         "       corvane-cli optimize [--vary KEY=FROM:TO:STEP]... [--vary-list KEY=A,B,C]...\n"
         "                            [--cores all-usable|family:F,G|for-power|A,B]... [--set KEY=TEXT]...\n"
         "                            [--core SHAPE] [--material NAME] [--design FILE.corvane]\n"
         "                            [--objective [-]KEY] [--top K] [--format text|csv|json] [--out FILE]\n"
         "                            [--plot FILE.svg] [--save-top DIR] [--explain] [--jobs N] [--shard "
         "K/N]\n"
         "                            [--max-points N]\n"
         "       corvane-cli optimize --merge FILE.json... [--format text|csv|json] [--out FILE] [--plot "
         "FILE.svg]\n"
         "                            [--save-top DIR]\n"
         "       corvane-cli sweep --vary KEY=FROM:TO:STEP... --vary-list KEY=A,B,C... [options as above]\n"
         "       corvane-cli report [--set KEY=TEXT]... --out FILE.html|FILE.pdf [--strict] [--analysis]\n"
         "                          [--design FILE.corvane] [--name TEXT] [--notes TEXT]\n"
         "       corvane-cli export [--set KEY=TEXT]... [--format mas] --out FILE.mas.json [--strict]\n"
         "                          [--design FILE.corvane]\n"
         "       corvane-cli keys [--format text|json] [--analysis]\n"
         "       corvane-cli cores [--family F]... [--min-ae MM2] [--max-ae MM2] [--min-ve MM3]\n"
         "                         [--max-ve MM3] [--all] [--format text|json|csv]\n"
         "       corvane-cli materials [--maker M]... [--min-bsat MT] [--format text|json|csv]\n"
         "       corvane-cli -h|--help, corvane-cli COMMAND -h|--help\n"
         "       corvane-cli -V|--version\n"
         "\n"
         "design  walks the four pages of the flyback wizard once, pasting each TEXT\n"
         "        into the box of its KEY, and shows every box and every message.\n"
         "sweep   runs one design for each value FROM + i*STEP up to TO on all cores\n"
         "        and writes the rows as CSV (to FILE.csv, else to standard output),\n"
         "        one line per point and one column per key, and page 4's loss\n"
         "        budget as an SVG plot. A FILE of - is standard output.\n"
         "optimize  walks every candidate of a space of grids as a design and ranks\n"
         "        the feasible ones (every gate passed, no message shown, no check of\n"
         "        the physical analysis failed) by --objective, with the Pareto front\n"
         "        of the loss against core_volume; --shard K/N searches a block,\n"
         "        --merge combines the blocks' JSON.\n"
         "report  walks the pages as design does and writes the transformer's build\n"
         "        sheet (every box, winding instructions, cross-section, losses) as\n"
         "        a self-contained HTML file or an A4 PDF, by FILE's extension.\n"
         "export  walks the pages as design does and writes the design as a MAS\n"
         "        document (JSON) that other magnetics tools read: page 4's operating\n"
         "        point, the core, the coil and the losses. A FILE of - is standard\n"
         "        output.\n"
         "keys    lists every key, inputs and results, with its page, box, label,\n"
         "        unit, default text and role.\n"
         "cores   lists the catalogue's core shapes with their effective parameters\n"
         "        (Ae, le, Ve, Amin), window and coil former (bw, H, MTL); --all adds\n"
         "        the shapes without figures and why.\n"
         "materials lists the catalogue's power ferrites: saturation at 25 and\n"
         "        100 degrees C, initial permeability, Curie temperature and the\n"
         "        frequency ranges of their loss coefficients.\n"
         "\n"
         "--design takes every input from a design file, then --set applies on top;\n"
         "--save writes the design file of the walk. --name and --notes give the\n"
         "design's name and notes, for the file and the sheet (a file's own otherwise).\n"
         "--core (core=) chooses a core of the catalogue, which types page 2's Ae and\n"
         "page 3's coil former (an explicit --set of one of them wins); --material\n"
         "(material=) names its material; design, sweep, report and export take both.\n"
         "--analysis adds the physical analysis of each design beside the pages'\n"
         "figures (its keys to the JSON values, the report and the keyed CSV columns;\n"
         "keys lists them) and makes --strict fail on its failed checks too; its\n"
         "settings t_ambient, winding_order, insulation, clamp_ratio and j_limit are\n"
         "keys of --set and of design files. The build sheet always has it.\n"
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

// Splits at the first '=', so TEXT may hold further ones: "vac=a=b" gives the key vac and the text
// "a=b", and "vac=" gives an empty text, which is allowed. A missing '=' or an empty KEY is
// refused. The key it returns is never null, and Check relies on that, since it marks an analysis
// setting by a null key in the same list.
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
  // Every occurrence is kept (TakeAll) so that Once can refuse a repeat and lists such as --set
  // can use them all. Without allow_extra_args(false) an option filling a vector would go on
  // swallowing the words after its value, such as a sweep's KEY FROM TO STEP. The app holds a
  // reference to the vector, which has to outlive the parse.
  return app.add_option(names, into, help)
      ->type_name(value)
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->trigger_on_parse(false);
}

// The texts are stored unread. Check sorts them by key once the whole line is parsed, because a
// KEY may name a part, an analysis setting, a construction sheet input or a box, and whether it is
// accepted depends on the command.
void AddSet(CLI::App& app, Options& o) {
  AddValues(app, "-s,--set", o.raw.settings, "KEY=TEXT",
            "types TEXT into the box of KEY (corvane-cli keys lists them); a later one of the same key "
            "replaces an earlier one");
}
// Leaves formatWords as Options sets it. The commands with other formats replace that list in
// their own variant of this function, and FormatOf accepts just the words of the list in force.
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
void AddAnalysis(CLI::App& app, Options& o) {
  app.add_flag("--analysis", o.analysis,
               "adds the physical analysis (corvane-cli keys --analysis lists its keys); with --strict, a "
               "failed check exits 1 too");
}
// Both names are looked up in Check, not here, so that --core can be weighed against --set
// core=... and --material against --set material=....
void AddParts(CLI::App& app, Options& o) {
  AddValues(app, "--core", o.raw.cores, "SHAPE",
            "chooses the catalogue's core SHAPE (corvane-cli cores lists them): page 2's Ae and page 3's "
            "coil former texts; an explicit --set of one of them wins; the same as --set core=SHAPE");
  AddValues(app, "--material", o.raw.materials, "NAME",
            "names the catalogue's material NAME (corvane-cli materials lists them); the same as "
            "--set material=NAME");
}
void AddDesign(CLI::App& app, Options& o) {
  AddValues(app, "--design", o.raw.designs, "FILE.corvane",
            "takes every input from the design file; --set applies on top");
}
void AddSave(CLI::App& app, Options& o) {
  AddValues(app, "--save", o.raw.saves, "FILE.corvane", "writes the design file of the walk");
}
// Kept as raw texts because Check has to lay them over the name and notes of a design file, which
// is read later, and because DesignCommand needs to know whether they were typed at all.
void AddProperties(CLI::App& app, Options& o) {
  AddValues(app, "--name", o.raw.names, "TEXT", "the design's name, in place of the design file's");
  AddValues(app, "--notes", o.raw.notes, "TEXT", "the design's notes, in place of the design file's");
}
void AddSweepOptions(CLI::App& app, Options& o) {
  // --vary and --vary-list in the order given: the grid's order.
  auto ordered = [&o](bool list) {
    // The two vectors grow together: variesAreLists[i] tells whether varies[i] came from
    // --vary-list. "--vary-list core=A,B --vary vac=88:264:8" gives the texts in that order with
    // the flags true, false. Pushing to one without the other would shift the meaning of every
    // later axis.
    return [&o, list](const std::string& axisText) {
      o.raw.varies.push_back(axisText);
      o.variesAreLists.push_back(list);
    };
  };
  // trigger_on_parse runs the callback at each occurrence, while the line is being read. Left to
  // the end of the parse, CLI11 would run the callbacks option by option, so all --vary axes would
  // come before all --vary-list ones and the grid's order would change with them.
  app.add_option_function<std::string>("--vary", ordered(false),
                                       "varies KEY over a range; several give their grid, the last varying "
                                       "fastest (up to 6 keys)")
      ->type_name("KEY=FROM:TO:STEP")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->trigger_on_parse();
  app.add_option_function<std::string>("--vary-list", ordered(true),
                                       "varies KEY over the texts A, B, C... (core and material over "
                                       "catalogue names; a setting of the analysis, such as "
                                       "winding_order=P-S,P/2-S-P/2, for each row's analysis) as one range "
                                       "of the grid")
      ->type_name("KEY=A,B,C")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->trigger_on_parse();
  AddValues(app, "--jobs", o.raw.jobs, "N", "runs on N threads; by default on every CPU the process may use");
  AddValues(app, "--shard", o.raw.shards, "K/N",
            "runs only the K-th of N equal blocks of the points; only shard 1 writes the CSV header");
  AddValues(app, "--max-points", o.raw.maxPoints, "N", "refuses more than N points (1,000,000 by default)");
}
// Declares what a search takes and sets the list of format words that Check reads afterwards.
// --vary, --vary-list and --cores share one list of axes, and the numeric options stay texts until
// Check parses them.
void AddSearchOptions(CLI::App& app, Options& o) {
  o.formatWords = kSearchFormats;
  AddValues(
      app, "-f,--format", o.raw.formats, "text|csv|json",
      "text (the default): the ranking as a table; csv: the sweep's key columns, ranked; json: every key "
      "and the findings, what --merge reads");
  AddOut(app, o, "FILE", "writes the ranking to FILE (- for standard output, the default)");
  AddValues(
      app, "--plot", o.raw.plots, "FILE.svg",
      "draws the Pareto front of the loss (p_total_phys or total_loss) against core_volume with the ranked "
      "designs (- for standard output)");
  // The axes in the order given: the order of the candidates' numbers.
  auto axis = [&o](const char* option) {
    // Each axis is stored with the option that gave it, since the text alone does not tell a range
    // from a list of cores. Capturing the bare pointer is enough: the names passed in are string
    // literals, which live as long as the program.
    return [&o, option](const std::string& value) { o.searchAxes.emplace_back(option, value); };
  };
  // One loop declares the three axis options alike, so they cannot drift apart in how they count
  // values or when they fire. As in the sweep's options, trigger_on_parse keeps the order in which
  // the user mixed them.
  for (const auto& [option, value, help] :
       {std::tuple{"--vary", "KEY=FROM:TO:STEP", "an axis of KEY over a range"},
        std::tuple{"--vary-list", "KEY=A,B,C",
                   "an axis of KEY over the texts A, B, C... (core and material over catalogue names, or "
                   "a setting of the analysis, such as winding_order=P-S,P/2-S-P/2)"},
        std::tuple{"--cores", "all-usable|family:F,G|for-power|A,B",
                   "an axis of catalogue cores: every usable one, the usable ones of families F, G..., "
                   "those of the windows' search (the E, ETD, EFD, EQ, PQ and RM cores whose area product "
                   "is 1 to 8 times what the design's surge power needs), or those named"}}) {
    app.add_option_function<std::string>(option, axis(option),
                                         std::string(help) +
                                             "; several axes give their grid, the last varying fastest, as "
                                             "sweep numbers its rows")
        ->type_name(value)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->trigger_on_parse();
  }
  AddValues(
      app, "--objective", o.raw.objectives, "[-]KEY",
      "the figure that ranks the feasible candidates, the lowest first (-KEY: the highest): a box's key, an "
      "analysis figure's or copper_mass, core_volume, cost_proxy; by default p_total_phys when every "
      "candidate "
      "names a catalogue core and material, else total_loss");
  AddValues(app, "--top", o.raw.tops, "K", "keeps the K best candidates (20 by default)");
  AddValues(app, "--save-top", o.raw.saveTops, "DIR", "writes each ranked design as DIR/rank-NN.corvane");
  app.add_flag("--explain", o.explain, "lists every reason of the rejections and the near misses");
  // The shards' files arrive as positional arguments, collected in the same vector as any stray
  // word. This flag is what gives them a meaning.
  app.add_flag("--merge", o.merge,
               "combines the JSON outputs of shards, given as arguments, into one result");
  AddValues(app, "--jobs", o.raw.jobs, "N", "runs on N threads; by default on every CPU the process may use");
  AddValues(app, "--shard", o.raw.shards, "K/N",
            "searches only the K-th of N equal blocks of the candidates");
  AddValues(app, "--max-points", o.raw.maxPoints, "N",
            "refuses a space of more than N candidates (10,000,000 by default)");
}
void AddListingFormat(CLI::App& app, Options& o) {
  o.formatWords = kListingFormats;
  AddValues(app, "-f,--format", o.raw.formats, "text|json|csv", "the form of the listing; text by default");
}
// The limits are kept as texts here. FilterOf turns them into figures and names the option at
// fault when one cannot be read.
void AddCoreFilters(CLI::App& app, Options& o) {
  AddValues(app, "--family", o.raw.families, "F",
            "only shapes of family F (e, etd, pq, ...); may be repeated");
  AddValues(app, "--min-ae", o.raw.minAe, "MM2", "only shapes whose Ae is at least MM2 square millimetres");
  AddValues(app, "--max-ae", o.raw.maxAe, "MM2", "only shapes whose Ae is at most MM2 square millimetres");
  AddValues(app, "--min-ve", o.raw.minVe, "MM3", "only shapes whose Ve is at least MM3 cubic millimetres");
  AddValues(app, "--max-ve", o.raw.maxVe, "MM3", "only shapes whose Ve is at most MM3 cubic millimetres");
  app.add_flag("--all", o.all, "also the shapes the catalogue has no figures for, with the reason");
}
void AddMaterialFilters(CLI::App& app, Options& o) {
  AddValues(app, "--maker", o.raw.makers, "M",
            "only materials of maker M (TDK, Ferroxcube, ...); may be repeated");
  AddValues(app, "--min-bsat", o.raw.minBsat, "MT",
            "only materials whose Bsat at 100 degrees C is at least MT mT");
}
// Even a command without arguments declares a positional, so that stray words end up in one vector
// and the command can refuse them in its own words. An empty help text marks that case: the empty
// group hides the entry from the command's help.
void AddPositional(CLI::App& app, Options& o, const std::string& name, const std::string& help) {
  auto* p = app.add_option(name, o.raw.positional, help)->type_name("");
  if (help.empty()) p->group("");
}

// Keeps "not given" apart from "given as an empty text": the first is nullopt, the second an empty
// string. Check depends on this, because --core "" means no core, whereas no --core leaves the
// design file's core in place.
std::optional<std::string> Once(const std::vector<std::string>& values, const char* name) {
  if (values.size() > 1) throw UsageError(std::string(name) + " is given twice");
  if (values.empty()) return std::nullopt;
  return values.front();
}

// The value one of two words names: "unknown format 'xml': expected text or json".
template <class T>
T Choice(const std::string& word, const char* what, const std::pair<const char*, T> (&choices)[2]) {
  // The array parameter has exactly two elements, so both can be named in the error without a
  // loop. The comparison is exact, so "Keys" is not "keys".
  for (const auto& [name, value] : choices) {
    if (word == name) return value;
  }
  throw UsageError(std::string("unknown ") + what + " " + Shown(word) + ": expected " + choices[0].first +
                   " or " + choices[1].first);
}

// The format a word of the command's names: "unknown format 'xml': expected mas".
Format FormatOf(const std::string& word, std::span<const FormatWord> words) {
  // The list for the error grows while the words are tried and is thrown away on a match. The
  // first word gets no separator, the last " or " and those between ", ": one word gives "A", two
  // give "A or B", three give "A, B or C". Testing i == 0 first is what keeps a single word from
  // starting with " or ".
  std::string expected;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (word == words[i].word) return words[i].format;
    expected += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i].word);
  }
  throw UsageError("unknown format " + Shown(word) + ": expected " + expected);
}

// The checks of what every command may be given; run after parsing.
// A part of the command line: its catalogue name, or an empty text for
// none; a name the catalogue does not know is a usage error naming the
// closest ones.
std::string CheckedPart(std::string_view key, const std::string& name) {
  // An empty name passes without a lookup: it is how a user asks for no part, and it comes back as
  // an empty text.
  if (name.empty()) return {};
  if (key == ui::kCoreKey) {
    const ui::CoreLookup core = ui::LookUpCore(name);
    // The lookup can fail for a name the catalogue does know. The pointer to the cores listing is
    // then left out, since listing the names would not help, and the lookup's reason stands alone.
    if (!core.shape) {
      throw UsageError(core.reason + (catalogue::FindShape(name) ? "" : "; corvane-cli cores lists them"));
    }
    // The catalogue's own spelling is returned rather than the typed one, so what follows works
    // with a single form of the name.
    return std::string(core.shape->name);
  }
  // Whatever key is not the core's is taken as the material's, so a caller must pass one of those
  // two keys.
  const ui::MaterialLookup material = ui::LookUpMaterial(name);
  if (!material.material) throw UsageError(material.reason + "; corvane-cli materials lists them");
  return std::string(material.material->name);
}

// Turns the raw texts of the parse into the checked fields the commands read. It runs once, after
// CLI11 has filled o.raw and the declare function has set formatWords, takesVendor and
// vendorTaken. The command line's own texts are sorted first, then the simple options are read,
// and the design file is opened last, so that the layers can be stacked in order. Problems leave
// as UsageError or FileRefused, before the command has started.
void Check(Options& o) {
  o.positional = o.raw.positional;
  // The parts of the command line: --core, --material, or --set core=...
  // (a later one of the same replacing an earlier one).
  std::optional<std::string> core = Once(o.raw.cores, "--core"),
                             material = Once(o.raw.materials, "--material");
  // Noted before the loop, because --set core=... fills the same variable. Repeating --set
  // core=... is allowed and the last one counts, but mixing it with --core is refused, as neither
  // could be said to come later. The material follows the same rule.
  const bool coreOption = core.has_value(), materialOption = material.has_value();
  std::vector<Setting> commandLine;
  flyback::vendor::Texts vendor;
  // Each --set goes to one of four places: the parts, the analysis settings, the construction
  // sheet's texts or the boxes. The first three require an '=', so a bare "--set core" falls
  // through to ParseSetting, which reports it as malformed.
  for (const std::string& s : o.raw.settings) {
    const std::size_t eq = s.find('=');
    const std::string name = eq == std::string::npos ? s : s.substr(0, eq);
    if (eq != std::string::npos && (name == ui::kCoreKey || name == ui::kMaterialKey)) {
      if ((name == ui::kCoreKey && coreOption) || (name == ui::kMaterialKey && materialOption)) {
        throw UsageError("--" + name + " and --set " + name + "=... are both given");
      }
      (name == ui::kCoreKey ? core : material) = s.substr(eq + 1);
      continue;
    }
    // The analysis's settings are keys of their own, no box's.
    if (eq != std::string::npos && ui::IsAnalysisSetting(name)) {
      // A null key marks an analysis setting, and the whole KEY=TEXT is kept as its text. The loop
      // at the end of this function splits it again, so that it lands on top of the design file's
      // settings.
      commandLine.push_back({nullptr, s});
      continue;
    }
    // The construction sheet's inputs apart from the walk's; each is checked here.
    if (const flyback::vendor::InputDesc* v = flyback::vendor::FindInput(name);
        eq != std::string::npos && v) {
      // takesVendor is set by the declare functions of design, report and export. For other
      // commands the input is refused by name instead of being reported as an unknown key.
      if (!o.takesVendor) {
        throw UsageError(
            std::string(v->key) +
            " is an input of the transformer construction sheet: report and design --save take it");
      }
      // An empty vendorTaken means no restriction. A command that fills it, as export does,
      // accepts just the inputs listed there.
      if (!o.vendorTaken.empty() &&
          std::find(o.vendorTaken.begin(), o.vendorTaken.end(), v->id) == o.vendorTaken.end()) {
        throw UsageError(
            std::string(v->key) +
            " is an input of the transformer construction sheet that the MAS document does not hold "
            "(export takes lp_tolerance, aux_current and aux_awg): report and design --save "
            "take it");
      }
      const std::string text = s.substr(eq + 1);
      if (const std::string problem = flyback::vendor::Problem(*v, text); !problem.empty()) {
        throw UsageError(problem);
      }
      // The text goes into a local set first, since the design file's own construction texts are
      // loaded further down and would otherwise overwrite it. vendorGiven records that the command
      // line gave one, which inputs coming from a file do not do.
      vendor.set(v->id, text);
      o.vendorGiven = true;
      continue;
    }
    commandLine.push_back(ParseSetting(s));
  }
  // Looked up after the loop, so a name replaced by a later --set is never checked: with "--set
  // core=X --set core=Y" just Y has to exist.
  if (core) core = CheckedPart(ui::kCoreKey, *core);
  if (material) material = CheckedPart(ui::kMaterialKey, *material);
  // True for an empty name too. These flags say that the command line spoke about the part, not
  // that there is one.
  o.coreGiven = core.has_value();
  o.materialGiven = material.has_value();
  if (const auto f = Once(o.raw.formats, "--format")) {
    // formatWords is the list the command's declare function chose, so the same word can be valid
    // for one command and refused for another.
    o.format = FormatOf(*f, o.formatWords);
  }
  if (const auto c = Once(o.raw.columns, "--columns")) {
    o.columns = Choice<Columns>(*c, "columns", {{"keys", Columns::Keys}, {"exact", Columns::Exact}});
  }
  // Refused here rather than ignored, because the analysis figures have no column to go to in the
  // exact form. Both values are final at this point, whatever the order of the options.
  if (o.analysis && o.columns == Columns::Exact) {
    throw UsageError("--analysis adds key columns; --columns exact has none");
  }
  o.out = Once(o.raw.outs, "--out");
  o.plot = Once(o.raw.plots, "--plot");
  o.varies = o.raw.varies;
  // The options not given keep the defaults of Options. This holds for the shard, the point limit
  // and --top as well.
  if (const auto j = Once(o.raw.jobs, "--jobs")) o.jobs = ParseJobs(*j);
  if (const auto k = Once(o.raw.shards, "--shard")) o.shard = ParseShard(*k);
  if (const auto m = Once(o.raw.maxPoints, "--max-points")) o.maxPoints = ParseMaxPoints(*m);
  o.objective = Once(o.raw.objectives, "--objective");
  if (const auto t = Once(o.raw.tops, "--top")) o.top = ParseTop(*t);
  o.saveTop = Once(o.raw.saveTops, "--save-top");
  o.save = Once(o.raw.saves, "--save");
  // Standard output carries the walk's own output.
  if (o.save == "-") throw UsageError("--save needs a file name, not - (standard output)");
  // Catches other names of standard output besides "-", such as a path that leads to it. The
  // design file would otherwise be mixed into the text or JSON written there.
  if (o.save && NamesStandardOutput(*o.save)) {
    throw UsageError("--save needs a file name, not standard output (" + Shown(*o.save) + ")");
  }
  // Tried before the walk, so a file that cannot be written is refused before the output appears
  // and not after it.
  if (o.save) {
    if (const FileResult writable = CheckWritable(*o.save); !writable) throw FileRefused(writable.reason());
  }
  o.design = Once(o.raw.designs, "--design");
  // The settings: the texts the file's parts type and the file's own, then
  // the texts a core of the command line types, then the --set ones; a
  // later text of a box wins.
  std::vector<Setting> settings;
  // The file forms the lowest layer. Its parts, analysis settings, box texts, name, notes and
  // construction texts are all loaded before anything from the command line is applied, so every
  // option below can simply overwrite or append.
  if (o.design) {
    ui::DesignFileReading reading = ui::OpenDesignFile(*o.design, ui::DesignInputs());
    if (!reading.ok()) throw FileRefused(reading.reason);
    o.parts = ui::PartsOfFile(reading.design);
    o.analysisSettings = ui::AnalysisSettingsOfFile(reading.design);
    settings = ui::WithParts(o.parts, ui::SettingsOf(reading.design));
    o.designName = std::move(reading.design.name);
    o.designNotes = std::move(reading.design.notes);
    o.vendor = ui::VendorTextsOf(reading.design);
  }
  // Copies just the inputs set on the command line, so the file's texts for the others stay.
  for (const flyback::vendor::InputDesc& v : flyback::vendor::kInputs) {
    if (vendor.isSet(v.id)) o.vendor.set(v.id, std::string(vendor.text(v.id)));
  }
  if (core) {
    // An empty name clears the file's core here and types nothing, while the texts already in
    // settings stay as they are.
    o.parts.core = *core;
    if (!core->empty()) {
      // The lookup can be dereferenced because CheckedPart has already found this shape and core
      // now holds the catalogue's name for it. The texts are appended after the file's, so they
      // win over the file's Ae and coil former but lose to a --set of the same box, which comes
      // later still.
      const std::vector<Setting> typed = ui::CoreTexts(*ui::LookUpCore(*core).shape);
      settings.insert(settings.end(), typed.begin(), typed.end());
    }
  }
  if (material) o.parts.material = *material;
  // Marks the border within the one list: entries before this index come from the file and the
  // parts, entries from it on from --set. With 40 texts from a file and 4 typed by a core, it is
  // 44. It must be taken before the loop below appends to the list.
  o.fileSettings = settings.size();
  for (Setting& c : commandLine) {
    if (c.key) {
      settings.push_back(std::move(c));
    } else {
      // The '=' is certain to be there, since the first loop used a null key only for texts that
      // have one. Setting the value now, after the file's settings were loaded, lets the command
      // line win.
      const std::size_t eq = c.text.find('=');
      o.analysisSettings.set(c.text.substr(0, eq), c.text.substr(eq + 1));
    }
  }
  o.settings = std::move(settings);
  // Handled after the design file so that a given text replaces the file's, including an empty
  // one, which clears it. An option that was not given leaves the file's text alone. Bytes that
  // are not UTF-8 are refused, and the value is quoted in the error through Shown.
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

// Walks the design once, writes it as text or JSON, reports the problems, saves the design file if
// asked and works out the exit code. The saving does not depend on the walk being complete: a
// design stopped at a gate is written too, and the exit code still tells the difference.
int DesignCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.positional.empty()) throw UsageError("unexpected argument " + Shown(o.positional.front()));
  // The raw lists are asked, not designName and designNotes, because those may have come from the
  // design file, and that is no reason to demand --save.
  if (!o.save && !(o.raw.names.empty() && o.raw.notes.empty())) {
    throw UsageError("--name and --notes go into the design file: give --save FILE.corvane too");
  }
  if (!o.save && o.vendorGiven) {
    throw UsageError(
        "the transformer construction sheet's inputs go into the design file: give --save FILE.corvane "
        "too, or write the sheet with report");
  }
  cli::Design d = RunDesign(o.settings);
  // The walk gets nothing but the settings, so the parts and the analysis settings are attached to
  // its result here, before the output, the saved file and the strict checks make use of them.
  d.parts = o.parts;
  d.analysis = o.analysisSettings;
  // Under --strict, page 3's turns that are not page 2's are a problem too.
  if (o.strict) {
    for (std::string& t : ui::TurnsNotPageTwos(d)) d.problems.push_back(std::move(t));
  }
  // A null pointer tells both writers to leave the physical analysis out. The settings themselves
  // are in d either way, so they are saved even without --analysis.
  const ui::AnalysisSettings* analysis = o.analysis ? &o.analysisSettings : nullptr;
  if (o.format == Format::Json) {
    WriteJson(out, d, analysis);
  } else {
    WriteReport(out, d, analysis);
  }
  // Pushes the report out before the first line goes to err, so that on a terminal showing both
  // streams the problems follow the report.
  out.flush();
  // Visible is applied because a problem can quote text the user typed or a file held.
  for (const std::string& p : d.problems) err << "corvane-cli: " << Visible(p) << '\n';
  if (o.save) {
    const FileResult saved =
        ui::SaveDesignFile(*o.save, ui::DesignFileOf(d, o.settings, o.designName, o.designNotes, o.vendor));
    if (!saved) throw FileRefused(saved.reason());
  }
  // Both strict tests are made before the result is combined. StrictChecksFail stands on the left
  // of the ||, so its line is printed even when a message has already failed the run. The analysis
  // is looked at only when --analysis was given as well.
  bool strictFails = StrictFails(o, d.messages, err);
  if (o.strict && o.analysis)
    strictFails = StrictChecksFail(AnalysisOf(d, o.analysisSettings), err) || strictFails;
  return d.complete() && !strictFails ? 0 : 1;
}

// Works from the key tables alone, without walking a design, so it returns 0 once the arguments
// are accepted. It needs no error stream, and a lambda in kCommands fits it to the common
// signature.
int KeysCommand(const Options& o, std::ostream& out) {
  if (!o.positional.empty()) throw UsageError("unexpected argument " + Shown(o.positional.front()));
  if (o.format == Format::Json) {
    WriteKeysJson(out, o.analysis);
  } else {
    WriteKeys(out, o.analysis);
  }
  return 0;
}

// Spreads the options over ReportCommand's parameters so that the table can call it like any other
// command. A missing --design is passed as an empty path.
int ReportOf(const Options& o, std::ostream& out, std::ostream& err) {
  return ReportCommand(o.settings, o.parts, o.out, o.positional, o.strict, out, err, o.design.value_or(""),
                       o.designName, o.designNotes, o.analysisSettings, o.analysis, o.vendor);
}

// One row per command: its options (declare) and what it does (run). An
// option a command takes is added in its declare function and nowhere else.
struct Command {
  // The name is what the user types as the first argument. It also appears in the help's title, in
  // the "takes no ... option" error and in the pointer to the help.
  const char* name;
  const char* about;
  const char* examples;
  // Runs before the parse and may also set switches of Options, such as takesVendor and
  // formatWords, which Check reads later. Unexpected calls it on scratch options as well, so it
  // must do no more than declare options and fill the Options it is given.
  void (*declare)(CLI::App&, Options&);
  int (*run)(const Options&, std::ostream& out, std::ostream& err);
};

// The single list behind FindCommand, the parse and the search for an option's owner, so a new row
// is enough to make a command work. Usage alone has to be extended by hand. The lambdas capture
// nothing, which is what lets them convert to the plain function pointers of Command.
const Command kCommands[] = {
    {"design",
     "Walks the four pages of the flyback wizard once, pasting each TEXT into the box of its KEY, and "
     "shows every box and every message.",
     "  corvane-cli design\n"
     "  corvane-cli design --format json --set vo_rated=24 --set po_rated=48\n"
     "  corvane-cli design --design adapter.corvane --set vac=110 --save adapter-110.corvane\n"
     "  corvane-cli design --analysis --core 'ETD 29/16/10' --material N87 --set t_ambient=50 --format "
     "json\n",
     [](CLI::App& app, Options& o) {
       AddDesign(app, o);
       AddSet(app, o);
       AddParts(app, o);
       AddFormat(app, o);
       AddSave(app, o);
       AddProperties(app, o);
       // Accepts the construction sheet's inputs in --set. DesignCommand still asks for --save
       // with them, because its own output does not show where they would go.
       o.takesVendor = true;
       AddStrict(app, o);
       AddAnalysis(app, o);
       AddPositional(app, o, "args", "");
     },
     DesignCommand},
    {"sweep",
     "Runs one design for each value FROM + i*STEP up to TO on all cores and writes the rows as CSV (to "
     "FILE.csv, else to standard output) and page 4's loss budget as an SVG plot.",
     "  corvane-cli sweep vac 88 265 1 --out losses.csv --plot losses.svg\n"
     "  corvane-cli sweep n 2 8 0.5 -s vac=110\n"
     "  corvane-cli sweep --vary vac=88:264:8 --vary n=2:8:0.5 --jobs 4 --out grid.csv\n"
     "  corvane-cli sweep vac 88 264 0.001 --shard 2/8 --out part2.csv\n"
     "  corvane-cli sweep vac 88 264 1 --analysis --core 'ETD 29/16/10' --material N87 --out physics.csv\n",
     [](CLI::App& app, Options& o) {
       // The help text is not empty, so this positional is shown in the command's help, unlike the
       // hidden ones named args. Its words reach SweepCommand through o.positional.
       AddPositional(app, o, "KEY FROM TO STEP", "the swept key and its range, TO included when on the grid");
       AddDesign(app, o);
       AddSet(app, o);
       AddParts(app, o);
       AddOut(app, o, "FILE.csv", "writes the CSV to FILE.csv (- for standard output, the default)");
       AddPlot(app, o);
       AddColumns(app, o);
       AddStrict(app, o);
       AddAnalysis(app, o);
       AddSweepOptions(app, o);
     },
     [](const Options& o, std::ostream& out, std::ostream& err) { return SweepCommand(o, out, err); }},
    {"optimize",
     "Walks every candidate of a space as a design (the grid of --vary, --vary-list and --cores, numbered as "
     "sweep numbers its rows), analyses it, and ranks the feasible ones, those that pass every gate and fit "
     "test with no message shown and no failed check of the physical analysis, by --objective; marks the "
     "Pareto front of the loss against core_volume and counts the reasons of the rejections.",
     "  corvane-cli optimize --cores for-power --material N87 --vary n=3:4.5:0.5 --vary bmax=0.25:0.3:0.05 "
     "--vary pri_awg=22:28:2 --vary pri_layers=1:3:1 --vary sec_awg=20:24:2 --vary sec_parallel=1:3:1\n"
     "  corvane-cli optimize --design adapter.corvane --vary bmax=0.2:0.35:0.05 --objective copper_mass "
     "--format csv\n"
     "  corvane-cli optimize --vary n=3:5:0.01 --vary pri_layers=1:4:1 --shard 2/4 --format json --out "
     "part-2.json\n"
     "  corvane-cli optimize --merge part-*.json --plot front.svg --save-top best/\n",
     [](CLI::App& app, Options& o) {
       AddDesign(app, o);
       AddSet(app, o);
       // Gives each candidate its core and material where no axis names them.
       AddParts(app, o);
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
       AddParts(app, o);
       AddOut(app, o, "FILE.html|FILE.pdf", "the build sheet's file; its extension chooses the format");
       AddProperties(app, o);
       o.takesVendor = true;
       AddStrict(app, o);
       AddAnalysis(app, o);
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
       AddParts(app, o);
       AddExportFormat(app, o);
       AddOut(app, o, "FILE.mas.json", "the document's file (- for standard output)");
       // Opens the construction sheet's inputs, and the list below narrows them to three. Any
       // other one is refused in Check with a message that names the commands taking it.
       o.takesVendor = true;
       o.vendorTaken = {flyback::vendor::Input::LpTolerance, flyback::vendor::Input::AuxCurrent,
                        flyback::vendor::Input::AuxGauge};
       AddStrict(app, o);
       AddPositional(app, o, "args", "");
     },
     ExportCommand},
    {"keys", "Lists every key with its page, box, label, unit and default text.",
     "  corvane-cli keys\n"
     "  corvane-cli keys --format json\n"
     "  corvane-cli keys --analysis\n",
     [](CLI::App& app, Options& o) {
       // Takes no --set and no --design, so Check finds those lists empty and the settings stay
       // empty.
       AddFormat(app, o);
       AddAnalysis(app, o);
       AddPositional(app, o, "args", "");
     },
     [](const Options& o, std::ostream& out, std::ostream&) { return KeysCommand(o, out); }},
    {"cores",
     "Lists the catalogue's core shapes: effective parameters computed from their dimensions (Ae, le, Ve, "
     "Amin), the window, and the coil former page 3 takes (bw, H, MTL).",
     "  corvane-cli cores --family pq\n"
     "  corvane-cli cores --min-ae 50 --max-ve 8000 --format csv\n"
     "  corvane-cli cores --all --format json\n",
     [](CLI::App& app, Options& o) {
       // The options are declared in this order and CLI11 lists them so in the help: the filters,
       // then the format.
       AddCoreFilters(app, o);
       AddListingFormat(app, o);
       AddPositional(app, o, "args", "");
     },
     CoresCommand},
    {"materials",
     "Lists the catalogue's power ferrites: Bsat at 25 and 100 degrees C, initial permeability, Curie "
     "temperature and the frequency ranges of their Steinmetz coefficients.",
     "  corvane-cli materials\n"
     "  corvane-cli materials --maker TDK --min-bsat 400 --format json\n",
     [](CLI::App& app, Options& o) {
       AddMaterialFilters(app, o);
       AddListingFormat(app, o);
       AddPositional(app, o, "args", "");
     },
     MaterialsCommand},
};

// Compares whole names, so an abbreviation such as "opt" is not found. The result points into the
// static table and stays valid for the whole run; null means there is no such command.
const Command* FindCommand(const std::string& name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// The app keeps references to o in its options and callbacks, so o must outlive it and must not be
// moved. allow_extras makes CLI11 collect what it does not know instead of throwing, which leaves
// the wording of that error to Unexpected.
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
  // Builds every command's app in turn just to ask whether it has the option. "keys --save x" thus
  // gives "keys takes no --save option", while a name no command has gives "unknown option". The
  // scratch options are made anew for each command, since the declare functions write into them.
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
  // CLI11 words this error as the option's name, a colon and the details, so the text up to the
  // colon is the name: "--set: ..." becomes "--set needs a value". A text without a colon or a
  // leading '-' is passed on as it is, like the other errors.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    const std::size_t colon = what.find(':');
    if (colon != std::string::npos && what[0] == '-')
      return UsageError(what.substr(0, colon) + " needs a value");
  }
  return UsageError(Visible(what));
}

}  // namespace

// Gives code outside this file the same check --core and --material go through. CheckedPart itself
// sits in the unnamed namespace and cannot be called from elsewhere.
std::string CheckedPartName(std::string_view key, const std::string& name) { return CheckedPart(key, name); }

// Under --strict, the messages a window would have shown make the run fail.
bool StrictFails(const Options& o, const std::vector<std::string>& messages, std::ostream& err,
                 const std::string& where) {
  // Without --strict nothing is printed and the messages do not count. The where text is put
  // before them as it stands, so a caller handling many designs can say which one is meant.
  if (!o.strict || messages.empty()) return false;
  err << "corvane-cli: --strict: " << where << ShownMessages(messages) << '\n';
  return true;
}

// Does not look at --strict itself: the caller tests it first, as DesignCommand does. An empty
// line from FailedChecksLine means that no check failed.
bool StrictChecksFail(const flyback::analysis::Analysis& a, std::ostream& err, const std::string& where) {
  const std::string line = FailedChecksLine(a);
  if (line.empty()) return false;
  err << "corvane-cli: --strict: " << where << Visible(line) << '\n';
  return true;
}

// Joined from adjacent literals by the compiler, so CORVANE_VERSION has to be defined as a quoted
// string or this line does not compile.
const char* Version() { return "corvane-cli " CORVANE_VERSION; }

namespace {

// The line after a usage error's reason: where the options are told.
std::string HelpPointer(const Command* command) {
  // The command is null until Dispatch has recognised its name, so an empty command line or an
  // unknown command points to the general help instead.
  if (!command) return "corvane-cli: 'corvane-cli --help' lists the commands";
  return std::string("corvane-cli: 'corvane-cli ") + command->name + " --help' lists its options";
}

// Expects the arguments without the program's name, so args[0] is the command. It builds that
// command's parser, parses, refuses leftovers, runs Check and then the command. Whatever any of
// these steps throws as a std::exception is turned into a message and an exit code here. The
// command pointer is declared outside the try block because the handler for usage errors needs it.
int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Command* command = nullptr;
  try {
    if (args.empty()) throw UsageError("no command given");
    const std::string& name = args[0];
    // Tested on the first argument only. A --help after a command's name is found by that
    // command's parser and shows its options instead.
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
    // Declared after o, so it is destroyed first and never outlives the fields it refers to.
    const auto app = MakeApp(*command, o);
    // CLI11 takes the arguments last first.
    std::vector<std::string> rest(args.rbegin(), args.rend() - 1);
    try {
      // rend() - 1 leaves out args[0], the command's name: {design, --set, vac=110} is handed over
      // as {vac=110, --set}. The handler for CallForHelp has to stand before the one for
      // ParseError, its base class, or asking for help would end as a usage error.
      app->parse(rest);
    } catch (const CLI::CallForHelp&) {
      out << app->help();
      return 0;
    } catch (const CLI::ParseError& e) {
      // Thrown from the inner handler but still within the outer try block, so it ends in the
      // UsageError handler below like the other usage errors.
      throw Reason(e);
    }
    // What no option took; "--" itself only ends the options.
    for (const std::string& extra : app->remaining()) {
      // Looked at before Check, so an option the command does not take is reported first, ahead of
      // complaints about values or about the stray word that was meant as its value.
      if (extra != "--") throw Unexpected(*command, extra);
    }
    Check(o);
    return command->run(o, out, err);
  } catch (const FileRefused& e) {
    // Gives the reason alone: the command line was well formed and the file is the trouble, so no
    // pointer to the help follows.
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
    // Comes last because bad_alloc is a std::exception too and would be caught here with the wrong
    // text and code. Other failures end with 1 rather than 2.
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
  // Reached with a code of 0 or 1 when the flush fails or an earlier write has already put the
  // stream in a failed state, which stays set. The result becomes 2, so a script does not take a
  // cut-off output for a finished one.
  err << "corvane-cli: cannot write to standard output: " << OutputFailureReason(out) << '\n';
  return 2;
}

}  // namespace corvane::cli
