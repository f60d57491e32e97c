// Test helpers: a scratch folder to run tarnex in, and the run itself.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace tarnex_test {

namespace fs = std::filesystem;

inline std::string file_bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string fixture_bytes(const std::string& name) {
  return file_bytes(fs::path(VORN_FIXTURES_DIR) / name);
}

// A fresh empty folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarnex-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directory(root_ / "work");
  }
  ~ScratchFolder() { fs::remove_all(root_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder tarnex runs in.
  fs::path work() const { return root_ / "work"; }

  void put(const std::string& name, const std::string& bytes) const {
    fs::create_directories((work() / name).parent_path());
    std::ofstream(work() / name, std::ios::binary) << bytes;
  }

  std::string bytes(const std::string& name) const { return file_bytes(work() / name); }

  // Every entry below the work folder with its content ("<folder>" for folders).
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(work())) {
      const std::string name = fs::relative(entry.path(), work()).string();
      entries[name] = entry.is_directory() ? "<folder>" : file_bytes(entry.path());
    }
    return entries;
  }

  struct Run {
    int status = -1;
    std::string standard_output, standard_error;
  };

  // Runs the tarnex program with `arguments` in the work folder.
  Run run_tarnex(const std::vector<std::string>& arguments) const {
    const fs::path out_path = root_ / "stdout", err_path = root_ / "stderr";
    std::vector<char*> argv{const_cast<char*>(TARNEX_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || chdir(work().c_str()) != 0) _exit(127);
      dup2(out, 1);
      dup2(err, 2);
      execv(TARNEX_BINARY, argv.data());
      _exit(127);
    }
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    Run run;
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run.standard_output = file_bytes(out_path);
    run.standard_error = file_bytes(err_path);
    return run;
  }

 private:
  fs::path root_;
};

}  // namespace tarnex_test
