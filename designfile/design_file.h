// Design files: the inputs a designer set in the wizard, kept in a small
// JSON document, to be opened again by the windows or the batch calculator.
//
//   {
//     "format": "corvane-design",
//     "version": 2,
//     "name": "65 W adapter",
//     "notes": "",
//     "inputs": { "vo_rated": "19", "ns": "10", "bw": "7.8\r\n" },
//     "results": { "vs_max": "380.42", ... },
//     "messages": [],
//     "saved_by": "Corvane 1.0.0"
//   }
//
// Version 2 (written): `inputs` holds exactly the inputs the designer set,
// under their command-line keys, each text as it was given, line ends
// included; opening the file gives each of them to its box, also a text that
// is the box's default, and leaves every other box to its page. Version 1
// (read only) held every input box's text; a text equal to its box's
// default counts as not set, as that version could not tell the two apart.
// `results` and `messages` are what the walk showed when the file was
// saved; they are written for people and reports and are never read back.
// Reading is strict: anything the program cannot take for what the user
// meant is refused with one reason that names the file and the key, or the
// line and column, and gives nothing.
//
// The input keys come from the table the caller gives (every input of the
// descriptor tables), so a new input of the file is a new row there.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomic_file.h"

namespace corvane::ui {

inline constexpr std::string_view kDesignFormat = "corvane-design";
inline constexpr int kDesignVersion = 2;  // the version written, the newest one read
inline constexpr std::string_view kDesignExtension = ".corvane";
inline constexpr std::string_view kDesignMediaType = "application/x-corvane-design";
// The largest design file that is read.
inline constexpr std::size_t kDesignFileLimit = std::size_t{1} << 20;

// An input the file may hold, and the text its box starts with.
struct InputDefault {
  std::string_view key;
  std::string_view text;
};

struct KeyText {
  std::string key;
  std::string text;
  bool operator==(const KeyText&) const = default;
};

struct DesignFile {
  // The design's properties (see kDesignProperties).
  std::string name;
  std::string notes;
  // The inputs the designer set, in the order of the input table; written
  // in this order.
  std::vector<KeyText> inputs;
  std::vector<KeyText> results;
  std::vector<std::string> messages;
};

// A text the designer gives the design beside its inputs: a member of the
// file (written after "version", in this order, always; optional when read)
// and a field of the windows' design-properties dialog (Ctrl+I). A new
// property is a member of DesignFile and a row here.
struct DesignProperty {
  std::string_view key;    // the file's member
  std::string_view label;  // the dialog's label, and the sheet's
  std::string DesignFile::*text;
  bool multiline;
};
inline constexpr DesignProperty kDesignProperties[] = {
    {"name", "Name", &DesignFile::name, false},
    {"notes", "Notes", &DesignFile::notes, true},
};

// "Corvane <version>", the `saved_by` of every file this program writes.
std::string_view SavedBy();

// The file's bytes: the members in the order above, two-space indentation,
// UTF-8, a final line end. Texts are kept to the byte, line ends included.
// Fails only for a text that is not UTF-8, naming it.
struct DesignFileText {
  std::string bytes;
  std::string reason;  // empty on success
  bool ok() const { return reason.empty(); }
};
DesignFileText FormatDesignFile(const DesignFile& design);

// A design read from a file, or why it was refused. On success `inputs`
// holds the inputs the file sets, in the table's order: of a version 2 file
// every input it holds, of a version 1 file those whose text is not the
// default of its box. Results and messages are never read.
struct DesignFileReading {
  DesignFile design;
  std::string reason;  // empty on success
  bool ok() const { return reason.empty(); }
};

// Reads a design from the bytes of a file. `source` names the file in the
// reason ("a.corvane: unknown input key \"vac_mn\"", "a.corvane:3:14: not
// JSON: ...").
DesignFileReading ParseDesignFile(std::string_view bytes, std::span<const InputDefault> inputs,
                                  std::string_view source);

// The same for a file on disk: only a regular file of at most 1 MiB is read,
// and a pipe or a device is refused without blocking.
DesignFileReading OpenDesignFile(const std::string& path, std::span<const InputDefault> inputs);

// Formats the design and replaces the file at `path` with it in one step;
// a failure leaves the old file as it was.
FileResult SaveDesignFile(const std::string& path, const DesignFile& design);

}  // namespace corvane::ui
