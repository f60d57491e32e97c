#include "core/choosers/gtfnam.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "core/blocks/comdir.h"
#include "core/choosers/datapath.h"
#include "core/choosers/ftypes.h"
#include "core/choosers/searched.h"
#include "core/console/errbox.h"
#include "core/console/askint.h"
#include "core/console/msglin.h"
#include "core/console/rdansw.h"
#include "core/console/nrmstr.h"
#include "core/files/numfmt.h"
#include "kit/dialogs/chooser.h"
#include "kit/dialogs/dialog.h"

namespace core {
namespace {

constexpr int kOpenExisting = 32;    // the kit's open dialog
constexpr int kOpenSeveral = 50;     // open, several files may be selected
constexpr std::size_t kRawNameLength = 14;

std::string upper(std::string text) {
  UPCASE(text, static_cast<int>(text.size()));
  return text;
}

std::string trimmed(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Whether a file `name` of the kind `extension` exists where it is opened:
// raw data in the data directory, others in the work directory, and a
// reference also in the reference directory.
// The path a file `name` of the kind `extension` is opened at: raw data
// in the data directory, others in the work directory, and a reference
// not there in the reference directory.
std::string where_opened(const std::string& name, const std::string& extension, bool raw) {
  if (raw) return data_path(COMDIR.DATDIR, COMDIR.LENDAT, name);
  const std::string work = data_path(COMDIR.WRKDIR, COMDIR.LENWRK, name);
  if (file_exists(work) || padded_extension(extension) != ".REF") return work;
  return data_path(COMDIR.REFDIR, COMDIR.LENREF, name);
}

// Whether a file `name` of the kind `extension` exists where it is opened.
bool exists_where_opened(const std::string& name, const std::string& extension, bool raw) {
  return file_exists(where_opened(name, extension, raw));
}

// The existing files made of `base` and each allowed extension in turn,
// the whole base kept; for "all files" the base itself.
std::vector<std::string> candidates_for(const std::string& base, std::span<const std::string> extensions,
                                        bool raw) {
  std::vector<std::string> found;
  for (const std::string& extension : extensions) {
    const bool all_files = padded_extension(extension) == ".*  ";
    const std::string candidate = all_files ? base : base + trimmed(padded_extension(extension));
    if (exists_where_opened(candidate, extension, raw)) found.push_back(candidate);
  }
  return found;
}

// Numbered console choice among several candidates; false on "\ESCAPE".
bool choose_candidate(const std::vector<std::string>& candidates, std::string& chosen) {
  for (;;) {
    SKIPLN(1);
    MSGLIN("Choose one of the following files:");
    for (std::size_t i = 0; i < candidates.size(); ++i)
      MSGLIN("     " + format_I(static_cast<long long>(i + 1), 1) + ". " + candidates[i]);
    SKIPLN(1);
    PROMPT("Enter number: ");
    std::int32_t number = 0;
    int status = 0;
    GETIRG(number, 1, static_cast<std::int32_t>(candidates.size()), status);
    if (status == kAnswerEscape) return false;
    if (status == kAnswerAccepted) {
      chosen = candidates[static_cast<std::size_t>(number - 1)];
      return true;
    }
  }
}

// `chosen`, which fits, blank-padded to the size of `name`.
void set_name(std::string& name, const std::string& chosen) {
  assert(chosen.size() <= name.size());
  const std::size_t length = name.size();
  name = chosen;
  name.resize(length, ' ');
}

}  // namespace

bool name_fits(const std::string& chosen, std::size_t field) {
  if (chosen.size() <= field) return true;
  ERRBOX("The file name " + chosen + " is too long: names can not exceed " + std::to_string(field) +
         " characters.");
  return false;
}

std::string file_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void GTFNAM(const std::string& title, std::span<const std::string> extensions, std::string& name, int& status) {
  assert(!extensions.empty());
  const bool raw = padded_extension(extensions[0]) == ".DAT";
  const bool any_extension =
      std::any_of(extensions.begin(), extensions.end(), [](const std::string& e) { return padded_extension(e) == ".*  "; });
  const bool allows_reference =
      std::any_of(extensions.begin(), extensions.end(), [](const std::string& e) { return padded_extension(e) == ".REF"; });
  const std::string filter = chooser_filter(extensions);
  const std::string start = start_directory(extensions[0]);
  for (;;) {
    // The name offered is the file on disk the name stands for, so that
    // RETURN opens it whatever the letter case of either.
    std::string path = resolve_file_name(start + trimmed(name));
    kit::WSelectFile(filter, kOpenExisting, path, title);
    if (kit::WInfoDialog(4) == 0) {
      status = kCancelled;
      return;
    }
    // The name as picked or typed, its blanks the user's: only those at
    // its end go.
    std::string chosen = trimmed(file_part(path));
    if (raw) {
      if (chosen.size() > kRawNameLength) {
        ERRBOX("Filenames for raw data files can not exceed 14 characters");
        continue;
      }
    } else {
      if (!name_fits(chosen, name.size())) continue;
      chosen = upper(chosen);
    }

    // The kind of a name is its last extension, as the output choosers
    // write it and the filters list it: CU.K2.CHI is an EXAFS file.
    if (chosen.find('.') != std::string::npos) {
      const std::string extension = name_extension(chosen);
      const bool allowed = any_extension || std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) {
                             return padded_extension(e) == extension;
                           });
      if (allowed) {
        if (exists_where_opened(chosen, extension, raw)) {
          if (!picked_is_read(path, where_opened(chosen, extension, raw))) continue;
          set_name(name, chosen);
          status = kChosen;
          return;
        }
        MSGLIN(chosen + " does not exist!");
        MSGLIN(searched_line(raw, extension == ".REF"));
        continue;
      }
      MSGLIN("Files with extension " + extension + " cannot be used here.");
    }

