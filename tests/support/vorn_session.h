// Test helper: runs the vorn binary on a script in a sandbox of its own.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A temporary folder holding bin/vorn (a symbolic link to the built
// program, so the program directory and its VORN.CFG are the sandbox's)
// and home/ (the HOME of the sessions). Removed at the end.
class VornSandbox {
 public:
  // `binary`: the program to run, normally VORN_BINARY.
  explicit VornSandbox(const std::string& binary);
  ~VornSandbox();
  VornSandbox(const VornSandbox&) = delete;
  VornSandbox& operator=(const VornSandbox&) = delete;

  struct Result {
    int status = -1;         // exit status of the program
    std::string transcript;  // the kit's transcript
    std::string errors;      // standard error
  };
  // How a session starts the program: by its absolute path from home/, or
  // as "bin/vorn" from the sandbox (a path relative to the folder it starts in).
  enum class Start { absolute, relative };

  // Runs one session on `script` (lines of the kit's script grammar) with
  // QT_QPA_PLATFORM=offscreen; a session that hangs is ended after
  // session_seconds.
  Result run(const std::string& script, Start start = Start::absolute) const;
  int session_seconds = 20;

  // Gives the sessions data, reference and work directories of their own,
  // DATA/, REF/ and WORK/ in the sandbox (dir gives their paths), through
  // a VORN.CFG naming them and the program directory as the help folder.
  void use_own_directories() const;
  std::string dir(const std::string& sub) const { return (root_ / sub).string() + "/"; }

  // Makes bin/vorn a copy of the program instead of a link to it, for
  // sessions of another user, who may not reach the build tree (a
  // checkout in root's home).
  void own_copy_of_program() const;

  // Moves the program (bin/vorn) into the folder `sub` of the sandbox,
  // which becomes the program directory of the sessions.
  void place_program(const std::string& sub);

  std::filesystem::path root() const { return root_; }
  // The program directory, with its trailing "/".
  std::string program_dir() const { return (root_ / program_sub_).string() + "/"; }
  std::string home() const { return (root_ / "home").string(); }
  std::string config_path() const { return program_dir() + "VORN.CFG"; }

 private:
  std::filesystem::path root_;
  std::string program_sub_ = "bin";
};

std::string read_text_file(const std::filesystem::path& path);

// The screen the sessions' windows open on (VORN_KIT_SCREEN, "1024x768"),
// for the life of the object.
class ScreenSize {
 public:
  explicit ScreenSize(const std::string& size);
  ~ScreenSize();
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;
};

// A dialog as the transcript's `windows` look places it on the screen.
struct ShownDialog {
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  bool scrolls = false;  // its content scrolls
};
// Every "dialog: TITLE at X Y size W H[, content scrolls]" line of `transcript`.
std::vector<ShownDialog> shown_dialogs(const std::string& transcript);
// The titles of the dialogs of `transcript` that do not lie wholly inside
// a screen of `width` x `height` pixels.
std::vector<std::string> dialogs_off_screen(const std::string& transcript, int width, int height);

void write_text_file(const std::filesystem::path& path, const std::string& content);

// The orientation of the first page of the PDF file `path` by its media
// box: "portrait" (taller than wide), "landscape", or "" without one.
std::string pdf_page_orientation(const std::filesystem::path& path);
