#include "core/choosers/gtftyp.h"

#include <algorithm>
#include <cassert>

#include "core/blocks/comdir.h"
#include "core/files/crjou.h"
#include "core/choosers/datapath.h"
#include "core/choosers/findfile.h"
#include "core/choosers/ftypes.h"
#include "core/choosers/gtfnam.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/console/nrmstr.h"
#include "kit/dialogs/chooser.h"
#include "kit/dialogs/dialog.h"

namespace core {
namespace {

constexpr int kSaveAppending = 33;  // the kit's save dialog without the replacement question

std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

// `chosen`, which fits, blank-padded to the size of `name`.
std::string padded_to(const std::string& name, const std::string& chosen) {
  assert(chosen.size() <= name.size());
  std::string padded = chosen;
  padded.resize(name.size(), ' ');
  return padded;
}

// The name an output of the kind `type` ("    " for any) is written
// under when the user typed `typed` into a name field of `field`
// characters (a name typed without extension has the kind's from the
// save dialog already). "" when it cannot be, the reason told: a
// wildcard, the extension of another kind (which that kind's choosers
// would not list; with `kind_checked`), or a name longer than the field
// or than the readers of the kind take (name_width).
std::string output_name(const std::string& typed, const std::string& type, std::size_t field, bool kind_checked) {
  if (typed.find_first_of("*?") != std::string::npos) {
    ERRBOX("The file name " + typed + " holds a wildcard: names can not hold * or ?.");
    return "";
  }
  if (kind_checked && type != "    " && name_extension(typed) != type) {
    MSGLIN("Files with extension " + name_extension(typed) + " cannot be used here.");
    return "";
  }
  const std::size_t width = name_width(type);
  if (!name_fits(typed, width == 0 ? field : std::min(field, width))) return "";
  return typed;
}

enum class Answer { kYes, kNo, kCancel };

// Asks before the file at `path` in the work or reference directory is
// replaced, naming it as it is on disk.
Answer replace_answer(const std::string& path) {
  bool answer = false;
  int cancel = 0;
  ASKYN(file_part(path) + " already exists. " + "Do you want to overwrite this file", answer, cancel);
  return cancel != 0 ? Answer::kCancel : answer ? Answer::kYes : Answer::kNo;
}

// Whether `rule` lets the output be written at `path`; when not, its
// reason in an error box.
bool allowed(const OutputRule& rule, const std::string& path) {
  if (!rule.refusal) return true;
  const std::string reason = rule.refusal(path);
  if (!reason.empty()) ERRBOX(reason + "; choose another name");
  return reason.empty();
}

}  // namespace

void GTFTYP(const std::string& title, const std::string& extension, std::string& name, int& status) {
  GTFTYP(title, extension, name, status, OutputRule{});
}

void GTFTYP(const std::string& title, const std::string& extension, std::string& name, int& status,
            const OutputRule& rule) {
  // Only the choice at hand may remove a journal.
  forget_scheduled_journals();
  const std::string type = padded_extension(extension);
  const bool log = type == ".LOG";
  const std::string directory = start_directory(type == ".REF" ? ".REF" : ".INI");
  std::string offered = name;
  for (;;) {
    std::string path = resolve_file_name(directory + trimmed(offered));
    // The program asks itself before a file is replaced: the file is
    // written in its directory whatever folder the user browsed to, and
    // an existing name in another letter case is the same file to the
    // writers.
    kit::WSelectFile(type_filter(type), kSaveAppending, path, title);
    if (kit::WInfoDialog(4) == 0) {
      status = kCancelled;
      return;
    }
    const std::string typed = output_name(file_part(path), type, name.size(), false);
    if (typed.empty()) continue;
    const std::string chosen = padded_to(name, typed);
    const std::string target = resolve_file_name(directory + trimmed(chosen));
    if (!allowed(rule, target)) continue;
    // A name of another kind's extension would be written where no
    // chooser of this kind lists it: refused after the command's own rule,
    // which tells a clash with its inputs more plainly. A measurement keeps
    // the name the user gives it: its readers ask for it by any name.
    if (type != "    " && type != ".INI" && typed.find('.') != std::string::npos && name_extension(typed) != type) {
      MSGLIN("Files with extension " + name_extension(typed) + " cannot be used here.");
      continue;
    }
    if (!log) {
      if (file_exists(target)) {
        // No keeps the command's values: the user names another file,
        // starting from the name just typed.
        const Answer answer = replace_answer(target);
        if (answer == Answer::kNo) {
          offered = chosen;
          continue;
        }
        if (answer == Answer::kCancel) {
          status = kCancelled;
          return;
        }
        // The journal of a replaced measurement is the one its name gives
        // (journal_of), not any .JOU of its full name: of A.B.INI it is
        // A.JOU, and a file A.B.JOU is nobody's journal and stays.
        if (type == ".INI") {
          const std::string journal = resolve_file_name(directory + journal_of(file_part(target)));
          if (file_exists(journal)) schedule_journal_removal(target, journal);
        }
      }
    }
    name = chosen;
    status = kChosen;
    return;
  }
}

void GTOUTF(const std::string& title, std::string& name, int& status, const OutputRule& rule) {
  const std::string type = name_extension(name);
  const std::string directory = start_directory(".INI");
  std::string offered = name;
  for (;;) {
    std::string path = resolve_file_name(directory + trimmed(offered));
    kit::WSelectFile(type_filter(type), kSaveAppending, path, title);
    if (kit::WInfoDialog(4) == 0) {
      status = kCancelled;
      return;
    }
    // The name as typed, its blanks the user's: only those at its end go.
    std::string chosen = trimmed(file_part(path));
    UPCASE(chosen, static_cast<int>(chosen.size()));
    chosen = output_name(chosen, type, name.size(), true);
    if (chosen.empty()) continue;
    const std::string result = padded_to(name, chosen);
    const std::string target = resolve_file_name(data_path(COMDIR.WRKDIR, COMDIR.LENWRK, result));
    if (!allowed(rule, target)) continue;
    if (type != ".LOG" && file_exists(target)) {
      const Answer answer = replace_answer(target);
      if (answer == Answer::kNo) {
        offered = result;
        continue;
      }
      if (answer == Answer::kCancel) {
        status = kCancelled;
        return;
      }
    }
    name = result;
    status = kChosen;
    return;
  }
}

}  // namespace core
