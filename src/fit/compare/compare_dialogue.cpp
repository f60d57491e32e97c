/*
 * Handles the console side of Compare Models: the table of models, the editor of one model's
 * ranges, the F-test between two models, and the choice of the comparison log. The text of the
 * table and of the F-test is built in compare_table and compare_ftest. These routines decide which
 * lines go only to the console and which also go to the log, through show_and_log. show_and_log
 * and stamp_compare_log both check that the log channel is open, so they write nothing before
 * open_compare_log succeeds or after the log is closed.
 */
#include "fit/compare/compare_dialogue.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <string>
#include <utility>

#include "core/blocks/capacity.h"
#include "core/choosers/datapath.h"
#include "core/choosers/findfile.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/console/optmnu.h"
#include "core/files/channel.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "fit/model/ask_until.h"
#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace fit {

namespace {

std::string trimmed(std::string_view text) {
  return numeric::without_trailing_blanks(std::string(text));
}

// A line to the console and, when it is open, to the log.
void show_and_log(std::string_view line) {
  core::MSGLIN(line);
  // Checking the channel lets the F-test run when no log is open.
  if (core::channel_is_open(kCompareLog)) core::WRLINE(kCompareLog, line);
}

}  // namespace

void MODTAB(int channel, std::string_view data_file, std::span<const CompareSlot> slots) {
  auto write = [channel](std::string_view line) {
    // kConsole goes to the message window line by line; any other number is taken as an open file
    // channel.
    if (channel == kConsole) {
      core::MSGLIN(line);
    } else {
      core::WRLINE(channel, line);
    }
  };
  // The data line for slot 0, a blank line, the heading and the underline, then one line per model
  // numbered from 1.
  write(modtab_data_line(data_file, slots[0]));
  write("");
  write(kModtabHeading);
  write(kModtabUnderline);
  for (std::size_t m = 1; m < slots.size(); ++m) {
    write(modtab_model_line(static_cast<int>(m), slots[m]));
  }
}

void EDTMOD(int m, CompareSlot& slot) {
  core::SKIPLN(2);
  core::MSGLIN("Model nr." + core::format_I(m, 2));
  constexpr int kDecimals = 3;
  constexpr double kZero = 0.0;
  // Each end not below the start just taken.
  const struct {
    const char* prompt;
    // value refers into the slot, so each answer is stored at once.
    double& value;
    // lowest refers to slot.kmin or slot.rmin, so an end's lower bound is the start just entered.
    // For example, a start of 3.0 makes the end question refuse anything below 3.0.
    const double& lowest;
  } ranges[] = {{"Start of k-range : ", slot.kmin, kZero},
                {"End of k-range : ", slot.kmax, slot.kmin},
                {"Start of R-range : ", slot.rmin, kZero},
                {"End of R-range : ", slot.rmax, slot.rmin}};
  for (const auto& q : ranges) {
    if (!ask_until_accepted(q.prompt, [&](int& status) {
          core::ASKDMN(q.value, q.lowest, kDecimals, status);
        })) {
      // Returning here also skips the free-parameter question; the ranges already answered stay in
      // the slot.
      return;
    }
  }
  // ASKIMN works on a 32-bit copy with 0 as its minimum; the copy is written back whether or not
  // the question was accepted.
  std::int32_t nfree = slot.nfree;
  ask_until_accepted("Number of free parameters : ",
                     [&](int& status) { core::ASKIMN(nfree, 0, status); });
  slot.nfree = nfree;
}

