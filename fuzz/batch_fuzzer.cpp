// The batch calculator on arbitrary bytes. The first byte chooses what to
// run:
//  - a design walk with any number of settings, each any text for any key,
//    checked as the windows are (fuzz/batch_checks.h);
//  - a command line of the design and keys commands (never sweep or report,
//    which write files, sweep on every core), which must end with exit code 0, 1
//    or 2, a usage error reported on the error stream, and valid UTF-8
//    outputs;
//  - a sweep plan from any four texts: a usage error, or a plan of at most
//    the allowed points whose values are finite; a plan of up to three
//    points also runs on two threads, and each point must come out as the
//    same walk run alone;
//  - the JSON and CSV quoting of any text, which must stay valid UTF-8.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/formats.h"
#include "cli/keys.h"
#include "cli/plot.h"
#include "cli/sweep.h"
#include "fuzz/batch_checks.h"
#include "fuzz/byte_choices.h"
#include "fuzz/fuzz_check.h"

namespace {

using corvane::cli::Design;
using corvane::cli::Keys;
using corvane::cli::Setting;
using corvane::fuzz::ByteChoices;
using corvane::fuzz::Quoted;
using corvane::fuzz::Require;
using corvane::session::IsUtf8;

std::vector<Setting> SettingsFrom(ByteChoices& choices) {
  std::vector<Setting> settings;
  for (std::size_t n = choices.pick(16); n > 0 && !choices.exhausted(); --n) {
    const auto& key = *Keys()[choices.pick(Keys().size())];
    settings.push_back({&key, choices.text()});
  }
  return settings;
}

void DesignWalk(ByteChoices& choices) {
  const std::vector<Setting> settings = SettingsFrom(choices);
  const Design design = corvane::cli::RunDesign(settings);
  const std::string problem = corvane::session::CheckDesign(design, settings);
  Require(problem.empty(), [&] {
    return problem + "\nafter corvane-cli design" + corvane::session::DescribeSettings(settings);
  });
}

void CommandLine(ByteChoices& choices) {
  static const char* const commands[] = {"design", "keys", "--help", "-h", "help", ""};
  static const char* const words[] = {"--set", "--format", "text", "json", "--out", "--plot", "--help", "-"};
  std::vector<std::string> args;
  const std::size_t command = choices.pick(std::size(commands) + 1);
  args.push_back(command < std::size(commands) ? commands[command] : choices.text());
  if (args[0] == "sweep" || args[0] == "report") args[0] = "design";
  for (std::size_t n = choices.pick(8); n > 0 && !choices.exhausted(); --n) {
    switch (choices.pick(4)) {
      case 0:
        args.push_back(words[choices.pick(std::size(words))]);
        break;
      case 1:
        args.push_back(std::string("--set=") + Keys()[choices.pick(Keys().size())]->key + "=" +
                       choices.text());
        break;
      case 2:
        args.push_back(Keys()[choices.pick(Keys().size())]->key + std::string("=") + choices.text());
        break;
      default:
        args.push_back(choices.text());
        break;
    }
  }
  std::ostringstream out, err;
  const int code = corvane::cli::RunCommandLine(args, out, err);
  auto line = [&] {
    std::string all = "corvane-cli";
    for (const std::string& a : args) all += " " + Quoted(a);
    return all;
  };
  Require(code == 0 || code == 1 || code == 2,
          [&] { return line() + " exits with " + std::to_string(code); });
  Require(code != 2 || err.str().rfind("corvane-cli: ", 0) == 0,
          [&] { return line() + " is a usage error without its reason: " + Quoted(err.str()); });
  Require(IsUtf8(out.str()), [&] { return line() + " writes output that is not valid UTF-8"; });
  Require(IsUtf8(err.str()), [&] { return line() + " writes errors that are not valid UTF-8"; });
}

bool SameWalk(const Design& a, const Design& b) {
  return a.reached == b.reached && a.texts == b.texts && a.mode == b.mode && a.messages == b.messages &&
         a.problems == b.problems && a.stopped == b.stopped;
}

void Sweep(ByteChoices& choices) {
  const auto& key = *Keys()[choices.pick(Keys().size())];
  const std::string from = choices.text(), to = choices.text(), step = choices.text();
  auto call = [&] {
    return std::string("sweep ") + key.key + " " + Quoted(from) + " " + Quoted(to) + " " + Quoted(step);
  };
  corvane::cli::SweepPlan plan;
  try {
    plan = corvane::cli::PlanSweep(key.key, from, to, step);
  } catch (const corvane::cli::UsageError&) {
    return;
  }
  Require(plan.count >= 1 && plan.count <= corvane::cli::kMaxSweepPoints,
          [&] { return call() + " plans " + std::to_string(plan.count) + " points"; });
  for (std::size_t i : {std::size_t{0}, plan.count / 2, plan.count - 1}) {
    Require(std::isfinite(plan.value(i)),
            [&] { return call() + ": point " + std::to_string(i) + " is not finite"; });
    Require(corvane::session::IsNumberText(plan.valueText(i)), [&] {
      return call() + ": point " + std::to_string(i) + " is written " + Quoted(plan.valueText(i));
    });
  }
  if (plan.count > 3) return;
  const std::vector<Setting> settings = SettingsFrom(choices);
  const std::vector<Design> swept = corvane::cli::RunSweep(plan, settings, 2);
  Require(swept.size() == plan.count, [&] { return call() + " gives a wrong number of walks"; });
  for (std::size_t i = 0; i < plan.count; ++i) {
    std::vector<Setting> alone = settings;
    alone.push_back({&key, plan.valueText(i)});
    Require(SameWalk(swept[i], corvane::cli::RunDesign(alone)), [&] {
      return call() + ": point " + std::to_string(i) + " differs from the same walk run alone";
    });
  }
}

void Quoting(ByteChoices& choices) {
  const std::string text = choices.text() + choices.text();
  const std::string json = corvane::cli::JsonString(text);
  Require(IsUtf8(json) && json.size() >= 2 && json.front() == '"' && json.back() == '"',
          [&] { return "JsonString(" + Quoted(text) + ") = " + Quoted(json); });
  for (unsigned char c : json) {
    Require(c >= 0x20, [&] { return "JsonString(" + Quoted(text) + ") keeps a control character"; });
  }
  const std::string csv = corvane::cli::CsvField(text);
  Require(IsUtf8(csv), [&] { return "CsvField(" + Quoted(text) + ") = " + Quoted(csv); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteChoices choices(data, size);
  const std::size_t what = choices.pick(100);
  if (what < 65) {
    DesignWalk(choices);
  } else if (what < 80) {
    CommandLine(choices);
  } else if (what < 92) {
    Sweep(choices);
  } else {
    Quoting(choices);
  }
  return 0;
}
