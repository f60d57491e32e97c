// File and folder choosers. Afterwards WInfoDialog(4) gives 1 when a choice
// was made and 0 when the chooser was cancelled (the name is then unchanged).
#pragma once
#include <string>
#include <vector>

namespace kit {

// Flags of WSelectFile and WSelectDir, added together.
constexpr int kChooseSave = 1;              // a file to write
constexpr int kChooseConfirmReplace = 2;    // with kChooseSave: confirm replacing
constexpr int kChooseKeepDirectory = 8;     // the chosen folder is where the next
                                            // chooser without a folder starts
constexpr int kChooseSeveral = 16;          // several files may be chosen
constexpr int kChooseExisting = 32;         // the kit's open dialog
// The program's combinations: 32 open, 33 save without and 35 with the
// replacement question, 50 several files.

// File chooser. `filter` is "description|*.ext;*.ext2|description|...|";
// patterns match regardless of letter case. `filename` holds on entry the
// start folder followed by the proposed name, on return the full path of
// the chosen file. With kChooseSeveral and more than one file chosen it
// returns the folder followed by the names, each preceded by a NUL. A
// file to write named without extension gets that of the file type
// chosen (the first pattern of its entry, unless that is a wildcard).
void WSelectFile(const std::string& filter, int flags, std::string& filename,
                 const std::string& title);

// The labels of the chooser's file types for `filter`: each description
// followed by its patterns in parentheses ("EXAFS Data (*.CHI *.INF)"),
// or alone when it ends with them already ("Raw Data (*.DAT)").
std::vector<std::string> FilterLabels(const std::string& filter);

// Folder chooser: `directory` holds the start folder on entry and the
// chosen folder (without a trailing "/") on return.
void WSelectDir(int flags, std::string& directory, const std::string& title);

}  // namespace kit