void FTSTMD(int m1, int m2, std::string_view data_file, std::span<const CompareSlot> slots,
            std::span<const FTestModel> figures) {
  core::CLRCON();
  std::string name1 = trimmed(slots[m1].name), name2 = trimmed(slots[m2].name);
  const std::string data = trimmed(data_file);
  // nall counts the independent points of a slot's k and R ranges, and both models must agree on
  // it.
  if (slots[m1].nall != slots[m2].nall) {
    core::MSGLIN(
        "F-test is only possible if the models have the same number of allowed parameters "
        "(the same k and r range).");
    core::PRSRET(1);
    return;
  }
  FTestModel model1 = figures[m1], model2 = figures[m2];
  // The negated form also refuses a NaN nu.
  if (!(model1.nu > 0 && model2.nu > 0)) {
    // Without degrees of freedom every F would divide by zero.
    core::MSGLIN(
        "The F-test needs more independent points than free parameters in both models.");
    core::PRSRET(1);
    return;
  }
  for (const auto& [name, model] : {std::pair{name1, model1}, std::pair{name2, model2}}) {
    if (std::isfinite(model.eps2)) continue;
    // Its k range holds no data point: there is no variance to compare.
    core::MSGLIN("The F-test needs the Eps(nu)^2 of both models; that of " + name +
                 " is undefined (no data point in its range).");
    core::PRSRET(1);
    return;
  }
  // With equal free parameters only the variance ratio is shown. variance_ratio puts the larger
  // Eps(nu)^2 on top, and when it swaps the models the names swap as well. So name2 is always the
  // model with the smaller Eps(nu)^2, shown as the better one. For example, 0.5 against 0.8 is
  // exchanged and gives F 1.6.
  if (slots[m1].nfree == slots[m2].nfree) {
    for (const std::string& line : equal_free_lines(name1, name2)) core::MSGLIN(line);
    const VarianceRatio ratio = variance_ratio(model1.eps2, model1.nu, model2.eps2, model2.nu);
    if (ratio.exchanged) std::swap(name1, name2);
    core::MSGLIN("");
    show_and_log("Result of F-test on Eps(nu)^2 values");
    core::MSGLIN("");
    show_and_log(variance_ratio_line(name2, data, name1, ratio.p));
    core::PRSRET(1);
    return;
  }
  // The rows are built with model 1 having the greater degrees of freedom. Declining the exchange
  // ends the test with no output and no pause.
  if (model1.nu < model2.nu) {
    core::MSGLIN("Degrees of freedom of model 1: " + name1 + " less than degrees of " +
                 "freedom of model 2: " + name2 + "!");
    bool exchange = false;
    int cancel = 0;
    core::ASKYN("Do you want to exchange the model numbers", exchange, cancel);
    if (!exchange) return;
    std::swap(name1, name2);
    std::swap(model1, model2);
  }
  const auto rows = ftest_rows(model1, model2);
  core::CLRCON();
  // The heading and the rows go to the log; the blank line between them goes only to the console.
  for (const std::string& line : ftest_heading_lines(name1, name2)) show_and_log(line);
  core::MSGLIN("");
  for (const std::string& line : ftest_row_lines(rows)) show_and_log(line);
  core::PRSRET(1);
}

bool open_compare_log(std::string_view data_file, std::vector<core::ReadFile> inputs) {
  // Any log already open is closed first, so each call starts afresh.
  core::close_channel(kCompareLog);
  const std::string data = trimmed(data_file);
  const std::size_t dot = data.find('.');
  // Examples: "FE.CHI" proposes "FE.LOG", "A.B.CHI" proposes "A.LOG", and "FE" proposes "FE.LOG".
  const std::string proposed =
      (dot == std::string::npos ? data + "." : data.substr(0, dot + 1)) + "LOG";
  const std::array<std::string, 3> choices = {"Append to this logfile.",
                                              "Make new logfile with this name.",
                                              "Change name of logfile."};
  const core::OutputRule read = core::inputs_rule(std::move(inputs));
  for (;;) {
    std::string name = proposed;
    // A name longer than kFileNameLength is kept whole.
    name.resize(std::max(name.size(), core::kFileNameLength), ' ');  // a file name field
    int status = 0;
    core::GTOUTF("Logfile", name, status);
    // An escape from the chooser falls back to the proposed name instead of leaving.
    if (status != core::kChosen) name = proposed;
    name = trimmed(name);
    // The file on disk when the name differs from it in letter case only.
    const std::string path = core::resolve_file_name(core::work_path(name));
    // The log is one of the comparison's outputs: never a file it reads.
    if (const std::string reason = read.refusal(path); !reason.empty()) {
      core::ERRBOX(reason + "; choose another name");
      continue;
    }
    bool append = false;
    if (core::file_exists(path)) {
      core::MSGLIN(name + " already exists!");
      std::int32_t choice = 1;
      // Choice 1 appends, 2 makes a new log, and 3 asks for another name. Any nonzero status
      // returns false with no log open.
      core::OPTMNU(3, choices, 1, 1, "None", status, choice);
      if (status != 0) return false;
      if (choice == 3) continue;
      append = choice == 1;
    }
    // A new log replaces the old one whole or not at all.
    int error_number = 0;
    if (core::open_channel(kCompareLog, path, append, error_number)) return true;
    // Only EPERM leads to another name being asked; any other error goes to fatal_exit.
    if (error_number != EPERM) numeric::fatal_exit("The log file " + path + " cannot be opened.");
    // A log the user may not write keeps its bytes; another name is asked.
    core::ERRBOX(core::write_failure_message(path, error_number));
  }
}

void stamp_compare_log(const core::ClockTime& now) {
  if (!core::channel_is_open(kCompareLog)) return;
  for (const std::string& line : log_stamp_lines(now)) core::WRLINE(kCompareLog, line);
}

}  // namespace fit
