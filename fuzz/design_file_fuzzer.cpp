// Design files, on arbitrary bytes.
//
// With a first byte of 0 the rest is read as a design file: reading never
// raises, a refusal is one line of UTF-8 that starts with the file's name,
// and a design it takes sets inputs of the table only, each once, in the
// table's order, and comes back the same once written and read again. Otherwise the rest,
// cut at every 0xFF, gives a design's texts: writing refuses exactly the
// designs with a text that is not UTF-8, and what it writes reads back to
// the byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "designfile/design_file.h"
#include "fuzz/fuzz_check.h"

namespace {

using corvane::fuzz::Quoted;
using corvane::fuzz::Require;
using namespace corvane::ui;

const InputDefault kInputs[] = {{"vac_min", "88"}, {"bw", "7.8\r\n"}, {"bobbin", "EE28"}, {"n", "4"}};

bool IsUtf8(std::string_view s) { return corvane::FirstInvalidUtf8(s) == std::string_view::npos; }

void Reread(const DesignFile& design, const std::string& bytes) {
  const DesignFileReading back = ParseDesignFile(bytes, kInputs, "f");
  Require(back.ok(), [&] { return "a written design is refused: " + back.reason + "\n" + bytes; });
  Require(back.design.name == design.name && back.design.notes == design.notes,
          [&] { return "the name or the notes changed: " + Quoted(bytes); });
  Require(back.design.inputs == design.inputs,
          [&] { return "the inputs came back otherwise: " + Quoted(bytes); });
}

void ReadFile(std::string_view bytes) {
  const DesignFileReading r = ParseDesignFile(bytes, kInputs, "in.corvane");
  if (!r.ok()) {
    Require(r.reason.rfind("in.corvane", 0) == 0 && r.reason.find_first_of("\r\n") == std::string::npos &&
                IsUtf8(r.reason) && r.reason.size() < 400,
            [&] { return "a bad reason: " + Quoted(r.reason); });
    Require(r.design.inputs.empty(), [] { return "a refused file gave inputs"; });
    return;
  }
  std::size_t next = 0;
  for (const KeyText& kt : r.design.inputs) {
    while (next < std::size(kInputs) && kInputs[next].key != kt.key) ++next;
    Require(next < std::size(kInputs), [] { return "an input out of the table or out of its order"; });
    ++next;
  }
  const DesignFileText text = FormatDesignFile(r.design);
  Require(text.ok(), [&] { return "a design that was read cannot be written: " + text.reason; });
  Reread(r.design, text.bytes);
}

void WriteDesign(std::string_view rest) {
  std::vector<std::string> texts(1);
  for (const char c : rest) {
    if (static_cast<unsigned char>(c) == 0xFF) {
      texts.emplace_back();
    } else {
      texts.back() += c;
    }
  }
  texts.resize(8);
  DesignFile d;
  d.name = texts[0];
  d.notes = texts[1];
  for (std::size_t i = 0; i < std::size(kInputs); ++i)
    d.inputs.push_back({std::string(kInputs[i].key), texts[2 + i]});
  d.results = {{"vs_max", texts[6]}};
  d.messages = {texts[7]};
  bool allUtf8 = true;
  for (const std::string& t : texts) allUtf8 = allUtf8 && IsUtf8(t);
  const DesignFileText text = FormatDesignFile(d);
  Require(text.ok() == allUtf8, [&] {
    return "writing " + std::string(text.ok() ? "took" : "refused") + " " + Quoted(rest) + ": " + text.reason;
  });
  if (text.ok()) Reread(d, text.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 0) {
    ReadFile(rest);
  } else {
    WriteDesign(rest);
  }
  return 0;
}
