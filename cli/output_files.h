// The output files of a command that writes a table and a picture (sweep,
// optimize): standard output, a descriptor's path written through, or a
// file replaced by its new version.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/atomic_file.h"

namespace corvane::cli {

// "-" names standard output, and so does a path of its descriptor
// (/dev/stdout, /dev/fd/1), which is written as standard output is; so
// does no path at all.
bool IsStandardOutput(const std::optional<std::string>& path);

// Throws FileRefused, with the reason, for a path that cannot be written.
void CheckTarget(const std::string& path);

// The new version of an output file, its temporary made; nullptr for
// standard output. Throws FileRefused when the temporary cannot be made.
std::unique_ptr<AtomicFileWriter> Replacing(const std::optional<std::string>& path);

}  // namespace corvane::cli
