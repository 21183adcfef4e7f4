// Design files held to the published JSON Schema of the format
// (docs/design-file.schema.json), through python3-jsonschema, as any other
// program reading them would check them. Every test that writes design files
// hands them here.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::ui::testing {

// The faults of the files (or of every file in a folder) against the
// schema, one line each; empty when every file follows it. A missing
// validator is a fault too, so that no file goes unchecked.
inline std::string DesignSchemaFaults(const std::vector<std::string>& paths) {
  auto quote = [](const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  std::string command =
      quote(CORVANE_PYTHON3) + " " + quote(CORVANE_SCHEMA_CHECK) + " " + quote(CORVANE_DESIGN_SCHEMA);
  for (const std::string& p : paths) command += " " + quote(p);
  command += " 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "cannot run " + command;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  const int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return out;
  return out.empty() ? "the schema check failed: " + command : out;
}

// The same for the bytes of design files, each written to a folder of its
// own that is removed afterwards.
inline std::string DesignSchemaFaultsOfBytes(const std::vector<std::string>& files) {
  std::string dir = (std::filesystem::temp_directory_path() / "corvane-schema-XXXXXX").string();
  if (!mkdtemp(dir.data())) return "cannot make a folder for the schema check";
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::ofstream(dir + "/" + std::to_string(i) + ".corvane", std::ios::binary) << files[i];
  }
  const std::string faults = files.empty() ? std::string() : DesignSchemaFaults({dir});
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return faults;
}

// The faults of every design file this program wrote under `folder`, at
// any depth: those that start as the program writes them, so that files a
// test wrote by hand (broken ones among them) are left out.
inline std::string WrittenDesignSchemaFaults(const std::string& folder) {
  constexpr std::string_view kWritten = "{\n  \"format\": \"corvane-design\",\n";
  std::vector<std::string> written;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string head(kWritten.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in && head == kWritten) written.push_back(it->path().string());
  }
  return written.empty() ? std::string() : DesignSchemaFaults(written);
}

}  // namespace corvane::ui::testing
