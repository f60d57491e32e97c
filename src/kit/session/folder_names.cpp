#include "kit/session/folder_names.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace kit {
namespace {

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// The names of one folder by their lower-case form (two or more names
// share one where only the case differs), in order of that form.
using NamesByLowered = std::map<std::string, std::vector<std::string>>;

// False when the folder cannot be listed.
bool list_folder(const std::string& folder, NamesByLowered& names) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    names[lowered(name)].push_back(name);
  }
  return !error;
}

CaseMatches matches_in(const NamesByLowered& names, const std::string& wanted) {
  const auto found = names.find(lowered(wanted));
  if (found == names.end() || found->second.empty()) return {};
  return {static_cast<int>(found->second.size()), found->second.back()};
}

std::vector<std::string> starting_with(const NamesByLowered& names, const std::string& prefix) {
  std::vector<std::string> found;
  const std::string key = lowered(prefix);
  for (auto it = names.lower_bound(key); it != names.end() && it->first.starts_with(key); ++it)
    for (const std::string& name : it->second)
      if (name.starts_with(prefix)) found.push_back(name);
  return found;
}

NamesByLowered listed_afresh(const std::string& folder) {
  NamesByLowered names;
  list_folder(folder, names);
  return names;
}

#if defined(__linux__)

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// One kept listing: the folder's identity and modification time when it
// was last checked, its path, its inotify watch and its names. No
// descriptor of the folder is held: a folder on a removable disk can be
// unmounted while its listing is kept (the watch goes, and the listing
// with it).
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  std::string path;
  int watch = -1;
  NamesByLowered names;
  bool noticed = false;  // a change notice was taken in since the last check
  std::uint64_t last_use = 0;

  void add(const std::string& name) {
    std::vector<std::string>& same = names[lowered(name)];
    for (const std::string& known : same)
      if (known == name) return;  // notices can repeat what the listing holds
    same.push_back(name);
  }
  void remove(const std::string& name) {
    const auto found = names.find(lowered(name));
    if (found == names.end()) return;
    std::erase(found->second, name);
    if (found->second.empty()) names.erase(found);
  }
  // Takes in a notice about `name` by what the folder holds now: the
  // notices of one rename can undo each other taken one by one (an
  // exchange of two names reports each name as gone and as come).
  void settle(const std::string& name) {
    struct stat entry {};
    if (::lstat((path + '/' + name).c_str(), &entry) == 0)
      add(name);
    else
      remove(name);
  }
};

class KeptListings {
 public:
  ~KeptListings() {
    if (notices_ >= 0) ::close(notices_);
  }

