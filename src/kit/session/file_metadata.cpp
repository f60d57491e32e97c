#include "kit/session/file_metadata.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "kit/session/replace_file.h"
#include "kit/session/save_refusals.h"
#include "kit/session/save_steps.h"

namespace kit::internal {
namespace {

// The permissions of a new file where neither an old file nor the
// folder's default access list gives them: what the process's file mask
// leaves of read and write for all.
mode_t new_file_mode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// The extended attributes that hold a file's access list and a folder's
// default list for the files made in it.
constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultList = "system.posix_acl_default";

// An access list as the system stores it: a 4-byte version, then entries
// of 8 bytes, each a 2-byte tag, 2-byte permissions (read 4, write 2,
// execute 1) and a 4-byte id, little-endian.
constexpr std::size_t kListHeader = 4, kListEntry = 8;
enum ListTag : unsigned {
  kOwnerEntry = 0x01,
  kGroupEntry = 0x04,  // the file's group
  kMaskEntry = 0x10,   // the most that any entry but the owner's and others' gives
  kOthersEntry = 0x20,
};

// The 2-byte field at `at` of the access list `list`.
unsigned list_field(const std::string& list, std::size_t at) {
  return static_cast<unsigned char>(list[at]) | static_cast<unsigned>(static_cast<unsigned char>(list[at + 1])) << 8;
}

// Where the entry tagged `tag` of the access list `list` begins; 0 where
// it has none.
std::size_t list_entry(const std::string& list, ListTag tag) {
  for (std::size_t at = kListHeader; at + kListEntry <= list.size(); at += kListEntry)
    if (list_field(list, at) == tag) return at;
  return 0;
}

// The permissions of the entry tagged `tag` of `list`; -1 where it has
// none.
int list_permissions(const std::string& list, ListTag tag) {
  const std::size_t at = list_entry(list, tag);
  return at == 0 ? -1 : static_cast<int>(list_field(list, at + 2));
}

// Limits the permissions of the entry tagged `tag` of `list` to `most`.
void limit_list_entry(std::string& list, ListTag tag, unsigned most) {
  if (const std::size_t at = list_entry(list, tag); at != 0) {
    list[at + 2] = static_cast<char>(list_field(list, at + 2) & most);
    list[at + 3] = 0;
  }
}

// The access list `path` has under the attribute `name` (links followed);
// empty where it has none.
std::string list_of(const std::string& path, const char* name) {
  const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
  if (size <= 0) return "";
  std::string list(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::getxattr(path.c_str(), name, list.data(), list.size());
  return got < 0 ? "" : list.substr(0, static_cast<std::size_t>(got));
}

// The extended attributes of the file `path` (links not followed), each
// name with its value; none where it has none or they cannot be read.
std::vector<std::pair<std::string, std::string>> attributes_of(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> attributes;
  const ssize_t listed = ::llistxattr(path.c_str(), nullptr, 0);
  if (listed <= 0) return attributes;
  std::string names(static_cast<std::size_t>(listed), '\0');
  names.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::llistxattr(path.c_str(), names.data(), names.size()))));
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    std::string value(static_cast<std::size_t>(std::max<ssize_t>(0, size)), '\0');
    const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got >= 0) attributes.push_back({name, value.substr(0, static_cast<std::size_t>(got))});
  }
  return attributes;
}

// Gives `list` to the file `made`, open as `fd`, after its permissions
// `mode`; where the list cannot be given the file is left for its owner
// alone.
void give_list(int fd, const std::string& made, const std::string& list, mode_t mode) {
  (void)!::fchmod(fd, mode);
  const int given = take_step(ReplaceStep::kWrite, made,
                              [&] { return error_of(::fsetxattr(fd, kAccessList, list.data(), list.size(), 0)); });
  if (given != 0) (void)!::fchmod(fd, mode & 07700);
}

// Gives the new file `made`, open as `fd` (made for its owner alone),
// what a file made in its folder with permissions 0666 gets there: the
// folder's default access list, limited by those permissions (the owner's
// and others' entries, and the mask, or the group entry where the list has
// no mask), else the permissions the file mask leaves.
void give_new_file_mode(int fd, const std::string& made) {
  std::string list = list_of(parent_of(made).string(), kDefaultList);
  const int owner = list_permissions(list, kOwnerEntry);
  if (owner < 0 || list_permissions(list, kGroupEntry) < 0 || list_permissions(list, kOthersEntry) < 0) {
    (void)!::fchmod(fd, new_file_mode());
    return;
  }
  constexpr unsigned kReadWrite = 06;
  limit_list_entry(list, kOwnerEntry, kReadWrite);
  limit_list_entry(list, kOthersEntry, kReadWrite);
  limit_list_entry(list, list_permissions(list, kMaskEntry) >= 0 ? kMaskEntry : kGroupEntry, kReadWrite);
  // The list sets the permissions; these are what stays where it cannot
  // be given.
  give_list(fd, made, list, static_cast<mode_t>((static_cast<unsigned>(owner) & kReadWrite) << 6));
}

// An access list, freed when it goes.
struct AccessList {
  acl_t list;
  explicit AccessList(acl_t taken) : list(taken) {}
  ~AccessList() {
    if (list != nullptr) acl_free(list);
  }
  AccessList(const AccessList&) = delete;
  AccessList& operator=(const AccessList&) = delete;
};

