// The console dialogue of Compare Models apart from its command loop: the
// model table, the editor of one model's figures, the F-test between two
// models and the comparison log on channel 4.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "core/choosers/clashes.h"
#include "core/files/clock.h"
#include "fit/compare/compare_ftest.h"
#include "fit/compare/compare_table.h"

namespace fit {

inline constexpr int kCompareLog = 4;  // channel of the comparison log
inline constexpr int kConsole = 6;     // channel of the console window

// The table of `slots` (slot 0 the data set, then the models): to the
// console line by line, or to the file open on `channel`.
void MODTAB(int channel, std::string_view data_file, std::span<const CompareSlot> slots);

// Asks for model `m`'s k range, R range (3 decimals, not below 0, each end
// not below its start) and number of free parameters, each with its value
// as default. An escape ends the editor; the answers taken so far stay.
void EDTMOD(int m, CompareSlot& slot);

// The F-test between models m1 and m2 (1-based in `slots` and `figures`),
// shown in the console and, when the log is open, written to it. Models
// of different independent points are refused; equal free parameters give
// the variance ratio only; otherwise the model with more degrees of
// freedom becomes model 1 (after the user agrees to the exchange).
void FTSTMD(int m1, int m2, std::string_view data_file, std::span<const CompareSlot> slots,
            std::span<const FTestModel> figures);

// Chooses and opens the comparison log for the data file `data_file`: the
// proposed name is the data file's up to its first "." and "LOG"; an
// existing file (in any letter case) is appended to, replaced by a new
// log (whole or not at all: a failure leaves the old one) or another name
// is asked for. False when the user escapes from that menu (no log open
// then). A write-protected log is refused with the write-protected
// message of every save and keeps its bytes; the name is asked again.
// A log that is one of the files the comparison reads, `inputs`, by any
// name (a link, a hard link, another letter case), is refused as
// inputs_rule refuses it ("<reason>; choose another name") and the name
// asked again. A log that cannot be opened otherwise ends the command
// with a message.
bool open_compare_log(std::string_view data_file, std::vector<core::ReadFile> inputs);

// The stamp before CROSS, STDEV and FTEST, when the log is open.
void stamp_compare_log(const core::ClockTime& now);

}  // namespace fit
