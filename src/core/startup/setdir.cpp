/*
 * Sets the data, reference and work directories in COMDIR and runs the Directories dialog.
 * set_directory adds the missing separator and refuses a folder too long for a directory, leaving
 * it unchanged; read_configuration and the dialog's folder choosers both go through it. SETDIR
 * fills the three fields, runs its own message loop until Done or a close request, then restores
 * the message enables it changed, unloads the dialog, restores the console, offers to create
 * missing directories and writes the configuration.
 */
#include "core/startup/setdir.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/blocks/comdir.h"
#include "core/console/errbox.h"
#include "core/startup/missing_directories.h"
#include "core/startup/rdcfg.h"
#include "core/startup/xmain.h"
#include "kit/dialogs/chooser.h"
#include "kit/dialogs/dialog.h"
#include "kit/session/message.h"

namespace core {
namespace {

constexpr int kDirectoriesDialog = 135;
constexpr int kDoneButton = 1;
constexpr int kDataField = 1222, kReferenceField = 1223, kWorkField = 1224;
constexpr int kDataButton = 1228, kReferenceButton = 1229, kWorkButton = 1230;
constexpr int kModalWithOwnLoop = 3;

// The folder chooser for one directory, starting in its current value; a
// cancelled chooser, or a folder refused by set_directory, keeps the
// value. The field shows the result.
void change_directory(FixedText<kDirLength>& directory, std::int32_t& length, int field,
                      const std::string& title) {
  constexpr int kKeepAsCurrentFolder = 8;
  std::string chosen = directory.trimmed();
  kit::WSelectDir(kKeepAsCurrentFolder, chosen, title);
  // The directory changes only when the chooser reports 1; the field is rewritten either way, so
  // it always shows the value kept.
  if (kit::WInfoDialog(4) == 1) set_directory(directory, length, chosen);
  kit::WDialogPutString(field, directory.trimmed());
}

}  // namespace

bool set_directory(FixedText<kDirLength>& directory, std::int32_t& length, std::string folder) {
  const char separator = path_separator();
  // A value that names something other than a folder (a file) stays as
  // it is: the separator would hide what it names.
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(folder, error).type();
  // A status error gives type none and counts like a folder, so the separator is still added; only
  // an existing non-folder, such as a file, keeps its exact form.
  const bool names_other = type != std::filesystem::file_type::not_found &&
                           type != std::filesystem::file_type::directory && type != std::filesystem::file_type::none;
  if (!folder.empty() && folder.back() != separator && !names_other) folder += separator;
  // The limit is checked after the separator is added, so a folder of exactly kDirLength
  // characters without its separator is refused.
  if (folder.size() > kDirLength) {
    ERRBOX("The folder name " + folder + " is too long: folder names can not exceed " +
           std::to_string(kDirLength) + " characters.");
    return false;
  }
  directory = folder;
  length = static_cast<std::int32_t>(folder.size());
  return true;
}

void SETDIR() {
  kit::WDialogLoad(kDirectoriesDialog);
  kit::WDialogShow(-1, -1, kDataButton, kModalWithOwnLoop);
  kit::WDialogPutString(kDataField, COMDIR.DATDIR.trimmed());
  kit::WDialogPutString(kReferenceField, COMDIR.REFDIR.trimmed());
  kit::WDialogPutString(kWorkField, COMDIR.WRKDIR.trimmed());

  // Only push buttons, expose, resize and close reach this loop.
  int saved_enables[kit::kMessageTypes];
  // Types run from 1 to kMessageTypes, stored at index type - 1, so the loop below can restore the
  // caller's enables exactly.
  for (int type = 1; type <= kit::kMessageTypes; ++type) {
    saved_enables[type - 1] = kit::WInfoMessage(type);
    const bool wanted = type == kit::kPushButton || type == kit::kExpose ||
                        type == kit::kResize || type == kit::kCloseRequest;
    kit::WMessageEnable(type, wanted ? 1 : 0);
  }

  for (bool done = false; !done;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    // A close request takes the same way out as Done, through the restore and write below.
    if (type == kit::kCloseRequest) break;
    if (type != kit::kPushButton || record.win != kDirectoriesDialog) continue;
    switch (record.value1) {
      case kDoneButton:
        done = true;
        break;
      case kDataButton:
        change_directory(COMDIR.DATDIR, COMDIR.LENDAT, kDataField, "Directory with data files");
        break;
      case kReferenceButton:
        change_directory(COMDIR.REFDIR, COMDIR.LENREF, kReferenceField,
                         "Directory with reference files");
        break;
      case kWorkButton:
        change_directory(COMDIR.WRKDIR, COMDIR.LENWRK, kWorkField, "Work Directory");
        break;
      default:
        break;
    }
  }

  for (int type = 1; type <= kit::kMessageTypes; ++type) {
    kit::WMessageEnable(type, saved_enables[type - 1]);
  }
  kit::WDialogUnload(kDirectoriesDialog);
  CONPRM();

  offer_missing_directories();
  // Writes the directories as they now stand, even one the user declined to create.
  WRCFG();
}

}  // namespace core
