#include "core/choosers/datapath.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/choosers/folder_names.h"

namespace core {

namespace fs = std::filesystem;

std::string data_path(const FixedText<255>& directory, int used_length, const std::string& name) {
  std::string path(directory.view().substr(0, static_cast<std::size_t>(std::clamp(used_length, 0, 255))));
  const std::size_t end = name.find_last_not_of(' ');
  if (end != std::string::npos) path += name.substr(0, end + 1);
  return path;
}

bool file_exists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(resolve_file_name(path), error);
}

namespace {

std::function<int(ReplaceStep, const std::string&)>& replace_check() {
  static std::function<int(ReplaceStep, const std::string&)> check;
  return check;
}

// 0 when a system call succeeded (`result` 0), else its error number.
int error_of(int result) { return result == 0 ? 0 : errno; }

// Takes one step of a replacement: `act` returns 0 or the system's error
// number; a test's check may refuse the step first.
template <class Act>
int take_step(ReplaceStep step, const std::string& path, Act act) {
  if (replace_check())
    if (const int refused = replace_check()(step, path)) return refused;
  return act();
}

// The links of one name followed, as the system itself follows them.
constexpr int kMaxLinks = 40;

// The file that `path` names once symbolic links are followed, one by one
// (a relative link from its own folder): 0, or ELOOP after more than
// kMaxLinks links (a circle of links).
int followed(const std::string& path, std::string& target) {
  target = path;
  for (int links = 0;; ++links) {
    std::error_code error;
    if (!fs::is_symlink(target, error)) return 0;
    const fs::path to = fs::read_symlink(target, error);
    if (links == kMaxLinks || error) return ELOOP;
    target = to.is_absolute() ? to.string() : (fs::path(target).parent_path() / to).string();
  }
}

// True while the process `id` runs (also another user's).
bool runs(long id) { return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM; }

int remove_name(const std::string& path);

// Removes what replacements of `path` stopped with their process left
// beside it: temporary files "<name>.~<process id>" and second names
// "<name>.~<process id>.old" of processes that no longer run. Names of
// other forms are not ours and stay.
void remove_leftovers_of(const std::string& path) {
  std::error_code error;
  const fs::path file = fs::absolute(path, error);
  const fs::path folder = file.parent_path();
  const std::string prefix = file.filename().string() + ".~";
  for (const std::string& name : names_starting_with(folder.string(), prefix)) {
    std::string_view id(name);
    id.remove_prefix(prefix.size());
    if (id.ends_with(".old")) id.remove_suffix(4);
    long process = 0;
    const auto [end, failed] = std::from_chars(id.data(), id.data() + id.size(), process);
    if (failed != std::errc() || end != id.data() + id.size() || process <= 0 || runs(process)) continue;
    remove_name((folder / name).string());
  }
}

// One file of a replacement: the file itself (links followed), its
// temporary file, its old state, and the second name of its old file.
struct Replaced {
  std::string path, temporary, kept;
  bool existed = false;  // an old regular file is there
  struct stat old {};
};

// The file that `path` names, and the temporary file beside it that a
// replacement writes first, with the leftovers of stopped replacements
// cleared; 0 or the error number.
int prepare(const std::string& path, Replaced& file) {
  if (const int error = followed(path, file.path)) return error;
  remove_leftovers_of(file.path);
  file.temporary = file.path + ".~" + std::to_string(::getpid());
  file.existed = ::stat(file.path.c_str(), &file.old) == 0 && S_ISREG(file.old.st_mode);
  return 0;
}

// Writes `bytes` as the whole new file `path`, with the permissions and,
// where the user may give it, the owner of the old file `like` (when
// given); 0 or the error number of creating or writing it.
int write_new_file(const std::string& path, std::span<const unsigned char> bytes, const struct stat* like) {
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) return errno;
  if (like != nullptr) {
    // The owner first: a change of owner clears the set-id bits.
    (void)!::fchown(out, like->st_uid, like->st_gid);
    (void)!::fchmod(out, like->st_mode & 07777);
  }
  const int error = take_step(ReplaceStep::kWrite, path, [&] {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = ::write(out, bytes.data() + done, bytes.size() - done);
      if (wrote < 0) return errno;
      done += static_cast<std::size_t>(wrote);
    }
    return 0;
  });
  const int closed = error_of(::close(out));
  return error != 0 ? error : closed;
}

