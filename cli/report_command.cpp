#include "cli/report_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dlfcn.h>
#include <elf.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>

#include "cli/sweep.h"
#include "cli/text_support.h"
#include "core/atomic_file.h"
#include "sheet/sheet_html.h"
#include "sheet/sheet_source.h"
#include "wizard/stale_figures.h"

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

// The bytes of the file at `fd` from `offset`, all of them or false.
bool ReadAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
  auto* p = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

// Why the file at `path` cannot be a whole shared library of this machine,
// or empty: it must be a regular ELF file at least as long as its headers
// and the segments the loader maps say. A copy cut short would be mapped
// all the same and fault (SIGBUS) when the missing part is first touched.
std::string ModuleDefect(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  const auto size = static_cast<std::uint64_t>(info.st_size);
  Elf64_Ehdr header{};
  if (!ReadAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN) {
    return "not a shared library";
  }
  std::uint64_t needed = std::uint64_t{header.e_shoff} + std::uint64_t{header.e_shnum} * header.e_shentsize;
  const std::uint64_t headers =
      std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * header.e_phentsize;
  if (header.e_phentsize != sizeof(Elf64_Phdr) || headers > size) {
    needed = std::max(needed, headers);
  } else {
    for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
      Elf64_Phdr segment{};
      if (!ReadAt(fd, &segment, sizeof segment, header.e_phoff + std::uint64_t{i} * sizeof segment)) {
        return "cannot be read";
      }
      if (segment.p_type == PT_LOAD) needed = std::max(needed, segment.p_offset + segment.p_filesz);
    }
  }
  if (needed > size) {
    return "the file is cut short (" + std::to_string(size) + " bytes of at least " + std::to_string(needed) +
           ")";
  }
  return {};
}

// What a fault inside the module says before the program ends: one line
// naming the module, written from the signal handler.
char faultLine[512];
std::size_t faultLineSize = 0;

void ModuleFault(int) {
  (void)!::write(2, faultLine, faultLineSize);
  ::_exit(2);
}

// While it lives, a bus error (a module file cut short, or changed while in
// use, that the checks before loading could not see) ends the program with
// that line.
class FaultNamesModule {
 public:
  explicit FaultNamesModule(const std::string& module) {
    const std::string line =
        "corvane-cli: the PDF module " + PrintablePath(module) + " failed (its file cannot be read whole)\n";
    faultLineSize = std::min(line.size(), sizeof faultLine);
    std::memcpy(faultLine, line.data(), faultLineSize);
    struct sigaction action {};
    action.sa_handler = ModuleFault;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &old_);
  }
  ~FaultNamesModule() { ::sigaction(SIGBUS, &old_, nullptr); }
  FaultNamesModule(const FaultNamesModule&) = delete;
  FaultNamesModule& operator=(const FaultNamesModule&) = delete;

 private:
  struct sigaction old_ {};
};

using Writer = int (*)(const ui::BuildSheet*, std::string*, std::string*);
using VersionOf = const char* (*)();

// The PDF comes from the module modules/corvane-sheet-pdf.so beside the
// program, loaded only now: it brings Qt Gui, which paints on its
// display-free platform. CORVANE_SHEET_PDF names another module instead, for
// the tests, which are not beside one; nothing falls back from the module
// chosen to another.
std::mutex pdfMutex;
std::vector<std::string> pdfModulePaths;  // in place of the one beside the program, when set

std::string ModulePath() {
  if (const char* chosen = std::getenv("CORVANE_SHEET_PDF"); chosen && *chosen) return chosen;
  // A program that is not corvane-cli names its own places: the first that
  // holds a file is the module.
  for (const std::string& place : pdfModulePaths) {
    if (::access(place.c_str(), F_OK) == 0) return place;
  }
  if (!pdfModulePaths.empty()) return pdfModulePaths.front();
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    throw FileRefused("cannot write PDF: the program cannot find its own folder (" + ec.message() + ")");
  return (exe.parent_path() / "modules" / "corvane-sheet-pdf.so").string();
}

