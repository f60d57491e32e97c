// The journal (.JOU) beside every measurement: creating it at import and
// appending the sections of later steps.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/clock.h"

namespace core {

// Creates the journal `journal_name` in the work directory for a measurement
// imported from `raw_name`: its name, the raw file's header lines that are
// not blank, the date and time, the kind of experiment and monitor, the
// source, points, crystal and d-spacing from IPAR, RPAR and XTAL of EQINI,
// the energies of the `notes` (1-based point numbers of equal energies,
// seven a line) and the energy shift when RPAR(3) is set.
// `experiment_texts` are the 4 texts of IPAR(1), `source_names` the 11 of
// IPAR(3). An old journal of that name is replaced whole.
void Crjou(const std::string& journal_name, const std::string& raw_name,
           std::span<const std::string> header_lines, std::span<const std::string> experiment_texts,
           std::span<const std::string> source_names, std::span<const float> energies,
           std::span<const std::int32_t> notes);
// The text Crjou writes, stamped with `now`, each line ended by LF.
std::string journal_head(const std::string& journal_name, const std::string& raw_name,
                         std::span<const std::string> header_lines, std::span<const std::string> experiment_texts,
                         std::span<const std::string> source_names, std::span<const float> energies,
                         std::span<const std::int32_t> notes, const ClockTime& now);

// Appends `lines` to the journal `journal_name` in the work directory, each
// behind one blank, creating the journal when there is none. The journal
// is read and replaced whole while other saves are kept out of its folder,
// so that no section another program instance adds meanwhile is lost; a
// failed write leaves the journal as it was and ends the command with
// the message of the failure.
void append_to_journal(const std::string& journal_name, const std::vector<std::string>& lines);

// Reads the journal at `path` into `journal`, none when it is not there;
// false when it is there but cannot be read.
bool read_journal(const std::string& path, std::optional<std::string>& journal);

// The journal `journal` lengthened by `records` (whole lines, each
// beginning with its blank); a journal not there starts empty.
std::string lengthened_journal(const std::optional<std::string>& journal, const std::vector<std::string>& records);

// Says on the console that the journal at `path` was missing and that the
// one now written holds only this step and those after it.
void tell_journal_started(const std::string& path);

// Lengthens the journal at `path` by `records` (whole lines, each
// beginning with its blank) as append_to_journal does; a journal that was
// missing is told of (tell_journal_started).
void lengthen_journal(const std::string& path, const std::vector<std::string>& records);

// The journal of an .INI: its name up to and including the first "."
// followed by "JOU" (the name and "." followed by "JOU" when it has none),
// cut to the 14 characters of a file name as the journal is written. Of a
// long name that is the .INI's own name (commands refuse such a name).
std::string journal_of(const std::string& ini_name);

// Why an .INI at `ini_path` cannot have its journal beside it: the
// journal's name (journal_of) would be that of the .INI itself, "<name>:
// its journal would be named <journal> too", followed by " (names are cut
// to 14 characters)" where that made them one; "" when they are two files.
std::string journal_clash(const std::string& ini_path);

// When the output chooser accepts an existing .INI, its old journal must go,
// but only once the new .INI is in place: WNWINI removes the journal named
// here after writing `ini_path`, unless Crjou has written a new journal of
// that name meanwhile.
// A removal not done by the end of the command that scheduled it is
// forgotten (forget_scheduled_journals), so that a later write of the same
// .INI, by another command, keeps its journal.
void schedule_journal_removal(const std::string& ini_path, const std::string& journal_path);
void remove_scheduled_journal(const std::string& ini_path);
// The journal whose removal waits for `ini_path`; "" when none does.
std::string scheduled_journal(const std::string& ini_path);
void forget_scheduled_journals();

}  // namespace core
