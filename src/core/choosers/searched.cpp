/*
 * Builds the messages that tell the user which folders a chooser searched, and checks that a file
 * picked in the dialog is the same file the program reads under that name. An empty directory
 * setting is shown as the current folder.
 */
#include "core/choosers/searched.h"

#include <filesystem>
#include <system_error>

#include "core/blocks/comdir.h"
#include "core/choosers/datapath.h"
#include "core/console/errbox.h"

namespace core {

std::string directory_path(DataDirectory which) {
  switch (which) {
    case DataDirectory::data: return data_path(COMDIR.DATDIR, COMDIR.LENDAT, "");
    case DataDirectory::reference: return data_path(COMDIR.REFDIR, COMDIR.LENREF, "");
    case DataDirectory::work: return data_path(COMDIR.WRKDIR, COMDIR.LENWRK, "");
  }
  return "";
}

std::string named_directory(DataDirectory which) {
  static const char* const kKinds[] = {"data", "reference", "work"};
  // Indexes kKinds by the enumerator's value, so the table's order must follow DataDirectory's.
  const char* kind = kKinds[static_cast<int>(which)];
  std::string directory = directory_path(which);
  if (directory.empty()) {
    // A bare file name is opened in the current folder.
    std::error_code error;
    // On failure current_path gives an empty path, and then no slash is added.
    directory = std::filesystem::current_path(error).string();
    if (!directory.empty() && directory.back() != '/') directory += '/';
  }
  return std::string(kind) + " directory " + directory;
}

std::string searched_line(bool raw, bool reference) {
  std::string folders;
  if (raw) {
    folders = named_directory(DataDirectory::data);
  } else {
    folders = named_directory(DataDirectory::work);
    if (reference) folders += " and the " + named_directory(DataDirectory::reference);
  }
  return "Looked for in the " + folders + " (set in File, Directories).";
}

bool picked_is_read(const std::string& picked, const std::string& read) {
  // Only two existing files that differ are refused; when either is missing there is nothing to
  // confuse, so the pick passes.
  if (!file_exists(picked) || !file_exists(read) || same_file(picked, read)) return true;
  ERRBOX(resolve_file_name(picked) + " is not read: the file of this name that is read is " + resolve_file_name(read) +
         " (the folders are set in File, Directories).");
  return false;
}

}  // namespace core
