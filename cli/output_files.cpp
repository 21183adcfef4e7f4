#include "cli/output_files.h"

#include "cli/sweep_plan.h"

namespace corvane::cli {

bool IsStandardOutput(const std::optional<std::string>& path) {
  return !path || *path == "-" || NamesStandardOutput(*path);
}

void CheckTarget(const std::string& path) {
  const FileResult r = CheckWritable(path);
  if (!r) throw FileRefused(r.reason());
}

std::unique_ptr<AtomicFileWriter> Replacing(const std::optional<std::string>& path) {
  if (IsStandardOutput(path)) return nullptr;
  auto file = std::make_unique<AtomicFileWriter>(*path);
  if (!file->ok()) throw FileRefused(file->status().reason());
  return file;
}

}  // namespace corvane::cli
