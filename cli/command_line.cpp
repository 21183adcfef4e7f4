// The command line of corvane-cli: its three commands, their options, the
// files they write and the exit codes.

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/formats.h"
#include "cli/plot.h"
#include "cli/report_command.h"
#include "cli/sweep.h"
#include "cli/text_support.h"

namespace corvane::cli {

const char* Usage() {
  return "usage: corvane-cli design [--set KEY=TEXT]... [--format text|json]\n"
         "       corvane-cli sweep KEY FROM TO STEP [--set KEY=TEXT]... [--out FILE.csv] [--plot FILE.svg]\n"
         "       corvane-cli report [--set KEY=TEXT]... --out FILE.html|FILE.pdf\n"
         "       corvane-cli keys [--format text|json]\n"
         "       corvane-cli --help\n"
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
         "Exit status: 0 when every walk reached page 4 with all its calculations\n"
         "complete, 1 when a Next gate refused or a calculation could not complete,\n"
         "2 for a usage error.\n";
}

namespace {

enum class Format { Text, Json };

struct Options {
  std::vector<std::string> positional;
  std::vector<Setting> settings;
  std::optional<Format> format;
  std::optional<std::string> out;
  std::optional<std::string> plot;
  bool help = false;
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

// Reads the options that `command` accepts; everything else not starting
// with "--" is positional.
Options ParseOptions(const std::vector<std::string>& args, const std::string& command) {
  Options o;
  const bool design = command == "design", sweep = command == "sweep", keys = command == "keys";
  const bool report = command == "report";
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--name VALUE" or "--name=VALUE".
    auto value = [&](const char* name, bool allowed) -> std::optional<std::string> {
      const std::string flag = name;
      if (a != flag && a.rfind(flag + "=", 0) != 0) return std::nullopt;
      if (!allowed) throw UsageError(command + " takes no " + flag + " option");
      if (a.size() > flag.size()) return a.substr(flag.size() + 1);
      if (i + 1 >= args.size()) throw UsageError(flag + " needs a value");
      return args[++i];
    };
    auto once = [&](std::optional<std::string>& slot, const std::string& v, const char* name) {
      if (slot) throw UsageError(std::string(name) + " is given twice");
      slot = v;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (auto v = value("--set", design || sweep || report)) {
      o.settings.push_back(ParseSetting(*v));
    } else if (auto v = value("--format", design || keys)) {
      if (o.format) throw UsageError("--format is given twice");
      if (*v == "text") {
        o.format = Format::Text;
      } else if (*v == "json") {
        o.format = Format::Json;
      } else {
        throw UsageError("unknown format '" + Visible(*v) + "': expected text or json");
      }
    } else if (auto v = value("--out", sweep || report)) {
      once(o.out, *v, "--out");
    } else if (auto v = value("--plot", sweep)) {
      once(o.plot, *v, "--plot");
    } else if (a.rfind("--", 0) == 0 && a.size() > 2) {
      throw UsageError("unknown option '" + Visible(a) + "'");
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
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
  if (o.positional.size() < 4) throw UsageError("sweep needs KEY FROM TO STEP");
  if (o.positional.size() > 4) throw UsageError("unexpected argument '" + Visible(o.positional[4]) + "'");
  const SweepPlan plan = PlanSweep(o.positional[0], o.positional[1], o.positional[2], o.positional[3]);
  for (const Setting& s : o.settings) {
    if (s.key == plan.key) throw UsageError("--set " + std::string(s.key->key) + " is the swept key");
  }
  if (o.out && o.plot && *o.out == *o.plot) throw UsageError("--out and --plot name the same file");

  // Both files are opened before the first point runs: a file that cannot
  // be written is a usage error, not the end of a long sweep.
  std::unique_ptr<std::ofstream> csvFile = o.out ? OpenForWriting(*o.out) : nullptr;
  std::unique_ptr<std::ofstream> svgFile = o.plot ? OpenForWriting(*o.plot) : nullptr;
  std::ostream& csv = csvFile ? *csvFile : out;

  std::optional<LossPlot> plot;
  if (svgFile) plot.emplace(*plan.key);
  WriteCsvHeader(csv, *plan.key);
  std::size_t incomplete = 0;
  constexpr std::size_t kReported = 20;
  RunSweep(plan, o.settings, AllThreads(),
           [&](std::size_t i, const std::string& value, const cli::Design& d) {
             WriteCsvRow(csv, value, d);
             if (plot) plot->add(plan.value(i), d);
             if (d.complete()) return;
             if (++incomplete <= kReported) {
               for (const std::string& p : d.problems) {
                 err << "corvane-cli: " << plan.key->key << '=' << value << ": " << Visible(p) << '\n';
               }
             }
           });
  if (incomplete > kReported) {
    err << "corvane-cli: " << incomplete - kReported << " more incomplete points not shown\n";
  }
  if (incomplete > 0) {
    err << "corvane-cli: " << incomplete << " of " << plan.count << " points incomplete\n";
  }
  if (plot) plot->write(*svgFile);
  if (csvFile) Finish(*csvFile, *o.out);
  if (svgFile) Finish(*svgFile, *o.plot);
  out.flush();
  return incomplete == 0 ? 0 : 1;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.empty()) throw UsageError("no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
      out << Usage();
      return 0;
    }
    if (command != "design" && command != "sweep" && command != "keys" && command != "report") {
      throw UsageError("unknown command '" + Visible(command) + "'");
    }
    const Options o = ParseOptions(args, command);
    if (o.help) {
      out << Usage();
      return 0;
    }
    if (command == "design") return DesignCommand(o, out, err);
    if (command == "keys") return KeysCommand(o, out);
    if (command == "report") return ReportCommand(o.settings, o.out, o.positional, out, err);
    return SweepCommand(o, out, err);
  } catch (const UsageError& e) {
    err << "corvane-cli: " << e.what() << '\n' << Usage();
    return 2;
  } catch (const std::exception& e) {
    err << "corvane-cli: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace corvane::cli
