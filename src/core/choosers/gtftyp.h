// Choosing the name of an output file.
#pragma once
#include <functional>
#include <string>

#include "core/blocks/fixtext.h"

namespace core {

// Lets the user name an output file of type `extension` in the save dialog
// titled `title`, starting from the file on disk that `name` stands for in
// the reference directory (".REF") or the work directory (all others). The
// file is written there by the caller's writer, which replaces an existing
// one safely, in its spelling on disk. When the name stands for an existing
// file in any letter case (not for ".LOG", which is appended to), the
// question "<name on disk> already exists. Do you want to overwrite this
// file ?" comes first: No opens the dialog again on the name just typed,
// so that the command keeps what the user entered before; Cancel gives
// kCancelled. A name holding a wildcard ("*", "?"), or longer than
// `name` or than the kind's width (name_width), is refused, saying why,
// and brings the dialog back. For an .INI the journal of an existing one (journal_of) goes once
// the new .INI is in place. `name` becomes the chosen name (the file on
// disk that a typed name stands for in any letter case)
// (status kChosen) or stays (kCancelled).
// `rule` lets a command refuse names of its own (see OutputRule).
struct OutputRule;
void GTFTYP(const std::string& title, const std::string& extension, std::string& name, int& status,
            const OutputRule& rule);
void GTFTYP(const std::string& title, const std::string& extension, std::string& name, int& status);

// What a command adds to the output chooser's own rules.
struct OutputRule {
  // Why the file at `path` (the chosen name in the directory it goes to)
  // must not be written, or "" when it may: a file the command reads, or
  // a name that its other outputs would share. The error box shows the
  // reason followed by "; choose another name" before anything is asked
  // or changed, and the chooser opens again.
  std::function<std::string(const std::string& path)> refusal;
};

// Lets the user name an output file of the type of `name` (".CAL", ".LOG",
// ...) in the work directory: an existing file or a new name. For any type
// but ".LOG" an existing file (in any letter case) is replaced only after
// the question "<name on disk> already exists. Do you want to overwrite
// this file ?"; No opens the dialog again on the name just typed, Cancel
// gives kCancelled; both leave the file alone. A name typed without "."
// has the type's extension from the save dialog; one of another extension
// is refused, and others as for GTFTYP; `rule` refuses names as there.
void GTOUTF(const std::string& title, std::string& name, int& status, const OutputRule& rule = {});

// The same two for names kept as fixed text.
template <std::size_t N>
void GTFTYP(const std::string& title, const std::string& extension, FixedText<N>& name, int& status,
            const OutputRule& rule = {}) {
  std::string text = name.str();
  GTFTYP(title, extension, text, status, rule);
  name = text;
}
template <std::size_t N>
void GTOUTF(const std::string& title, FixedText<N>& name, int& status, const OutputRule& rule = {}) {
  std::string text = name.str();
  GTOUTF(title, text, status, rule);
  name = text;
}

}  // namespace core
