// Safe replacement of files: every writer of the program (data files, the
// configuration, images) puts new content in place this way.
#pragma once
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kit/session/save_lock.h"

namespace kit {

// True when `a` and `b` reach one file on disk (one_file: the files the
// names stand for, in any letter case and through links, are one; names
// that reach no file are one only where they would make one entry). What
// the writers check before they write outputs that must not overwrite
// each other or their inputs.
bool same_file(const std::string& a, const std::string& b);

// The file that `path` names once symbolic links are followed as
// replace_file follows them (a link to nothing: the file it would make;
// a link it refuses: that link): the file a save of `path` replaces, in
// the folder where its temporary file goes.
std::string followed_file(const std::string& path);

// The program's own reasons for refusing a save, given where a system
// error number would be: numbers beyond every system one.
enum SaveRefusal : int {
  kForeignLink = 0x10000,  // another user's link in a shared folder
  kForeignFile,            // another user's file in a shared folder
  kUnreadable,             // an old file that can be neither read nor linked
  kFolderBusy,             // another program held the folder's lock too long
  kOwnerNotKept,           // another user's file whose owner would lose access
};

// Replaces the file at `path` by `bytes`. They go to a temporary file
// beside it, "<file>.~vorn-<12 random hex digits>", made only where no
// entry of that name exists (a taken name means another name, never a
// write through a link or into another's file), created for its owner
// alone and locked while this process lives; its content reaches the disk
// before it is renamed over `path`, and the folder after. The new file
// then has the old one's permissions and owner (owner first, where the
// user may give it, else the group where the user may give that, then
// the mode: a change of owner clears the set-id bits), and its access
// list and extended attributes. No one gains access by a save: where the
// group cannot be given, the user's group gets no more than others had,
// in the permissions and in the access list's group entry; a list the
// folder gives new files goes where the old file had none; where the old
// list cannot be given, the file is its owner's alone. No one loses it
// either: where the user may not give the file back to its owner, the
// old owner keeps their permissions by an entry of its access list (the
// other entries no more than the old mask let through), and where that
// entry cannot be given the save is refused (kOwnerNotKept) with nothing
// written. A new file gets
// what a file made there by any program gets: the folder's default access
// list, else what the process's file mask allows. A symbolic link (or a
// chain of them, relative ones from their own folder) is followed: the
// file it names is replaced in its own folder, and the link stays; a link
// to nothing gets that file made. In a folder that others may write (its
// group or everyone, with the sticky bit or without: a shared folder), a
// link is followed only when the user or root made it; another user's
// link, which may lead into the user's own files, is refused
// (kForeignLink) with nothing written. Refused, with a line on the
// console, when the file is there but not a regular file (a folder, a
// FIFO, a device). Refused too, with nothing written, when the file is
// there and write-protected (EPERM): the user may not write it (by its
// permissions and access list, or it is immutable; for root, it has no
// write permission at all); and when it is another user's file in a
// folder with the sticky bit whose owner the user is not (kForeignFile),
// which the system lets no one but root replace. On any failure the
// temporary file is removed, `path` is left as it was, and false is
// returned with `error_number` the system's error number of the step that
// failed, or the program's reason.
//
// The save holds the save lock of the file's folder (see SaveLock); where
// another program held it too long, nothing is written (kFolderBusy).
//
// Before that, what stopped replacements of the same file left beside it
// is looked at: a temporary file whose lock no process holds goes; a
// second name "<file>.~vorn-<12 hex digits>.old" (see replace_files),
// which may hold the one copy of an old content, stays, and the console
// says once that it is there; a second name that is the file in place
// itself (a hard link to it) goes without a word. Names of other forms
// are never touched.
bool replace_file(const std::string& path, std::span<const unsigned char> bytes, int& error_number);

// The same, where the error number is not wanted.
inline bool replace_file(const std::string& path, std::span<const unsigned char> bytes) {
  int error_number = 0;
  return replace_file(path, bytes, error_number);
}

// One file of a replacement of several: its path and its new bytes.
struct FileReplacement {
  std::string path;
  std::span<const unsigned char> bytes;
};

// Replaces several files as one change, each as replace_file does. A list
// that names one file twice (see same_file) is refused before anything is
// touched, with `failed` naming the second of the two, and so is one that
// holds a file that replace_file would refuse, or another user's old file
// the user cannot read (kUnreadable: it could get no second name), with
// `failed` naming the first such file. Every new content
// goes to a temporary file and every old file gets a second name (a hard
// link, or a copy where the file system has none, made only where no
// entry of that name exists) first; then the temporary files are renamed
// into place in order, each folder is made durable once, and the second
// names are removed once all are in place. When one cannot be written or
// put in place, the files replaced before it get their old files back
// under their own names (a file that did not exist goes again), but only
// while the file there is still the one this replacement put there;
// false is returned with `failed` naming the file that could not be
// written, followed by any whose old file was not put back, each with
// the second name that holds its old content. Stopped at any step before
// every new file is in place, each old content is on disk under its
// file's name or its second name.
bool replace_files(std::span<const FileReplacement> files, std::string& failed, int& error_number);

// The same, where the error number is not wanted.
inline bool replace_files(std::span<const FileReplacement> files, std::string& failed) {
  int error_number = 0;
  return replace_files(files, failed, error_number);
}

// 0 when replace_file would go on to write `path`, else the error number
// it would refuse it with before writing anything (not a regular file,
// write-protected, ...): for a command that makes other files before it
// replaces this one.
int replace_refusal(const std::string& path);

// Opens the file `path` names to add to its end, made where it is not
// there (with what a new file gets in its folder): links followed and
// refused as replace_file follows and refuses them, the file itself then
// opened without following a link and what was opened looked at again
// (a regular file, not another user's in a folder with the sticky bit),
// so that a name swapped meanwhile is never written through. 0 with `fd`
// the open descriptor, or the error number as replace_file gives it.
int open_to_append(const std::string& path, int& fd);

// Makes `to`, a name no entry has (not even a link), a copy of the file
// `from` (links followed as replace_file follows them): its content, and
// its owner, permissions, access list and extended attributes as
// replace_file gives a replaced file the old one's (private to its owner
// while it is written, under a temporary name, and then linked to `to`).
// The copy and its folder reach the disk before true is returned; on any
// failure the partial copy is removed and false
// is returned with `error_number` (EEXIST where `to` is taken). Holds the
// save lock of both folders meanwhile.
bool copy_file(const std::string& from, const std::string& to, int& error_number);

// The message of a save of `path` that failed with `error_number` (as
// replace_file or replace_files gave it): "Error while writing file PATH"
// and, where the error tells what to do, the reason in words after a
// colon (the disk is full, the folder cannot be written, the name is too
// long); for a file the user may not write, "PATH is write-protected: it
// is not replaced.", and the program's own reasons (SaveRefusal) in words.
std::string write_failure_message(const std::string& path, int error_number);

// The steps of a replacement on the disk. Each is announced, before it is
// taken, to the check set by set_replace_check (tests): a nonzero answer
// makes the step fail with that system error number.
enum class ReplaceStep {
  kWrite,       // making and writing a temporary file or a copy
  kKeepOld,     // giving an old file its second name (a hard link)
  kPutInPlace,  // renaming a temporary file over its file
  kPutBack,     // renaming an old file back from its second name
  kRemove,      // removing a temporary file, a second name, or a new file
  kSync,        // forcing a written file (path: the file) or a folder's
                // entries (path: the folder) to the disk
  kAppend,      // opening a file to add to its end (open_to_append)
};

// Sets the check announced every step with the path it acts on (the
// temporary file or copy, the second name, the file, the name removed);
// an empty function takes it away.
void set_replace_check(std::function<int(ReplaceStep step, const std::string& path)> check);

// For benchmarks only: with `on` false the content and the folder are not
// forced to the disk (what the durability costs is measured against it).
void set_replace_sync(bool on);

}  // namespace kit
