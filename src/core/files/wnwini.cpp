/*
 * Writes measurement files (.INI) and their journals in the work directory. Every writer runs
 * require_finite first: it decodes the bytes again (ini_refusal) and ends the command before
 * anything is written when a number is not finite. WNWINI replaces the .INI alone.
 * Write_new_measurement and rewrite_measurement replace the .INI and its journal together through
 * replace_files. Rewrite_measurement needs a MeasurementFiles snapshot taken earlier by
 * measurement_files. Under a SaveLock it compares that snapshot with the disk, writes, then stores
 * the new bytes back into the snapshot for the command's next save.
 */
#include "core/files/wnwini.h"

#include <filesystem>
#include <limits>

#include "core/blocks/comdir.h"
#include "core/files/crjou.h"
#include "core/choosers/datapath.h"
#include "core/files/inilayout.h"
#include "core/files/finite.h"
#include "numeric/report.h"

namespace core {

std::string ini_refusal(const std::string& path, std::span<const unsigned char> ini) {
  // No point limit is given, so every point stored in the bytes is checked.
  const DecodedIni decoded = decode_ini(ini, std::numeric_limits<std::size_t>::max());
  // Bytes that do not decode in the current layout give no refusal; only what decodes is checked.
  if (decoded.framing != IniFraming::kCurrent) return {};
  const IniContent& m = decoded.content;
  std::vector<std::string> slot_names;
  std::vector<std::vector<double>> slots;
  // Each RPAR value becomes its own header entry, named 1-based: rpar[0] is "RPAR(1)". IPAR holds
  // integers and is not checked.
  for (std::size_t i = 0; i < m.rpar.size(); ++i) {
    slot_names.push_back("RPAR(" + std::to_string(i + 1) + ")");
    slots.push_back({m.rpar[i]});
  }
  // The float curves are widened into double columns for WrittenNumbers.
  const std::vector<double> energy(m.energy.begin(), m.energy.end()), signal1(m.signal1.begin(), m.signal1.end()),
      signal2(m.signal2.begin(), m.signal2.end()), signal3(m.signal3.begin(), m.signal3.end());
  WrittenNumbers numbers{{}, {{"E", energy}, {"signal 1", signal1}, {"signal 2", signal2}, {"signal 3", signal3}}};
  for (std::size_t i = 0; i < slots.size(); ++i) numbers.header.push_back({slot_names[i], slots[i]});
  // The refusal names only the file, not its directory.
  const std::string file = std::filesystem::path(path).filename().string();
  return not_finite_refusal(file, numbers);
}

namespace {

// Ends the command, with nothing written, when the measurement of bytes
// `ini` for `path` holds a number that is not finite, naming it.
void require_finite(const std::string& path, std::span<const unsigned char> ini) {
  if (std::string refusal = ini_refusal(path, ini); !refusal.empty()) numeric::fatal_exit(refusal);
}

}  // namespace

void WNWINI(const std::string& ini_name, const std::string& title, std::span<const float> energy,
            std::span<const float> signal1, std::span<const float> signal2,
            std::span<const float> signal3, std::span<const std::int32_t> ipar,
            std::span<const float> rpar, const FixedText<4>& xtal) {
  // The name is resolved so an existing file differing in letter case is the one replaced.
  const std::string path = resolve_file_name(data_path(COMDIR.WRKDIR, COMDIR.LENWRK, ini_name));
  const auto bytes = encode_ini(title, energy, signal1, signal2, signal3, ipar, rpar, xtal.str());
  // The check comes before replace_file, so a refused measurement leaves the old file as it was.
  require_finite(path, bytes);
  if (int error = 0; !replace_file(path, bytes, error)) numeric::fatal_exit(write_failure_message(path, error));
  // The journal of a replaced measurement goes only now that the new one is in place.
  remove_scheduled_journal(path);
}

void write_new_measurement(const std::string& ini_name, std::span<const unsigned char> ini,
                           const std::string& journal_name, const std::string& journal) {
  const std::string ini_path = resolve_file_name(data_path(COMDIR.WRKDIR, COMDIR.LENWRK, ini_name));
  const std::string journal_path = resolve_file_name(data_path(COMDIR.WRKDIR, COMDIR.LENWRK, journal_name));
  require_finite(ini_path, ini);
  // One replace_files call makes the two files change together. On failure `failed` names the file
  // whose write failed, for the message.
  const FileReplacement files[] = {{ini_path, ini}, {journal_path, bytes_of(journal)}};
  std::string failed;
  if (int error = 0; !replace_files(files, failed, error)) numeric::fatal_exit(write_failure_message(failed, error));
  // A journal scheduled under another name goes only now that both are in place.
  if (const std::string old = scheduled_journal(ini_path); !old.empty() && !same_file(old, journal_path))
    remove_scheduled_journal(ini_path);
  // Runs whether or not an old journal was removed above.
  forget_scheduled_journals();
}

MeasurementFiles measurement_files(const std::string& ini_path, const std::string& journal_path) {
  MeasurementFiles now;
  // A missing .INI leaves `ini` empty, which tells it apart from an empty file.
  if (file_exists(ini_path)) {
    now.ini.emplace();
    if (!read_file(ini_path, *now.ini)) numeric::fatal_exit("Error while reading file " + ini_path);
  }
  // Read_journal fills `journal`. A journal that is there but unreadable ends the command like the
  // .INI.
  if (!read_journal(journal_path, now.journal)) numeric::fatal_exit("Error while reading file " + journal_path);
  return now;
}

void require_unchanged(const std::string& ini_path, const std::string& journal_path, const MeasurementFiles& read) {
  const MeasurementFiles now = measurement_files(ini_path, journal_path);
  std::vector<std::string> changed;
  // The optionals are compared, so a file that appeared or vanished since the read also counts as
  // changed.
  if (now.ini != read.ini) changed.push_back(ini_path);
  if (now.journal != read.journal) changed.push_back(journal_path);
  if (changed.empty()) return;
  // With both changed the message reads "A and B were changed by another program since this step
  // read them: ...".
  const bool both = changed.size() == 2;
  numeric::fatal_exit(changed.front() + (both ? " and " + changed.back() + " were" : " was") +
                      " changed by another program since this step read " + (both ? "them" : "it") +
                      ": nothing of this step was saved. Run the step again.");
}

void rewrite_measurement(const std::string& ini_path, std::span<const unsigned char> ini,
                         const std::string& journal_path, const std::vector<std::string>& records,
                         MeasurementFiles& read) {
  // The finite check comes before the lock, so a refused measurement never takes it.
  require_finite(ini_path, ini);
  const std::string paths[] = {ini_path, journal_path};
  // The lock lasts until the function returns, covering the check, the write and the update of
  // `read`.
  const SaveLock lock(paths);
  require_unchanged(ini_path, journal_path, read);
  // The new journal is built from the snapshot. After require_unchanged, that snapshot equals the
  // journal on disk.
  const std::string journal = lengthened_journal(read.journal, records);
  // The measurement and its record of how it was made change together.
  const FileReplacement files[] = {{ini_path, ini}, {journal_path, bytes_of(journal)}};
  std::string failed;
  if (int error = 0; !replace_files(files, failed, error)) numeric::fatal_exit(write_failure_message(failed, error));
  // An empty `read.journal` means no journal existed when the command read the files, so this
  // write started it.
  if (!read.journal) tell_journal_started(journal_path);
  // The snapshot now matches the disk, so a later save of the same command passes
  // require_unchanged.
  read = {std::string(ini.begin(), ini.end()), journal};
}

}  // namespace core
