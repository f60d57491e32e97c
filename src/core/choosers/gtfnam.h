// Choosing existing input files: one, or several at once.
#pragma once
#include <span>
#include <string>

#include "core/blocks/ininam.h"

namespace core {

// Chooser status.
inline constexpr int kChosen = 0;
inline constexpr int kCancelled = 1;

// Lets the user choose one existing file of the `extensions` (".INI",
// ".*" for any; the first decides the start folder) in the file dialog
// titled `title`, starting from the file on disk that `name` stands for.
// The name is kept as picked or typed, blanks inside it too (only those at
// its end go); its kind is its last extension. A raw-data chooser (first extension ".DAT") refuses names longer than 14
// characters and keeps their case; other names longer than `name` are
// refused (name_fits) and the rest upper-cased. A name without an allowed
// extension is completed, whole, from the files that exist (a numbered console
// choice when there are several); a completed name longer than `name` is
// refused as a typed one. `name` keeps its size; it changes only
// when a file was chosen (`status` kChosen).
void GTFNAM(const std::string& title, std::span<const std::string> extensions, std::string& name, int& status);

// The same for a name kept as fixed text.
template <std::size_t N>
void GTFNAM(const std::string& title, std::span<const std::string> extensions, FixedText<N>& name, int& status) {
  std::string text = name.str();
  GTFNAM(title, extensions, text, status);
  name = text;
}

// Lets the user choose up to `nmax` existing files (dialog "Select files");
// their upper-cased names go to `names`, their number to `count`. More
// than `nmax` selected, or a name longer than 14 characters, is refused
// in an error box naming the limit and brings the dialog back. With
// `nmax` 1 it is GTFNAM.
void GTFNMS(const std::string& title, std::span<const std::string> extensions, int nmax, int& count,
            std::span<FileName> names, int& status);

// Whether a chosen name fits a name field of `field` characters; when it
// does not, the error box "The file name <name> is too long: names can
// not exceed <field> characters." tells the user, who chooses again.
bool name_fits(const std::string& chosen, std::size_t field);

// The part of a chosen path after its last "/".
std::string file_part(const std::string& path);

}  // namespace core
