// Writing a measurement (.INI) file in the current layout, version 3.1.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/blocks/fixtext.h"

namespace core {

// Writes the measurement `ini_name` into the work directory: `title`, the
// header IPAR (64) and RPAR (96), the crystal `xtal` and N = IPAR(6) points
// of energy (eV) and signals 1..3 (none when N <= 0). An existing file
// (also one whose name differs only in letter case) is replaced whole; a
// failed write leaves it intact and ends the command with a message.
void WNWINI(const std::string& ini_name, const std::string& title, std::span<const float> energy,
            std::span<const float> signal1, std::span<const float> signal2,
            std::span<const float> signal3, std::span<const std::int32_t> ipar,
            std::span<const float> rpar, const FixedText<4>& xtal);

// Empty when the measurement of bytes `ini` (encode_ini) to be written
// at `path` holds only finite numbers; else why it is not written
// (not_finite_refusal). Every writer of measurements here ends the
// command with that message, writing nothing.
std::string ini_refusal(const std::string& path, std::span<const unsigned char> ini);

// Writes a new measurement, the .INI `ini_name` of bytes `ini` (encode_ini)
// and its new journal `journal_name` of text `journal`, both in the work
// directory, as one change: both old or both new. The journal the output
// chooser scheduled for removal with a replaced .INI is the new journal
// (replaced in the same change) or else goes once both are in place. A
// failed write ends the command with the message of the failure.
void write_new_measurement(const std::string& ini_name, std::span<const unsigned char> ini,
                           const std::string& journal_name, const std::string& journal);

// A measurement and its journal as a command read them: the bytes of
// each, none for a file that is not there. Its save writes only while the
// files are still these (rewrite_measurement).
struct MeasurementFiles {
  std::optional<std::string> ini, journal;
};

// The measurement at `ini_path` and its journal at `journal_path` as they
// are now; ends the command with a message when one is there but cannot
// be read.
MeasurementFiles measurement_files(const std::string& ini_path, const std::string& journal_path);

// Ends the command, with nothing written, when the measurement at
// `ini_path` or its journal at `journal_path` is no longer what `read`
// holds: another program changed it after this command read it. The
// message names the file (or both): "PATH was changed by another program
// since this step read it: nothing of this step was saved. Run the step
// again." The caller holds a SaveLock on both paths.
void require_unchanged(const std::string& ini_path, const std::string& journal_path, const MeasurementFiles& read);

// Rewrites the measurement at `ini_path` with the bytes `ini` (encode_ini)
// and lengthens its journal at `journal_path` by `records` (whole lines,
// each beginning with its blank) as one change: both old or both new.
// From the check that both are still what the command read (`read`:
// require_unchanged) to the write, no other save of this program instance
// or another enters their folders, so that no step is lost and the two
// never disagree about which steps were done. A journal that was missing
// then and now is started with this step's records and told of
// (tell_journal_started). Once written, `read` holds the files as they
// are now, for a later save of the same command. A failed read or write
// ends the command with its message.
void rewrite_measurement(const std::string& ini_path, std::span<const unsigned char> ini,
                         const std::string& journal_path, const std::vector<std::string>& records,
                         MeasurementFiles& read);

}  // namespace core