    const std::vector<std::string> candidates = candidates_for(chosen, extensions, raw);
    std::string candidate;
    if (candidates.size() == 1) {
      candidate = candidates.front();
    } else if (candidates.empty()) {
      SKIPLN(1);
      MSGLIN("No files with valid extension available!");
      MSGLIN(searched_line(raw, allows_reference));
      continue;
    } else if (!choose_candidate(candidates, candidate)) {
      continue;
    }
    // The completed name is the file's whole name: one the field cannot
    // hold is refused like a typed one.
    if (!name_fits(candidate, name.size())) continue;
    set_name(name, candidate);
    status = kChosen;
    return;
  }
}

void GTFNMS(const std::string& title, std::span<const std::string> extensions, int nmax, int& count,
            std::span<FileName> names, int& status) {
  assert(nmax >= 1 && static_cast<std::size_t>(nmax) <= names.size());
  count = 0;
  if (nmax == 1) {
    std::string name = names[0].str();
    GTFNAM(title, extensions, name, status);
    if (status == kChosen) {
      names[0] = name;
      count = 1;
    }
    return;
  }
  std::vector<std::string> chosen;
  for (bool fit = false; !fit;) {
    std::string path = start_directory(extensions[0]);
    kit::WSelectFile(chooser_filter(extensions), kOpenSeveral, path, "Select files");
    if (kit::WInfoDialog(4) == 0) {
      status = kCancelled;
      return;
    }
    // One file: its full path. Several: the folder, then each name after a NUL.
    chosen.clear();
    const std::size_t first_nul = path.find('\0');
    if (first_nul == std::string::npos) {
      chosen.push_back(file_part(path));
    } else {
      for (std::size_t start = first_nul + 1;;) {
        const std::size_t end = path.find('\0', start);
        chosen.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    if (chosen.size() > static_cast<std::size_t>(nmax)) {
      ERRBOX(std::to_string(chosen.size()) + " files were selected: at most " + std::to_string(nmax) +
             " files can be chosen here.");
      continue;
    }
    fit = std::all_of(chosen.begin(), chosen.end(),
                      [&](const std::string& one) { return name_fits(one, FileName::capacity); });
    // Each is read from the start folder, whatever folder was browsed.
    const std::string picked_folder = first_nul == std::string::npos ? "" : path.substr(0, first_nul) + "/";
    fit = fit && std::all_of(chosen.begin(), chosen.end(), [&](const std::string& one) {
            return picked_is_read(first_nul == std::string::npos ? path : picked_folder + one,
                                  start_directory(extensions[0]) + one);
          });
  }
  status = kChosen;
  for (std::size_t i = 0; i < chosen.size(); ++i) names[i] = upper(chosen[i]);
  count = static_cast<int>(chosen.size());
}

}  // namespace core
