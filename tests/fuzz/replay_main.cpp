// Replays inputs through the fuzzing harnesses with the normal compiler,
// so that a regression shows in the test run without libFuzzer.
//
//   vorn_fuzz_replay FOLDER...        every file of FOLDER/<entry>/ through <entry>
//   vorn_fuzz_replay -e ENTRY PATH... files, or every file of folders, through ENTRY
//
// A broken check aborts with its message; otherwise the program says how
// many inputs each entry took and ends with 0.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

// The files under `path` (itself when it is a file), in name order.
std::vector<fs::path> files_of(const fs::path& path) {
  std::vector<fs::path> files;
  if (fs::is_regular_file(path)) return {path};
  if (!fs::is_directory(path)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

int replay(const std::string& name, const std::vector<fs::path>& files) {
  const auto found = fuzz::entries().find(name);
  if (found == fuzz::entries().end()) {
    std::fprintf(stderr, "no fuzzing entry is named %s\n", name.c_str());
    return 1;
  }
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s: %s\n", name.c_str(), file.string().c_str());
    found->second(fuzz::Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  std::printf("%-12s %zu inputs\n", name.c_str(), files.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fprintf(stderr, "usage: vorn_fuzz_replay FOLDER... | -e ENTRY PATH...\n");
    return 1;
  }
  fuzz::prepare();
  if (args[0] == "-e") {
    if (args.size() < 2) return 1;
    std::vector<fs::path> files;
    for (std::size_t i = 2; i < args.size(); ++i) {
      const std::vector<fs::path> more = files_of(args[i]);
      files.insert(files.end(), more.begin(), more.end());
    }
    return replay(args[1], files);
  }
  for (const std::string& folder : args) {
    if (!fs::is_directory(folder)) {
      std::fprintf(stderr, "%s is not a folder\n", folder.c_str());
      return 1;
    }
    std::vector<fs::path> subfolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.is_directory()) subfolders.push_back(entry.path());
    std::sort(subfolders.begin(), subfolders.end());
    for (const fs::path& sub : subfolders)
      if (int status = replay(sub.filename().string(), files_of(sub)); status != 0) return status;
  }
  return 0;
}
