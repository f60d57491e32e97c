/*
 * Writes and extends the journal text kept beside each measurement, and tracks journals whose
 * deletion must wait for a new .INI. Crjou builds the whole opening text with journal_head from
 * EQINI's IPAR, RPAR and XTAL and replaces the file in one write. append_to_journal and
 * lengthen_journal read the journal under a SaveLock, add records and replace it whole. A
 * process-wide map, keyed by .INI path, holds pending removals: schedule_journal_removal fills it,
 * Crjou drops any entry aimed at the journal it has just rewritten, remove_scheduled_journal
 * deletes and erases one entry, and forget_scheduled_journals clears it.
 */
#include "core/files/crjou.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "core/files/clock.h"
#include "core/blocks/capacity.h"
#include "core/blocks/comdir.h"
#include "core/choosers/clashes.h"
#include "core/choosers/datapath.h"
#include "core/blocks/eqini.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "numeric/report.h"

namespace core {
namespace {

// Journals whose removal waits for their new .INI, keyed by the .INI path.
std::map<std::string, std::string>& scheduled_removals() {
  // A function-local static is built on first use, whatever order other statics are initialised
  // in, and is then shared by every caller for the rest of the process.
  static std::map<std::string, std::string> removals;
  return removals;
}

// Cuts or blank-pads to exactly `width` characters, giving fixed-width fields; ("AB", 4) gives "AB
// " and ("ABCDEF", 4) gives "ABCD".
std::string padded(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, std::min(text.size(), width));
  out.resize(width, ' ');
  return out;
}

// Drops trailing blanks only, so leading blanks stay; an empty or all-blank text gives "".
std::string trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Joins the journal name to the work directory held in COMDIR, then passes the result through
// resolve_file_name.
std::string journal_path(const std::string& journal_name) {
  return resolve_file_name(data_path(COMDIR.WRKDIR, COMDIR.LENWRK, journal_name));
}

}  // namespace

// Trailing blanks are dropped first so that a blank-padded name still finds its dot. Only the
// first dot counts: "SAMPLE.INI  " gives "SAMPLE.JOU", and "A.B.INI" gives "A.JOU".
std::string journal_of(const std::string& ini_name) {
  const std::string name = trimmed(ini_name);
  const std::size_t dot = name.find('.');
  const std::string journal = (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + "JOU";
  // With the 14-character limit, a 14-character name without a dot such as "ABCDEFGHIJKLMN"
  // becomes "ABCDEFGHIJKLMN.JOU", which the cut turns back into the .INI's own name.
  return journal.substr(0, kFileNameLength);
}

std::string journal_clash(const std::string& ini_path) {
  // The folder keeps its trailing slash so that folder + journal is a full path; with no slash the
  // folder is "" and the name is the whole path.
  const std::size_t slash = ini_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : ini_path.substr(0, slash + 1);
  const std::string name = ini_path.substr(folder.size());
  const std::string journal = journal_of(name);
  if (!same_file(ini_path, folder + journal)) return "";
  const std::size_t dot = name.find('.');
  // The length the journal name has before the cut: the part up to and including the dot (or the
  // name plus an added dot), plus the three letters "JOU". "ABCDEFGHIJKLMN" gives 15 + 3 = 18 >
  // 14, so the cut is named as the cause; otherwise why_one_file supplies the reason.
  const std::size_t uncut = (dot == std::string::npos ? name.size() + 1 : dot + 1) + 3;
  return name + ": its journal would be named " + journal + " too" +
         (uncut > kFileNameLength ? " (names are cut to 14 characters)" : why_one_file(name, journal));
}

std::string journal_head(const std::string& journal_name, const std::string& raw_name,
                         std::span<const std::string> header_lines, std::span<const std::string> experiment_texts,
                         std::span<const std::string> source_names, std::span<const float> energies,
                         std::span<const std::int32_t> notes, const ClockTime& now) {
  const auto* ipar = EQINI.IPAR;
  const auto* rpar = EQINI.RPAR;
  // Table numbers are 1-based. A number outside 1..size, such as 0, gives a field of blanks of the
  // same width, so the line keeps its layout.
  auto table_text = [](std::span<const std::string> table, std::int32_t number, std::size_t width) {
    return number >= 1 && static_cast<std::size_t>(number) <= table.size()
               ? padded(table[static_cast<std::size_t>(number) - 1], width)
               : std::string(width, ' ');
  };

  std::string text;
  // Each line starts with one blank and ends with LF, the same record shape that append_to_journal
  // writes.
  auto line = [&text](const std::string& content) { text += ' ' + content + '\n'; };
  line(padded(journal_name, 14));
  line(padded("Header of rawdatafile: ", 23) + padded(raw_name, 14));
  for (const std::string& header : header_lines)
    if (!trimmed(header).empty()) line(trimmed(padded(header, 255)));
  char stamp[64];
  // The modulo keeps each field within its printed width, so the 64-byte buffer holds the stamp
  // and the layout stays fixed; 2024, 3, 5 prints as "2024-03-05".
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d   %02d:%02d:%02d", now.year % 10000, now.month % 100,
                now.day % 100, now.hour % 100, now.minute % 100, now.second % 100);
  line(padded("INITIALISATION", 24) + stamp);
  line("Type of experiment: " + table_text(experiment_texts, ipar[ipar::kExperiment], 42));
  if (ipar[ipar::kMonitor] == ipar::kMonitorTransmission)
    line("Datafile contained a transmission monitor signal.");
  if (ipar[ipar::kMonitor] == ipar::kMonitorFluorescence)
    line("Datafile contained a fluorescence monitor signal.");
  line("Location of radiation source: " + table_text(source_names, ipar[ipar::kSource], 10));
  line("Number of points: " + format_I(ipar[ipar::kPoints], 4) + ", Mono: " + EQINI.XTAL.str() + "(" +
       format_I(ipar[ipar::kReflection], 3) + "), DSPACE=" + format_F(rpar[rpar::kDSpacing], 10, 6) +
       " A");
  if (!notes.empty()) {
    line(format_I(static_cast<long long>(notes.size()), 3) +
         " datapoint(s) with the same energy were detected.");
    line("Energy value(s) (eV):");
    std::string values;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const std::int32_t point = notes[i];
      // A point number outside 1..energies.size() prints as 0.00 instead of reading out of range.
      const float energy =
          point >= 1 && static_cast<std::size_t>(point) <= energies.size() ? energies[point - 1] : 0.0f;
      values += format_F(energy, 10, 2);
      // Flushes after every seventh value (i = 6, 13, ...) and after the last one, so 9 notes give
      // one line of 7 ten-character values and one line of 2.
      if (i % 7 == 6 || i + 1 == notes.size()) {
        line(values);
        values.clear();
      }
    }
  }
  if (rpar[rpar::kCalibrationShift] != 0.0f) {
    // Only a nonzero calibration shift is recorded; an edge of 8979.00 with a shift of 2.50 prints
    // "from 8979.00 eV to 8981.50 eV".
    const float shifted_to = rpar[rpar::kMonitorEdge] + rpar[rpar::kCalibrationShift];
    line("Energy axis was shifted from " + format_F(rpar[rpar::kMonitorEdge], 10, 2) + " eV to " +
         format_F(shifted_to, 10, 2) + " eV.");
  }
  return text;
}

