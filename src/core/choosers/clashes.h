// Outputs that would fall on a file the command reads or on each other:
// finding them before anything is written, and saying why they are one.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/blocks/ininam.h"
#include "core/choosers/gtftyp.h"

namespace core {

// The position in `files` of the first path that is one file with `path`
// (same_file: a name alike in any letter case, or one file through a
// link); files.size() when none is.
std::size_t same_file_in(const std::string& path, std::span<const std::string> files);

// Why `a` and `b`, two paths of one file, are one, as a message adds it
// after the names: "" when they are spelt alike, " (the names differ only
// in letter case)", or " (one file through a link)".
std::string why_one_file(const std::string& a, const std::string& b);

// Why an output may not be written at `path`: it is the file of the work
// directory that one of `names` (blanks around them dropped) stands for,
// "<that name> <what>" and why_one_file; "" when it is none of them.
std::string refusal_among(const std::string& path, std::span<const std::string> names, const std::string& what);

// A file a command reads: its full path ("" for none, which no output is)
// and what it is to the command, as a refusal says it ("is the file being
// transformed").
struct ReadFile {
  std::string path;
  std::string what;
};

// The rule of an output chooser of a command that reads `inputs`: an
// output that is one of them (same_file) is refused with "<the output's
// name> <what>" and why_one_file, so that no command writes over what it
// reads.
OutputRule inputs_rule(std::vector<ReadFile> inputs);

// Two of `names`, the files of one choice (in the work directory), that
// are one file: "<name> is chosen twice" when they are named alike, else
// "<a> and <b> are one file" and why_one_file; "" when all differ.
std::string chosen_twice(std::span<const FileName> names);

// The measurement in the folder of `ini_path`, other than that file, whose
// journal (journal_of) is the one `ini_path` would get: a file named .INI
// in any letter case, or one that begins with a measurement's version
// record; the first such name in order, "" when the journal is not there
// or belongs to no other measurement.
std::string measurement_of_journal(const std::string& ini_path);

// Why a new measurement with its journal may not be written at `ini_path`:
// the journal is another measurement's, "<name>: its journal <journal> is
// the journal of the measurement <other>"; "" when it may.
std::string journal_refusal(const std::string& ini_path);

// Lets the user name a new measurement: GTFTYP for ".INI" titled `title`
// with `rule`, then, when the journal of the chosen name is there without
// its .INI, the question "<journal> already exists. Do you want to
// overwrite this file". No there opens the chooser again, Cancel leaves.
// (With the .INI there, its replacement was asked already and its journal
// goes with it.) `name` becomes the chosen name; false when the user left.
bool choose_measurement_output(const std::string& title, FileName& name, const OutputRule& rule);

}  // namespace core