// Removes one name; 0, or the error number (also for a name not there,
// or not yet made).
int remove_name(const std::string& path) {
  if (path.empty()) return ENOENT;
  return take_step(ReplaceStep::kRemove, path, [&] { return error_of(::unlink(path.c_str())); });
}

// Gives the old file its second name: a hard link, or a copy where the
// file system has no hard links; 0 or the error number. A name left there
// by a replacement stopped in a process of the same number goes first.
int keep_old(Replaced& file) {
  file.kept = file.temporary + ".old";
  remove_name(file.kept);
  if (take_step(ReplaceStep::kKeepOld, file.kept,
                [&] { return error_of(::link(file.path.c_str(), file.kept.c_str())); }) == 0)
    return 0;
  return take_step(ReplaceStep::kWrite, file.kept, [&] {
    std::error_code error;
    fs::copy_file(file.path, file.kept, fs::copy_options::overwrite_existing, error);
    return error.value();
  });
}

int put_in_place(const Replaced& file) {
  return take_step(ReplaceStep::kPutInPlace, file.path,
                   [&] { return error_of(::rename(file.temporary.c_str(), file.path.c_str())); });
}

int put_back(const Replaced& file) {
  return take_step(ReplaceStep::kPutBack, file.path,
                   [&] { return error_of(::rename(file.kept.c_str(), file.path.c_str())); });
}

}  // namespace

bool replace_file(const std::string& path, std::span<const unsigned char> bytes) {
  int error_number = 0;
  return replace_file(path, bytes, error_number);
}

void set_replace_check(std::function<int(ReplaceStep step, const std::string& path)> check) {
  replace_check() = std::move(check);
}

bool replace_file(const std::string& path, std::span<const unsigned char> bytes, int& error_number) {
  Replaced file;
  error_number = prepare(path, file);
  if (error_number != 0) return false;
  error_number = write_new_file(file.temporary, bytes, file.existed ? &file.old : nullptr);
  if (error_number == 0) error_number = put_in_place(file);
  if (error_number != 0) remove_name(file.temporary);
  return error_number == 0;
}

bool replace_files(std::span<const FileReplacement> files, std::string& failed) {
  // Every new content and a second name of every old file are on disk
  // before anything is replaced.
  std::vector<Replaced> all(files.size());
  const auto remove_from = [&](std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
      remove_name(all[i].temporary);
      if (!all[i].kept.empty()) remove_name(all[i].kept);
    }
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    Replaced& file = all[i];
    int error = prepare(files[i].path, file);
    if (error == 0) error = write_new_file(file.temporary, files[i].bytes, file.existed ? &file.old : nullptr);
    if (error == 0 && file.existed) error = keep_old(file);
    if (error == 0) continue;
    failed = files[i].path;
    remove_from(0, i + 1);
    return false;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (put_in_place(all[i]) == 0) continue;
    failed = files[i].path;
    remove_from(i, files.size());
    // The files already replaced get their old files back; an old file
    // that cannot be put back stays under its second name.
    for (std::size_t j = 0; j < i; ++j) {
      if (all[j].existed && put_back(all[j]) != 0)
        failed += ", " + files[j].path + " (old content in " + all[j].kept + ")";
      if (!all[j].existed && remove_name(all[j].path) != 0) failed += ", " + files[j].path;
    }
    return false;
  }
  for (const Replaced& file : all)
    if (!file.kept.empty()) remove_name(file.kept);
  return true;
}

bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(resolve_file_name(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace core