void Crjou(const std::string& journal_name, const std::string& raw_name,
           std::span<const std::string> header_lines, std::span<const std::string> experiment_texts,
           std::span<const std::string> source_names, std::span<const float> energies,
           std::span<const std::int32_t> notes) {
  const std::string text = journal_head(journal_name, raw_name, header_lines, experiment_texts, source_names,
                                        energies, notes, clock_now());
  const std::string path = journal_path(journal_name);
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // A failed write ends the command through fatal_exit with the write failure's message.
  if (int error = 0; !replace_file(path, bytes, error)) numeric::fatal_exit(write_failure_message(path, error));
  // Any pending removal aimed at this path is dropped, so WNWINI will not delete the journal just
  // written. erase returns the next iterator, which keeps the loop valid.
  for (auto it = scheduled_removals().begin(); it != scheduled_removals().end();)
    it = it->second == path ? scheduled_removals().erase(it) : std::next(it);
}

bool read_journal(const std::string& path, std::optional<std::string>& journal) {
  // The output is reset first, so a missing file or a failed read leaves no journal; a missing
  // file still counts as success.
  journal.reset();
  if (!file_exists(path)) return true;
  std::string bytes;
  if (!read_file(path, bytes)) return false;
  journal = std::move(bytes);
  return true;
}

std::string lengthened_journal(const std::optional<std::string>& journal, const std::vector<std::string>& records) {
  std::string bytes = journal.value_or("");
  // No separator is placed between the old bytes and the first record, so the old journal must
  // already end in LF, as journal_head's text does.
  for (const std::string& record : records) bytes += record + '\n';
  return bytes;
}

void tell_journal_started(const std::string& path) {
  if (numeric::reporter().console_line)
    numeric::reporter().console_line(path.substr(path.find_last_of('/') + 1) +
                                     " was missing: a new journal is started with this step only.");
}

void lengthen_journal(const std::string& path, const std::vector<std::string>& records) {
  // The lock is held across both the read and the replace, so no other save in the folder can add
  // a section in between that would then be lost.
  const SaveLock lock(path);
  std::optional<std::string> journal;
  // A journal that exists but cannot be read ends the command instead of being overwritten with
  // only the new records.
  if (!read_journal(path, journal)) numeric::fatal_exit("Error while reading file " + path);
  const std::string bytes = lengthened_journal(journal, records);
  if (int error = 0; !replace_file(path, bytes_of(bytes), error)) numeric::fatal_exit(write_failure_message(path, error));
  // Reached only after a successful write, because a failed write has already exited.
  if (!journal) tell_journal_started(path);
}

void append_to_journal(const std::string& journal_name, const std::vector<std::string>& lines) {
  std::vector<std::string> records;
  // The leading blank is added here; lengthen_journal takes records that are already formed.
  for (const std::string& content : lines) records.push_back(' ' + content);
  lengthen_journal(journal_path(journal_name), records);
}

void schedule_journal_removal(const std::string& ini_path, const std::string& journal_path) {
  // A second schedule for the same .INI replaces the journal path stored by the first.
  scheduled_removals()[ini_path] = journal_path;
}

std::string scheduled_journal(const std::string& ini_path) {
  const auto it = scheduled_removals().find(ini_path);
  return it == scheduled_removals().end() ? "" : it->second;
}

void forget_scheduled_journals() { scheduled_removals().clear(); }

void remove_scheduled_journal(const std::string& ini_path) {
  const auto it = scheduled_removals().find(ini_path);
  if (it == scheduled_removals().end()) return;
  std::error_code error;
  // Removal errors are swallowed through error_code, and the entry is erased either way, so each
  // scheduled removal is tried at most once.
  std::filesystem::remove(it->second, error);
  scheduled_removals().erase(it);
}

}  // namespace core
