/*
 * Carries a design between a wizard walk and a design file, in both directions. Saving collects
 * the field texts, the parts and the construction sheet's texts into one list of key and text
 * pairs; opening picks the settings, the parts and the sheet's texts back out of that list, each
 * function taking the keys it recognises and passing over the others. The pages are walked in
 * table order, whatever order the settings came in. Replaying runs the walk on the windows' own
 * flow while their messages are diverted to a record.
 */
#include "designfile/design_io.h"

#include "flyback/fields.h"
#include "wizard/parts.h"

namespace corvane::ui {

namespace fb = flyback;

namespace {

// The last text `settings` give the field, or nullptr.
const std::string* LastFor(const std::vector<Setting>& settings, const fb::FieldDesc& field) {
  // Searched from the back, so of 12 and then 19 given for one field, 19 is found. Fields match by
  // the descriptor's address, so a copied FieldDesc would not be found. The pointer leads into
  // `settings` and lasts only while that vector is unchanged.
  for (auto it = settings.rbegin(); it != settings.rend(); ++it) {
    if (it->key == &field) return &it->text;
  }
  return nullptr;
}

}  // namespace

std::span<const InputDefault> DesignInputs() {
  static const std::vector<InputDefault> inputs = [] {
    std::vector<InputDefault> all;
    for (fb::Page p : fb::kPages) {
      for (const fb::FieldDesc& f : fb::FieldsOf(p)) {
        if (f.role == fb::Role::Input) all.push_back({f.key, f.defaultText});
      }
    }
    all.push_back({kCoreKey, ""});
    all.push_back({kMaterialKey, ""});
    for (const fb::vendor::InputDesc& v : fb::vendor::kInputs) all.push_back({v.key, v.defaultText});
    return all;
  }();
  return inputs;
}

DesignFile DesignFileOf(const Design& design, const std::vector<Setting>& settings, std::string name,
                        std::string notes, const fb::vendor::Texts& vendor) {
  DesignFile file;
  file.name = std::move(name);
  file.notes = std::move(notes);
  for (fb::Page p : fb::kPages) {
    for (const fb::FieldDesc& f : fb::FieldsOf(p)) {
      // A field with neither a given text nor a shown one leaves no entry, rather than an empty
      // one.
      if (f.role == fb::Role::Input) {
        if (const std::string* given = LastFor(settings, f)) file.inputs.push_back({f.key, *given});
      } else if (const std::string* shown = design.text(f)) {
        file.results.push_back({f.key, *shown});
      }
    }
  }
  if (!design.parts.core.empty()) file.inputs.push_back({std::string(kCoreKey), design.parts.core});
  if (!design.parts.material.empty())
    file.inputs.push_back({std::string(kMaterialKey), design.parts.material});
  file.messages = design.messages;
  SetVendorTexts(file, vendor);
  return file;
}

PartChoice PartsOfFile(const DesignFile& file) {
  PartChoice parts;
  for (const KeyText& kt : file.inputs) {
    if (kt.key == kCoreKey && !kt.text.empty()) {
      if (const CoreLookup c = LookUpCore(kt.text); c.shape) parts.core = c.shape->name;
    } else if (kt.key == kMaterialKey && !kt.text.empty()) {
      if (const MaterialLookup m = LookUpMaterial(kt.text); m.material) parts.material = m.material->name;
    }
  }
  return parts;
}

fb::vendor::Texts VendorTextsOf(const DesignFile& file) {
  fb::vendor::Texts texts;
  for (const KeyText& kt : file.inputs) {
    if (const fb::vendor::InputDesc* v = fb::vendor::FindInput(kt.key)) texts.set(v->id, kt.text);
  }
  return texts;
}

void SetVendorTexts(DesignFile& file, const fb::vendor::Texts& texts) {
  // Clearing the sheet's keys first makes this a replacement: a text held before but not set in
  // `texts` goes away, and a second call adds no duplicates.
  std::erase_if(file.inputs, [](const KeyText& kt) { return fb::vendor::FindInput(kt.key) != nullptr; });
  for (const fb::vendor::InputDesc& v : fb::vendor::kInputs) {
    if (texts.isSet(v.id)) file.inputs.push_back({v.key, std::string(texts.text(v.id))});
  }
}

std::vector<Setting> SettingsOf(const DesignFile& file) {
  std::vector<Setting> settings;
  settings.reserve(file.inputs.size());
  for (const KeyText& kt : file.inputs) {
    const fb::FieldDesc* f = fb::FindByKey(kt.key);
    if (f && f->role == fb::Role::Input) settings.push_back({f, kt.text});
  }
  return settings;
}

std::vector<Setting> DesignerInputs(PageFlow& flow, const std::vector<Setting>& pending) {
  std::vector<Setting> inputs;
  for (fb::Page p : fb::kPages) {
    const WindowModel* w = flow.window(WindowOf(p));
    for (const fb::FieldDesc& f : fb::FieldsOf(p)) {
      if (f.role != fb::Role::Input) continue;
      // A window that exists decides alone: a box not typed into gives nothing, even if `pending`
      // holds a text for it.
      if (w) {
        if (w->hasBox(f.control) && w->box(f.control).typed()) {
          inputs.push_back({&f, w->box(f.control).typedText()});
        }
      } else if (const std::string* given = LastFor(pending, f)) {
        inputs.push_back({&f, *given});
      }
    }
  }
  return inputs;
}

void MutableMessages::show(std::string_view text) {
  if (heard_) {
    heard_->show(text);
  } else {
    shown_.show(text);
  }
}

Design ReplayDesign(PageFlow& flow, MutableMessages& messages, const std::vector<Setting>& settings) {
  // The record lives on this stack frame, so the pointer to it is taken back before returning.
  RecordedMessages heard;
  messages.hearInto(&heard);
  Design d = RunDesign(flow, heard, settings);
  messages.hearInto(nullptr);
  return d;
}

}  // namespace corvane::ui
