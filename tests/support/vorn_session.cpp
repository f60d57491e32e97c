/*
 * Runs the vorn binary through a shell command inside a sandbox folder. The session gets its own
 * HOME, script and transcript paths passed in the environment, and a timeout; standard output and
 * error go to files that are read back into a Result. The constructor links bin/vorn,
 * place_program and own_copy_of_program rearrange that entry, and use_own_directories writes
 * VORN.CFG; each must be called before run() to take effect. Free functions parse the transcript's
 * dialog lines and a PDF's media box.
 */
#include "support/vorn_session.h"

#include "core/startup/rdcfg.h"
#include "support/fresh_folder.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Wraps text in single quotes for the shell and turns each embedded quote into '\'' (close,
// escaped quote, reopen): it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) {
    if (c == '\'') {
      result += "'\\''";
    } else {
      result += c;
    }
  }
  return result + "'";
}

}  // namespace

std::string read_text_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_text_file(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

VornSandbox::VornSandbox(const std::string& binary) {
  root_ = make_fresh_folder("vorn_session_");
  fs::create_directories(root_ / "bin");
  fs::create_directories(root_ / "home");
  fs::create_symlink(binary, root_ / "bin" / "vorn");
}

VornSandbox::~VornSandbox() {
  std::error_code error;
  fs::remove_all(root_, error);
}

void VornSandbox::place_program(const std::string& sub) {
  fs::create_directories(root_ / sub);
  // Renames from the current program folder, so a second call moves the program on from where the
  // first left it.
  fs::rename(root_ / program_sub_ / "vorn", root_ / sub / "vorn");
  program_sub_ = sub;
}

void VornSandbox::own_copy_of_program() const {
  const fs::path program = root_ / program_sub_ / "vorn";
  // The entry is already a real file, so there is nothing to do and a repeated call is harmless.
  if (!fs::is_symlink(program)) return;
  const fs::path built = fs::read_symlink(program);
  fs::remove(program);
  fs::copy_file(built, program);
  // Mode 0755, so a session of another user can read and execute the copy.
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

void VornSandbox::use_own_directories() const {
  for (const char* sub : {"DATA", "REF", "WORK"}) fs::create_directories(root_ / sub);
  core::DirectoryEntries entries;
  entries.DATDIR = dir("DATA");
  // The help folder is the program directory as it stands now, so call place_program before this
  // for the move to be recorded.
  entries.HLPDIR = program_dir();
  entries.REFDIR = dir("REF");
  entries.WRKDIR = dir("WORK");
  write_text_file(config_path(), core::format_directories_group(entries));
}

VornSandbox::Result VornSandbox::run(const std::string& script, Start start) const {
  write_text_file(root_ / "script.txt", script);
  // Removed so that a session writing no transcript yields an empty transcript instead of the
  // previous session's.
  fs::remove(root_ / "transcript.txt");
  const bool relative = start == Start::relative;
  // A relative start changes to the sandbox root and runs program_sub_/vorn; an absolute start
  // changes to home/ and runs the full path. In both cases timeout ends the program after
  // session_seconds.
  const std::string command =
      "cd " + quoted(relative ? root_.string() : home()) + " && env HOME=" + quoted(home()) +
      " QT_QPA_PLATFORM=offscreen VORN_KIT_SCRIPT=" + quoted((root_ / "script.txt").string()) +
      " VORN_KIT_TRANSCRIPT=" + quoted((root_ / "transcript.txt").string()) +
      " timeout " + std::to_string(session_seconds) + " " + quoted(relative ? program_sub_ + "/vorn" : (root_ / program_sub_ / "vorn").string()) + " >" +
      quoted((root_ / "stdout.txt").string()) + " 2>" + quoted((root_ / "stderr.txt").string());
  const int raw = std::system(command.c_str());
  Result result;
  // A session ended by a signal, or a failing system() call, gives -1.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.transcript = read_text_file(root_ / "transcript.txt");
  result.errors = read_text_file(root_ / "stderr.txt");
  return result;
}

std::vector<ShownDialog> shown_dialogs(const std::string& transcript) {
  std::vector<ShownDialog> dialogs;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("dialog: ")) continue;
    // rfind finds the last " at ", so a title that itself contains " at " stays whole.
    const std::size_t at = line.rfind(" at ");
    if (at == std::string::npos) continue;
    ShownDialog d;
    // 8 is the length of "dialog: ".
    d.title = line.substr(8, at - 8);
    std::istringstream numbers(line.substr(at + 4));
    std::string size_word;
    // size_word swallows the literal word before the size; a number that fails to parse is left as
    // 0.
    numbers >> d.x >> d.y >> size_word >> d.width >> d.height;
    d.scrolls = line.ends_with(", content scrolls");
    dialogs.push_back(d);
  }
  return dialogs;
}

std::vector<std::string> dialogs_off_screen(const std::string& transcript, int width, int height) {
  std::vector<std::string> off;
  for (const ShownDialog& d : shown_dialogs(transcript)) {
    // For example, a dialog 300 wide at x 800 on a 1024-wide screen ends at 1100, which is past
    // 1024, so it is listed.
    if (d.x < 0 || d.y < 0 || d.x + d.width > width || d.y + d.height > height) off.push_back(d.title);
  }
  return off;
}

// Overwrites any existing value; the destructor unsets the variable rather than restoring an
// earlier one.
ScreenSize::ScreenSize(const std::string& size) { setenv("VORN_KIT_SCREEN", size.c_str(), 1); }
ScreenSize::~ScreenSize() { unsetenv("VORN_KIT_SCREEN"); }

std::string pdf_page_orientation(const fs::path& path) {
  const std::string pdf = read_text_file(path);
  static const std::regex media(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])");
  std::smatch box;
  // Only the first MediaBox found in the file is used.
  if (!std::regex_search(pdf, box, media)) return "";
  const double width = std::stod(box[3]) - std::stod(box[1]), height = std::stod(box[4]) - std::stod(box[2]);
  // A square box counts as landscape.
  return height > width ? "portrait" : "landscape";
}