// The permissions of `entry` (read 4, write 2, execute 1).
unsigned entry_permissions(acl_entry_t entry) {
  acl_permset_t set = nullptr;
  if (acl_get_permset(entry, &set) != 0) return 0;
  return (acl_get_perm(set, ACL_READ) == 1 ? 4u : 0u) | (acl_get_perm(set, ACL_WRITE) == 1 ? 2u : 0u) |
         (acl_get_perm(set, ACL_EXECUTE) == 1 ? 1u : 0u);
}

// Sets the permissions of `entry` to `permissions`; 0 or the error number.
int set_entry_permissions(acl_entry_t entry, unsigned permissions) {
  acl_permset_t set = nullptr;
  if (acl_get_permset(entry, &set) != 0 || acl_clear_perms(set) != 0) return errno;
  if ((permissions & 4) != 0 && acl_add_perm(set, ACL_READ) != 0) return errno;
  if ((permissions & 2) != 0 && acl_add_perm(set, ACL_WRITE) != 0) return errno;
  if ((permissions & 1) != 0 && acl_add_perm(set, ACL_EXECUTE) != 0) return errno;
  return acl_set_permset(entry, set) == 0 ? 0 : errno;
}

// Gives `owner`, who owned the old file but could not be given the new
// one (open as `fd`, named `made`), the permissions `rights` they had as
// its owner, by an entry for them in its access list. The mask is worked
// out again to let the entry through; every other entry it limits is cut
// to the old mask first, so that no one else gains by it. 0, or the error
// number where the list cannot be read or given.
int keep_owner_rights(int fd, const std::string& made, uid_t owner, unsigned rights) {
  AccessList access(acl_get_fd(fd));
  if (access.list == nullptr) return errno;
  acl_entry_t entry = nullptr, owners = nullptr;
  int mask = -1;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(access.list, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag{};
    if (acl_get_tag_type(entry, &tag) != 0) return errno;
    if (tag == ACL_MASK) mask = static_cast<int>(entry_permissions(entry));
  }
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(access.list, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag{};
    if (acl_get_tag_type(entry, &tag) != 0) return errno;
    if (tag != ACL_USER && tag != ACL_GROUP && tag != ACL_GROUP_OBJ) continue;
    if (mask >= 0)
      if (const int error = set_entry_permissions(entry, entry_permissions(entry) & static_cast<unsigned>(mask)))
        return error;
    if (tag != ACL_USER) continue;
    auto* const named = static_cast<uid_t*>(acl_get_qualifier(entry));
    if (named == nullptr) return errno;
    if (*named == owner) owners = entry;
    acl_free(named);
  }
  if (owners == nullptr &&
      (acl_create_entry(&access.list, &owners) != 0 || acl_set_tag_type(owners, ACL_USER) != 0 ||
       acl_set_qualifier(owners, &owner) != 0))
    return errno;
  if (const int error = set_entry_permissions(owners, rights)) return error;
  if (acl_calc_mask(&access.list) != 0) return errno;
  return take_step(ReplaceStep::kWrite, made, [&] { return error_of(acl_set_fd(fd, access.list)); });
}

}  // namespace

// Gives the file `made`, open as `fd`, the owner, permissions, access list
// and extended attributes of the old file `old` (state `like`), or those
// of a new file. The owner first: a change of owner clears the set-id
// bits. Where the user may not give the owner the file stays the user's,
// with the old group where the user may give that; where not even the
// group can be given, the user's group gets no more than others had, in
// the permissions and in the access list's group entry. The access list
// comes last, so that its mask is what the group permissions show. No one
// gains access: an access list the new file got from its folder, which
// the old file did not have, goes, and where the old file's list cannot
// be given the file is left for its owner alone.
int give_mode(int fd, const std::string& made, const struct stat* like, const std::string& old) {
  if (like == nullptr) {
    give_new_file_mode(fd, made);
    return 0;
  }
  if (::fchown(fd, like->st_uid, like->st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), like->st_gid);
  mode_t mode = like->st_mode & 07777;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  const bool group_lost = now.st_gid != like->st_gid;
  if (group_lost) mode &= static_cast<mode_t>(~070) | ((mode & 07) << 3);
  const auto attributes = attributes_of(old);
  const bool listed = std::any_of(attributes.begin(), attributes.end(),
                                  [](const auto& attribute) { return attribute.first == kAccessList; });
  if (!listed) (void)!::fremovexattr(fd, kAccessList);
  (void)!::fchmod(fd, mode);
  for (const auto& [name, value] : attributes) {
    if (name != kAccessList) {
      (void)!::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
      continue;
    }
    std::string list = value;
    const int others = list_permissions(list, kOthersEntry);
    if (group_lost) limit_list_entry(list, kGroupEntry, static_cast<unsigned>(std::max(0, others)));
    give_list(fd, made, list, mode);
  }
  if (now.st_uid == like->st_uid) return 0;
  const int kept = keep_owner_rights(fd, made, like->st_uid, (like->st_mode >> 6) & 07);
  return kept == 0 ? 0 : kOwnerNotKept;
}

}  // namespace kit::internal
