// Paths of data files in the program's directories, and safe replacement.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/choosers/findfile.h"
#include "core/blocks/fixtext.h"

namespace core {

// The first `used_length` bytes of `directory` followed by `name` without
// its trailing blanks: how every data file is addressed.
std::string data_path(const FixedText<255>& directory, int used_length, const std::string& name);

// True when `path`, or the one file of its folder whose name matches it in
// any letter case (resolve_file_name), is an existing regular file.
bool file_exists(const std::string& path);

// Replaces the file at `path` by `bytes`: they go to a temporary file in
// the same folder, which is then renamed over `path`; the new file keeps
// the old one's permissions (and owner, where the user may give it). A
// symbolic link (or a chain of them) is followed: the file it names is
// replaced in its own folder, and the link stays; a link to nothing gets
// that file made. On any failure the temporary file is removed, `path` is
// left as it was, and false returned. What replacements of the same file
// left beside it when their process was stopped ("<file>.~<process id>"
// and "<file>.~<process id>.old", of processes no longer running) goes.
bool replace_file(const std::string& path, std::span<const unsigned char> bytes);

// The same; on failure `error_number` is the system's error number of the
// step that failed (creating or writing the temporary file, or renaming it).
bool replace_file(const std::string& path, std::span<const unsigned char> bytes, int& error_number);

// The bytes of a text, as the writers take them.
inline std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// One file of a replacement of several: its path and its new bytes.
struct FileReplacement {
  std::string path;
  std::span<const unsigned char> bytes;
};

// Replaces several files as one change, each as replace_file does. Every
// new content goes to a temporary file and every old file gets a second
// name ("<file>.~<process id>.old") first; then the temporary files are
// renamed into place in order, and the second names are removed once all
// are. When one cannot be written or put in place, the files replaced
// before it get their old files back under their own names (a file that
// did not exist goes again), the others are not touched, and false is
// returned with `failed` naming the file that could not be written,
// followed by any that could not be put back, each with the second name
// that still holds its old content. Stopped at any step before every new
// file is in place, each old content is on disk under its file's name or
// its second name.
bool replace_files(std::span<const FileReplacement> files, std::string& failed);

// The steps of a replacement on the disk. Each is announced, before it is
// taken, to the check set by set_replace_check (tests): a nonzero answer
// makes the step fail with that system error number.
enum class ReplaceStep {
  kWrite,       // writing the content of a temporary file or of a copy
  kKeepOld,     // giving an old file its second name (a hard link)
  kPutInPlace,  // renaming a temporary file over its file
  kPutBack,     // renaming an old file back from its second name
  kRemove,      // removing a temporary file, a second name, or a new file
};

// Sets the check announced every step with the path it acts on (the
// temporary file or copy, the second name, the file, the name removed);
// an empty function takes it away.
void set_replace_check(std::function<int(ReplaceStep step, const std::string& path)> check);

// The whole content of the file at `path`; false when it cannot be read.
bool read_file(const std::string& path, std::string& bytes);

}  // namespace core