// The module's writer, or a FileRefused naming the module and why not.
Writer LoadWriter(const std::string& path) {
  const std::string named = "cannot write PDF: the PDF module " + PrintablePath(path);
  if (const std::string defect = ModuleDefect(path); !defect.empty())
    throw FileRefused(named + ": " + defect);
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw FileRefused(named + " cannot be loaded: " + Visible(dlerror()));
  const auto version = reinterpret_cast<VersionOf>(dlsym(module, "corvane_sheet_pdf_version"));
  if (!version) throw FileRefused(named + " is no PDF module of Corvane (it has no version)");
  if (const std::string v = version(); v != CORVANE_VERSION) {
    throw FileRefused(named + " is of version " + Shown(v) + ", not " + CORVANE_VERSION);
  }
  const auto writer = reinterpret_cast<Writer>(dlsym(module, "corvane_sheet_pdf"));
  if (!writer) throw FileRefused(named + " has no PDF writer");
  return writer;
}

std::string PdfOf(const ui::BuildSheet& sheet) {
  // One sheet at a time: the module is loaded once, and Qt paints in one
  // application object.
  const std::lock_guard lock(pdfMutex);
  static std::string path;
  static Writer writer = nullptr;
  if (!writer) {
    path = ModulePath();
    const FaultNamesModule guard(path);
    writer = LoadWriter(path);
  }
  const FaultNamesModule guard(path);
  std::string pdf, error;
  if (writer(&sheet, &pdf, &error) != 0) throw std::runtime_error(error);
  return pdf;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const FileResult r = corvane::WriteFileAtomically(path, bytes);
  if (!r) throw FileRefused(r.reason());
}

void UsePdfModuleAt(std::vector<std::string> paths) {
  const std::lock_guard lock(pdfMutex);
  pdfModulePaths = std::move(paths);
}

void WriteSheet(const std::string& path, const Design& design, const std::vector<Setting>& settings,
                const std::string& designFile, const std::string& designName, const std::string& designNotes,
                const flyback::vendor::Texts& vendor) {
  const SheetFormat format = FormatOf(path);
  const ui::BuildSheet sheet =
      ui::SheetOfDesign(design, settings, designFile, designName, designNotes, {}, vendor);
  const std::string bytes = format == SheetFormat::Html ? ui::BuildSheetHtml(sheet) : PdfOf(sheet);
  if (bytes.empty()) throw std::runtime_error("the PDF could not be drawn");
  WriteFileAtomically(path, bytes);
}

int ReportCommand(const std::vector<Setting>& settings, const ui::PartChoice& parts,
                  const std::optional<std::string>& outPath, const std::vector<std::string>& positional,
                  bool strict, std::ostream& out, std::ostream& err, const std::string& designFile,
                  const std::string& designName, const std::string& designNotes,
                  const flyback::vendor::Texts& vendor) {
  if (!positional.empty()) throw UsageError("unexpected argument " + Shown(positional.front()));
  if (!outPath || outPath->empty()) throw UsageError("report needs --out FILE.html or --out FILE.pdf");
  // Before the walk: another extension is a usage error, a file that cannot
  // be written stops the report at once.
  FormatOf(*outPath);
  if (const FileResult r = CheckWritable(*outPath); !r) throw FileRefused(r.reason());
  Design d = RunDesign(settings);
  d.parts = parts;
  WriteSheet(*outPath, d, settings, designFile, designName, designNotes, vendor);
  out.flush();
  for (const std::string& p : d.problems) err << "corvane-cli: " << Visible(p) << '\n';
  bool strictFails = strict && !d.messages.empty();
  if (strictFails) err << "corvane-cli: --strict: " << ShownMessages(d.messages) << '\n';
  // The sheet says when page 3's turns are not page 2's; --strict fails too.
  if (strict) {
    for (const std::string& t : ui::TurnsNotPageTwos(d)) {
      err << "corvane-cli: --strict: " << Visible(t) << '\n';
      strictFails = true;
    }
  }
  return d.complete() && !strictFails ? 0 : 1;
}

}  // namespace corvane::cli
