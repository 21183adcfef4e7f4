#include "cli/report_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/sweep.h"
#include "cli/text_support.h"
#include "core/atomic_file.h"
#include "sheet/sheet_html.h"
#include "sheet/sheet_source.h"

namespace corvane::cli {

namespace {

enum class SheetFormat { Html, Pdf };

SheetFormat FormatOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (dot != std::string::npos && dot > 0 && (ext == "html" || ext == "htm")) return SheetFormat::Html;
  if (dot != std::string::npos && dot > 0 && ext == "pdf") return SheetFormat::Pdf;
  throw UsageError("cannot tell the report's format from " + Shown(path) +
                   ": expected FILE.html or FILE.pdf");
}

// The PDF comes from the module modules/corvane-sheet-pdf.so beside the program
// (CORVANE_SHEET_PDF names another), loaded only now: it brings Qt Gui,
// which paints on its display-free platform.
std::string PdfOf(const ui::BuildSheet& sheet) {
  using Writer = int (*)(const ui::BuildSheet*, std::string*, std::string*);
  static Writer writer = nullptr;
  static std::string missing;
  if (!writer && missing.empty()) {
    std::vector<std::string> candidates;
    if (const char* chosen = std::getenv("CORVANE_SHEET_PDF")) candidates.push_back(chosen);
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) candidates.push_back((exe.parent_path() / "modules" / "corvane-sheet-pdf.so").string());
    for (const std::string& path : candidates) {
      void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module) {
        missing = dlerror();
        continue;
      }
      writer = reinterpret_cast<Writer>(dlsym(module, "corvane_sheet_pdf"));
      if (writer) break;
      missing = path + " has no PDF writer";
    }
    if (!writer && missing.empty()) missing = "no PDF writer module";
  }
  if (!writer) throw std::runtime_error("cannot write PDF: " + missing);
  std::string pdf, error;
  if (writer(&sheet, &pdf, &error) != 0) throw std::runtime_error(error);
  return pdf;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const FileResult r = corvane::WriteFileAtomically(path, bytes);
  if (!r) throw UsageError(r.reason());
}

int ReportCommand(const std::vector<Setting>& settings, const std::optional<std::string>& outPath,
                  const std::vector<std::string>& positional, bool strict, std::ostream& out,
                  std::ostream& err, const std::string& designFile, const std::string& designName,
                  const std::string& designNotes) {
  if (!positional.empty()) throw UsageError("unexpected argument " + Shown(positional.front()));
  if (!outPath || outPath->empty()) throw UsageError("report needs --out FILE.html or --out FILE.pdf");
  const SheetFormat format = FormatOf(*outPath);
  // Before the walk: a file that cannot be written is a usage error.
  if (const FileResult r = CheckWritable(*outPath); !r) throw UsageError(r.reason());
  const Design d = RunDesign(settings);
  const ui::BuildSheet sheet = ui::SheetOfDesign(d, settings, designFile, designName, designNotes);
  const std::string bytes = format == SheetFormat::Html ? ui::BuildSheetHtml(sheet) : PdfOf(sheet);
  if (bytes.empty()) throw std::runtime_error("the PDF could not be drawn");
  WriteFileAtomically(*outPath, bytes);
  out.flush();
  for (const std::string& p : d.problems) err << "corvane-cli: " << Visible(p) << '\n';
  const bool strictFails = strict && !d.messages.empty();
  if (strictFails) err << "corvane-cli: --strict: " << ShownMessages(d.messages) << '\n';
  return d.complete() && !strictFails ? 0 : 1;
}

}  // namespace corvane::cli