  // What `answer` makes of the names in `folder`.
  template <class Answer>
  auto find(const std::string& folder, Answer answer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (owner_ != ::getpid()) {
      // A process started by fork shares its parent's notices: what one
      // of them takes the other never sees. It starts afresh.
      if (notices_ >= 0) ::close(notices_);
      notices_ = kNotTried;
      listings_.clear();
      owner_ = ::getpid();
    }
    if (notices_ == kNotTried) notices_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notices_ < 0) return answer(listed_afresh(folder));
    // The notices first, then the folder's state: a change between the
    // two shows as a new time without a notice, and the folder is listed
    // again; a change after both leaves its notice for the next call.
    take_notices();
    struct stat state {};
    if (::stat(folder.c_str(), &state) != 0 || !S_ISDIR(state.st_mode)) return answer(listed_afresh(folder));
    Listing* listing = find_listing(state);
    if (listing != nullptr && !same_time(listing->modified, state.st_mtim)) {
      if (listing->noticed) {
        listing->modified = state.st_mtim;
      } else {
        drop(*listing);
        listing = nullptr;
      }
    }
    if (listing == nullptr) listing = start_listing(folder, state);
    if (listing == nullptr) return answer(listed_afresh(folder));
    listing->noticed = false;
    listing->last_use = ++uses_;
    return answer(listing->names);
  }

 private:
  static constexpr int kNotTried = -2;
  static constexpr std::size_t kMaxListings = 8;
  static constexpr std::uint32_t kWatched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                            IN_MOVE_SELF | IN_ONLYDIR;

  Listing* find_listing(const struct stat& state) {
    for (Listing& listing : listings_)
      if (listing.device == state.st_dev && listing.inode == state.st_ino) return &listing;
    return nullptr;
  }
  Listing* find_watch(int watch) {
    for (Listing& listing : listings_)
      if (listing.watch == watch) return &listing;
    return nullptr;
  }

  // Watches the folder, then lists it: what changes meanwhile comes as
  // notices as well. Null when either fails.
  Listing* start_listing(const std::string& folder, const struct stat& state) {
    if (listings_.size() >= kMaxListings) {
      Listing* oldest = &listings_.front();
      for (Listing& listing : listings_)
        if (listing.last_use < oldest->last_use) oldest = &listing;
      drop(*oldest);
    }
    const int watch = ::inotify_add_watch(notices_, folder.c_str(), kWatched);
    if (watch < 0) return nullptr;
    Listing listing;
    listing.device = state.st_dev;
    listing.inode = state.st_ino;
    listing.modified = state.st_mtim;
    listing.watch = watch;
    std::error_code error;
    listing.path = std::filesystem::absolute(folder, error).string();
    if (!list_folder(folder, listing.names) || find_watch(watch) != nullptr) {
      // A watch already in use means the folder was replaced under a
      // listing whose notices have not come yet: keep neither.
      if (Listing* other = find_watch(watch)) drop(*other);
      ::inotify_rm_watch(notices_, watch);
      return nullptr;
    }
    listings_.push_back(std::move(listing));
    return &listings_.back();
  }

  void drop(Listing& listing, bool watch_gone = false) {
    if (!watch_gone) ::inotify_rm_watch(notices_, listing.watch);
    std::erase_if(listings_, [&](const Listing& l) { return &l == &listing; });
  }

  void drop_all() {
    for (Listing& listing : listings_) {
      ::inotify_rm_watch(notices_, listing.watch);
    }
    listings_.clear();
  }

  void take_notices() {
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
      const ssize_t got = ::read(notices_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
        take(*notice);
      }
    }
  }

  void take(const inotify_event& notice) {
    if (notice.mask & IN_Q_OVERFLOW) {  // notices were lost: trust no listing
      drop_all();
      return;
    }
    Listing* listing = find_watch(notice.wd);
    if (listing == nullptr) return;
    if (notice.mask & IN_IGNORED) {
      drop(*listing, true);
      return;
    }
    if (notice.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
      drop(*listing);
      return;
    }
    if (notice.len == 0) return;
    listing->settle(std::string(notice.name, ::strnlen(notice.name, notice.len)));
    listing->noticed = true;
  }

  std::mutex mutex_;
  pid_t owner_ = ::getpid();
  int notices_ = kNotTried;
  std::vector<Listing> listings_;
  std::uint64_t uses_ = 0;
};

#else

// Without change notices every folder is listed afresh.
class KeptListings {
 public:
  template <class Answer>
  auto find(const std::string& folder, Answer answer) {
    return answer(listed_afresh(folder));
  }
};

#endif

KeptListings& kept_listings() {
  static KeptListings listings;
  return listings;
}

}  // namespace

CaseMatches case_insensitive_matches(const std::string& folder, const std::string& name) {
  return kept_listings().find(folder, [&](const NamesByLowered& names) { return matches_in(names, name); });
}

std::vector<std::string> names_starting_with(const std::string& folder, const std::string& prefix) {
  return kept_listings().find(folder, [&](const NamesByLowered& names) { return starting_with(names, prefix); });
}

std::string name_on_disk(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path given(path);
  if (fs::exists(given, error)) return path;
  const std::string wanted = given.filename().string();
  if (wanted.empty()) return path;
  const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
  const CaseMatches found = case_insensitive_matches(folder.string(), wanted);
  if (found.count != 1) return path;
  return given.has_parent_path() ? (given.parent_path() / found.name).string() : found.name;
}

}  // namespace kit
