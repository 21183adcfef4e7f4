// Design files and the wizard: which inputs a file may hold, the file of a
// walk, the texts a file gives a walk, the inputs the designer set in the
// windows, and a file replayed on the windows' own pages. Shared by the
// windows and the batch calculator.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "designfile/design_file.h"
#include "flyback/vendor_inputs.h"
#include "wizard/message_boxes.h"
#include "wizard/page_flow.h"
#include "wizard/walk.h"

namespace corvane::ui {

// Every input box of the four pages under its command-line key, with the
// text the box starts with, page by page in the order the windows show them,
// then the parts (core and material, wizard/parts.h), which start empty,
// then the physical analysis's settings with their defaults, then the
// inputs of the transformer construction sheet (flyback/vendor_inputs.h).
std::span<const InputDefault> DesignInputs();

// The parts a design file names, by their catalogue names (the file's
// reading has checked them).
PartChoice PartsOfFile(const DesignFile& file);
// The texts a design file gives the physical analysis's settings
// (t_ambient, winding_order, insulation, clamp_ratio, j_limit).
AnalysisSettings AnalysisSettingsOfFile(const DesignFile& file);

// The transformer construction sheet's inputs a design file sets; the others
// keep their defaults.
flyback::vendor::Texts VendorTextsOf(const DesignFile& file);
// The file with the inputs `texts` set in place of the construction sheet's
// inputs it held, after the other inputs, in the order of the table.
void SetVendorTexts(DesignFile& file, const flyback::vendor::Texts& texts);

// The design file of a walk with `settings`: the inputs the walk was
// given, each the last text given for it, in the order of DesignInputs();
// the text of every result of the pages reached; and the walk's messages.
// The inputs are the texts as given, not as a page may have replaced or
// reformatted them (a refused turns ratio becomes the middle of its range,
// "4" becomes "4.00"), so that opening the file walks the same walk again,
// to the same messages; an input not given is not in the file and keeps the
// text its page gives it (page 3's turns come from page 2). The parts the
// design names (`design.parts`) and the analysis's settings it was given
// (`design.analysis`) are inputs of the file too, and the transformer
// construction sheet's inputs the designer set (`vendor`) follow.
DesignFile DesignFileOf(const Design& design, const std::vector<Setting>& settings, std::string name = {},
                        std::string notes = {}, const flyback::vendor::Texts& vendor = {});

// The texts a design file gives a walk, in the order of DesignInputs(): one
// for every input the file sets, also a text that is its box's default.
std::vector<Setting> SettingsOf(const DesignFile& file);

// The inputs the designer set in the wizard's windows, as a walk's
// settings in the order of DesignInputs(): every box of a page created so
// far that the designer typed into (a design replayed on the windows types
// its texts too), with the text it held right after the last typing, and
// for a page not yet created the last of `pending` for each field. The
// windows and the batch calculator save the same file for the same
// inputs.
std::vector<Setting> DesignerInputs(PageFlow& flow, const std::vector<Setting>& pending);

// The windows' messages, which can be heard without being shown: while a
// design file is replayed they go to a record instead of the screen.
class MutableMessages : public Messages {
 public:
  explicit MutableMessages(Messages& shown) : shown_(shown) {}
  void show(std::string_view text) override;
  // Messages go to `heard` from now on; nullptr shows them again.
  void hearInto(RecordedMessages* heard) { heard_ = heard; }

 private:
  Messages& shown_;
  RecordedMessages* heard_ = nullptr;
};

// Replays a design on a page flow of the windows that has not started yet
// and whose windows speak through `messages`: the walk of `settings` as the
// batch calculator runs it, every message it meets heard and not shown. The
// flow is left on the last page the walk reached, with every box as
// `corvane-cli design` reports it; the caller shows that page.
Design ReplayDesign(PageFlow& flow, MutableMessages& messages, const std::vector<Setting>& settings);

}  // namespace corvane::ui
