// Multiple: raw beamline files reduced with the settings of one reduced
// measurement (the template) in dialog 131, each to a .JOU, .INI and .CHI.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/comdir.h"
#include "core/blocks/eqini.h"
#include "core/blocks/ininam.h"
#include "core/choosers/clashes.h"
#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/offered.h"
#include "core/choosers/selred.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/files/crjou.h"
#include "core/files/inilayout.h"
#include "core/files/rdraw.h"
#include "core/files/textfile.h"
#include "core/files/wnwini.h"
#include "core/files/wrchi.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/grid.h"
#include "kit/session/message.h"
#include "reduction/import/cnvraw.h"
#include "reduction/steps/measurement.h"
#include "reduction/steps/message_states.h"
#include "reduction/import/rawhead.h"
#include "reduction/template/template.h"
#include "reduction/template/template_reduction.h"

namespace reduction {
namespace {

using core::EQINI;
namespace ipar = core::ipar;
namespace rpar = core::rpar;

constexpr int kDialog = 131;
constexpr int kTemplateName = 1160, kRawName = 1212, kExperiment = 1196, kSource = 1197, kColumnGrid = 1018;
constexpr int kUnit = 1019, kMonitor = 1216, kMonitorEdge = 1211, kShiftedTo = 1220, kCrystal = 1213;
constexpr int kPlane = 1198, kDSpacing = 1202, kPreEdgeStart = 1203, kPreEdgeEnd = 1204, kEdge = 1214;
constexpr int kEdgeShift = 1215, kBackgroundStart = 1206, kBackgroundEnd = 1207, kSmoothing = 1210;
constexpr int kWeighing = 1208, kNormalisationEnergy = 1205, kHeader = 1064, kFirstLines = 1063;
constexpr int kFileGrid = 1217, kLastStep = 1199;
constexpr int kTemplateButton = 1218, kFilesButton = 1219, kRunButton = 1070, kCancelButton = 2;
// The most raw files GTFNMS may return; also the size of the names array it fills.
constexpr int kMaxFiles = 16;
// Cap on the text put into the header and first-lines fields.
constexpr std::size_t kMaxHeaderText = 1024;
// How many lines after the header are shown as a sample of the data.
constexpr int kShownDataLines = 7;

// Indexed by the monitor number minus 1 through text_of.
const std::array<std::string, 4> kMonitorTexts = {"Transmission", "Fluorescence", "MuX", "None"};

// The template at hand: its header, and the layout of its raw file.
struct Template {
  std::string ini, journal;  // the template's own files, in the work directory
  MeasurementHeader header;
  core::FixedText<4> xtal;
  // Read again from the raw file each time a template is loaded; fill_dialog shows the header part
  // and the first data lines from it.
  std::vector<std::string> lines;  // the raw file's first lines
  // n_head counts the header lines before the data; it is derived from n_col, so n_col is found
  // first.
  int n_col = 0, n_head = 0;
  // Two groups of four 1-based column numbers for the rows E, I0 or MuX, It, Im: the first for
  // grid column 1, the second for grid column 2 when a monitor is used; entry 4 * (column - 1) +
  // row.
  std::array<int, 8> columns = {1, 2, 3, 4, 1, 3, 4, 5};
  int unit = energy_unit::kEV;
};

std::string text_of(const std::array<std::string, 4>& texts, int number) {
  // Any number outside 1..4 shows as "unknown" instead of indexing outside the array.
  return number >= 1 && number <= 4 ? texts[number - 1] : "unknown";
}

// Lines from..to (1-based) of the head, each without trailing blanks and
// ended by CR LF, at most kMaxHeaderText characters together.
std::string joined(const std::vector<std::string>& lines, int from, int to) {
  std::string text;
  for (int i = std::max(1, from); i <= std::min(to, static_cast<int>(lines.size())); ++i)
    text += without_trailing_blanks(lines[i - 1]) + "\r\n";
  // The cut is made after joining, so the last line kept may be cut short.
  return text.substr(0, kMaxHeaderText);
}

void fill_dialog(const Template& t) {
  const std::int32_t* p = t.header.ipar.data();
  const float* r = t.header.rpar.data();
  kit::WDialogSelect(kDialog);
  kit::WDialogPutString(kTemplateName, ini_name());
  kit::WDialogPutString(kRawName, raw_name());
  kit::WDialogPutString(kExperiment, text_of(kExperimentTexts, p[ipar::kExperiment]));
  const int source = p[ipar::kSource];
  kit::WDialogPutString(kSource, source >= 1 && source <= 11 ? kSourceNames[source - 1] : "unknown");
  // The second grid column is offered only for monitor numbers from 1 up to, but not including,
  // ipar::kMonitorNone.
  const bool monitor = p[ipar::kMonitor] >= 1 && p[ipar::kMonitor] < ipar::kMonitorNone;
  const int kind = p[ipar::kExperiment];
  // Multi-element fluorescence needs E, I0, It and Im, MuX given only E and MuX, the others three
  // rows.
  const int rows = kind == ipar::kFluorescenceMulti ? 4 : kind == ipar::kMuxGiven ? 2 : 3;
  kit::WGridColumns(kColumnGrid, monitor ? 2 : 1);
  kit::WGridRows(kColumnGrid, rows);
  const std::array<std::string, 4> labels = {"E", kind == ipar::kMuxGiven ? "MuX" : "I0", "It", "Im"};
  for (int row = 1; row <= rows; ++row) kit::WGridLabelRow(kColumnGrid, row, labels[row - 1]);
  // At least 1, so the range and clamp below stay valid when no columns were counted.
  const int highest = std::max(1, t.n_col);
  for (int column = 1; column <= (monitor ? 2 : 1); ++column) {
    kit::WGridRangeInteger(kColumnGrid, column, 1, highest);
    std::vector<int> values;
    // Clamping keeps stored column numbers inside the range the grid now allows, e.g. a 5 becomes
    // 4 for a four-column file.
    for (int row = 0; row < rows; ++row) values.push_back(std::clamp(t.columns[4 * (column - 1) + row], 1, highest));
    kit::WGridPutInteger(kColumnGrid, column, values);
  }
  kit::WDialogPutOption(kUnit, t.unit);
  kit::WDialogPutString(kMonitor, text_of(kMonitorTexts, p[ipar::kMonitor]));
  kit::WDialogPutReal(kMonitorEdge, r[rpar::kMonitorEdge], "F9.2");
  // The shifted edge is the monitor edge plus the calibration shift, the same sum reduce_file
  // passes to reduce_with_template.
  kit::WDialogPutReal(kShiftedTo, r[rpar::kMonitorEdge] + r[rpar::kCalibrationShift], "F9.2");
  kit::WDialogPutString(kCrystal, t.xtal.str());
  kit::WDialogPutInteger(kPlane, p[ipar::kReflection]);
  kit::WDialogPutReal(kDSpacing, r[rpar::kDSpacing], "F7.4");
  kit::WDialogPutReal(kPreEdgeStart, r[rpar::kPreEdgeStart], "F9.2");
  kit::WDialogPutReal(kPreEdgeEnd, r[rpar::kPreEdgeEnd], "F9.2");
  kit::WDialogPutReal(kEdge, r[rpar::kEdgeEnergy], "F9.2");
  kit::WDialogPutReal(kEdgeShift, r[rpar::kEdgeShift], "F9.2");
  kit::WDialogPutReal(kBackgroundStart, r[rpar::kBackgroundMin], "F7.2");
  kit::WDialogPutReal(kBackgroundEnd, r[rpar::kBackgroundMax], "F8.2");
  kit::WDialogPutReal(kSmoothing, r[rpar::kSmoothing], "F7.3");
  kit::WDialogPutReal(kWeighing, r[rpar::kWeighting], "F7.3");
  kit::WDialogPutReal(kNormalisationEnergy, r[rpar::kNormalisationEnergy], "F7.2");
  kit::WDialogPutString(kHeader, joined(t.lines, 1, t.n_head));
  kit::WDialogPutString(kFirstLines, joined(t.lines, t.n_head + 1, t.n_head + kShownDataLines));
}

// Reads the template named by INIFNM and the layout of its raw file into
// `t` and the dialog; false (after its box) when it cannot serve.
bool load_template(Template& t) {
  Measurement m;
  if (!read_measurement(m)) return false;
  // The raw file's name is taken from the measurement's title.
  core::ININAM.RAWNAM = m.title.str();
  // A template must have reached at least the normalisation step, since its settings for every
  // step are reused.
  if (EQINI.IPAR[ipar::kStep] < ipar::kStepNormalised) {
    core::ERRBOX(ini_name() + " not ready to be used as a template for Data Reduction.");
    return false;
  }
  t.ini = ini_name();
  t.journal = core::journal_of(t.ini);
  // The header is copied out of EQINI, so reduce_file's later writes to EQINI leave the template's
  // settings unchanged.
  std::copy(std::begin(EQINI.IPAR), std::end(EQINI.IPAR), t.header.ipar.begin());
  std::copy(std::begin(EQINI.RPAR), std::end(EQINI.RPAR), t.header.rpar.begin());
  t.xtal = EQINI.XTAL;
  // Reset because t is reused when another template is chosen; otherwise a previous source's
  // columns would remain.
  t.columns = {1, 2, 3, 4, 1, 3, 4, 5};
  t.unit = energy_unit::kEV;
  if (t.header.ipar[ipar::kSource] == source::kDaresbury) {
    t.columns[0] = 1, t.columns[1] = 3, t.columns[2] = 4, t.columns[3] = 5;
    t.unit = energy_unit::kMillidegree;
  } else if (t.header.ipar[ipar::kSource] == source::kTsukuba) {
    t.columns[0] = 2, t.columns[1] = 4, t.columns[2] = 5;
    t.unit = energy_unit::kDegree;
  }
  const int monitor = t.header.ipar[ipar::kMonitor];
  // With monitor 1..3 the second group reads E, It and Im from columns 1, 4 and 5; its fourth
  // entry keeps 5.
  if (monitor >= 1 && monitor <= 3) t.columns[4] = 1, t.columns[5] = 4, t.columns[6] = 5;

  const std::string path = core::resolve_file_name(core::data_path(core::COMDIR.DATDIR, core::COMDIR.LENDAT, raw_name()));
  if (!core::file_exists(path)) {
    core::ERRBOX(raw_name() + " can not be found.");
    return false;
  }
  std::string bytes;
  if (!core::read_file(path, bytes)) {
    core::ERRBOX("An error occured while reading file: " + raw_name());
    return false;
  }
  // The lines come first, then the column count, then the header count that depends on it.
  t.lines = raw_head_lines(bytes);
  t.n_col = raw_column_count(t.lines);
  t.n_head = raw_header_count(t.lines, t.n_col);
  fill_dialog(t);
  return true;
}

// The names of one raw file's outputs: its name before the first "."
// followed by the whole extension, the base shortened from its end where
// the name would not fit its kind (offered_name): 14 characters, 13 for
// the EXAFS file.
struct OutputNames {
  std::string journal, ini, chi;
};
OutputNames output_names(const std::string& raw) {
  return {core::offered_name(raw, ".JOU", core::kFileNameLength), core::offered_name(raw, ".INI", core::kFileNameLength),
          core::offered_name(raw, ".CHI", core::kExafsNameLength)};
}

// Why the outputs of `raw` (read from `raw_path`) cannot be written: two
// of them one file, or one of them the raw file itself; "" when none is.
// Nothing is on disk yet when this is asked.
std::string output_clash(const std::string& raw, const std::string& raw_path, const OutputNames& names, int last) {
  struct Output {
    const char* kind;
    std::string name, path;
  };
  // Paths are left empty here and filled in one pass below, so every comparison uses the work
  // paths.
  std::vector<Output> outputs = {{"journal", names.journal, ""}, {"measurement", names.ini, ""}};
  if (last == last_step::kChi) outputs.push_back({"EXAFS", names.chi, ""});
  for (Output& output : outputs) output.path = core::work_path(output.name);
  // Each output is compared only with the ones after it, so a clash is reported once, from its
  // first output.
  for (std::size_t first = 0; first < outputs.size(); ++first) {
    std::vector<const Output*> group = {&outputs[first]};
    for (std::size_t other = first + 1; other < outputs.size(); ++other)
      if (core::same_file(outputs[first].path, outputs[other].path)) group.push_back(&outputs[other]);
    const Output& one = outputs[first];
    const bool raw_itself = core::same_file(one.path, raw_path);
    // No other output and not the raw file: this output clashes with nothing.
    if (group.size() == 1 && !raw_itself) continue;
    const auto file_of = [](const Output& o) { return std::string(o.kind) + " file " + o.name; };
    if (group.size() == 1)
      return raw + ": its " + file_of(one) + " would be the raw file itself" + core::why_one_file(one.name, raw) + ".";
    // Their extensions differ: only letter case or a link makes two one.
    const Output& last_one = *group.back();
    return raw + ": its " + file_of(one) + " and " + file_of(last_one) + " would be one file" +
           core::why_one_file(one.name, last_one.name) + (raw_itself ? ", the raw file itself." : ".");
  }
  return "";
}

// One output written by the Run: its name and path, and the raw file it
// was written for.
struct WrittenOutput {
  std::string name, path, raw;
};

// Why the outputs of `raw` may not be written in this Run: one of them
// would replace a file of the template, or an output written for an
// earlier raw file of the Run; "" when none would.
std::string run_clash(const std::string& raw, const OutputNames& names, int last, const Template& t,
                      const std::vector<WrittenOutput>& written) {
  std::vector<std::pair<const char*, std::string>> outputs = {{"journal", names.journal}, {"measurement", names.ini}};
  if (last == last_step::kChi) outputs.push_back({"EXAFS", names.chi});
  const std::pair<const char*, std::string> template_files[] = {{"template ", t.ini},
                                                                 {"template's journal ", t.journal}};
  // Only the first clash found is returned, template files before earlier outputs, for each output
  // in order.
  for (const auto& [kind, name] : outputs) {
    const std::string path = core::work_path(name);
    const std::string its = raw + ": its " + kind + " file " + name;
    for (const auto& [what, file] : template_files)
      if (core::same_file(path, core::work_path(file)))
        return its + " would replace the " + what + file + core::why_one_file(name, file) + ".";
    for (const WrittenOutput& earlier : written)
      if (core::same_file(path, earlier.path))
        return its + " was written for " + earlier.raw + " in this run" + core::why_one_file(name, earlier.name) + ".";
  }
  return "";
}

// What became of one raw file of a run.
enum class Outcome {
  kReduced,
  kSkipped,     // the reason on the console
  kFolderBusy,  // skipped: another program kept its outputs' folder too long
};

// Reduces one raw file.
Outcome reduce_file(const Template& t, const std::string& raw, int last, const core::ClockTime& run_start,
                 std::vector<WrittenOutput>& written) {
  const OutputNames names = output_names(raw);
  const std::string raw_path = core::data_path(core::COMDIR.DATDIR, core::COMDIR.LENDAT, raw);
  // Both checks are evaluated before the loop; the first non-empty reason is shown and the file is
  // skipped.
  for (const std::string& clash : {output_clash(raw, raw_path, names, last), run_clash(raw, names, last, t, written)}) {
    if (clash.empty()) continue;
    core::MSGLIN(clash);
    return Outcome::kSkipped;
  }
  std::vector<std::string> checked = {names.journal, names.ini};
  if (last == last_step::kChi) checked.push_back(names.chi);
  // Each existing output is asked about in turn; a no or cancel on any of them skips the whole raw
  // file, even after earlier yes answers.
  for (const std::string& name : checked) {
    if (!core::file_exists(core::work_path(name))) continue;
    bool yes = false;
    int cancel = 0;
    core::ASKYN(name + " already exists. Do you want to overwrite this file", yes, cancel);
    if (!yes || cancel != 0) return Outcome::kSkipped;
  }
  const auto skip = [](const std::string& reason, Outcome outcome = Outcome::kSkipped) {
    core::MSGLIN(reason);
    return outcome;
  };

  std::string bytes;
  if (!core::file_exists(raw_path) || !core::read_file(core::resolve_file_name(raw_path), bytes)) return skip(raw + " can not be read.");
  // Eight columns of kMaxPoints each; energy is column 0, and raw_columns_of_lines fills columns
  // 0, 1, 2, 7 and 3 in that order.
  std::vector<std::vector<float>> columns(8, std::vector<float>(core::kMaxPoints, 0.0f));
  std::vector<float>& energy = columns[0];
  const core::RawRead read =
      core::raw_columns_of_lines(core::split_text_lines(bytes), t.n_head, t.columns, t.n_col,
                                 t.header.ipar[ipar::kExperiment], t.header.ipar[ipar::kMonitor],
                                 {energy, columns[1], columns[2], columns[7], columns[3]});
  if (read.points == 0) return skip("No data points could be read from " + raw);
  int n = read.points;
  std::vector<std::int32_t> notes;
  // The other columns are moved along with energy when raw_energies merges points, so they stay
  // aligned.
  const ImportColumns moving = {columns[1], columns[2], columns[3], columns[4], columns[5], columns[6], columns[7]};
  if (raw_energies(energy, moving, n, t.unit, t.header.rpar[rpar::kDSpacing],
                   energies_always_millidegrees(t.header.ipar[ipar::kSource], t.lines), notes) != 0)
    return skip("The merging of points with equal energy was stopped.");
  // Defined after raw_energies, so it captures n as it stands after the merge.
  const auto first_n = [n](const std::vector<float>& column) {
    return std::span<const float>(column).first(static_cast<std::size_t>(n));
  };
  const TemplateReduction reduced =
      reduce_with_template({first_n(energy), first_n(columns[1]), first_n(columns[2]), first_n(columns[7]),
                            first_n(columns[3])},
                           t.header, last, t.header.rpar[rpar::kMonitorEdge] + t.header.rpar[rpar::kCalibrationShift],
                           names.chi, run_start, core::clock_now);
  if (!reduced.ok) return skip(reduced.reason);

  // The journal's head reads the new header from EQINI.
  std::copy(reduced.header.ipar.begin(), reduced.header.ipar.end(), EQINI.IPAR);
  std::copy(reduced.header.rpar.begin(), reduced.header.rpar.end(), EQINI.RPAR);
  EQINI.XTAL = t.xtal;
  const std::vector<std::string> head = raw_head_lines(bytes);
  // Clamped so a header count larger than the lines read cannot run past the end.
  const std::span<const std::string> header_lines(head.data(),
                                                  static_cast<std::size_t>(std::clamp(t.n_head, 0, static_cast<int>(head.size()))));
  const std::string journal =
      core::journal_head(names.journal, raw, header_lines, kExperimentTexts, kSourceNames, first_n(energy), notes,
                         core::clock_now()) +
      core::joined_text_lines(reduced.journal);
  const std::vector<unsigned char> ini =
      core::encode_ini(raw, first_n(energy), first_n(columns[1]), first_n(columns[2]), first_n(columns[3]),
                       reduced.header.ipar, reduced.header.rpar, t.xtal.str());
  // Index 0 is the journal, 1 the measurement, 2 the EXAFS file when written; the checks and the
  // written list below rely on this order.
  std::vector<std::pair<std::string, std::string>> files = {
      {core::resolve_file_name(core::work_path(names.journal)), journal},
      {core::resolve_file_name(core::work_path(names.ini)), std::string(ini.begin(), ini.end())}};
  // The refusals come before any write, so a refused raw file leaves nothing behind.
  if (std::string refusal = core::ini_refusal(files[1].first, ini); !refusal.empty()) return skip(refusal);
  if (last == last_step::kChi) {
    // The same double copies serve both the finiteness check and the lines of the .CHI file.
    const std::vector<double> k(reduced.k.begin(), reduced.k.end()), chi(reduced.chi.begin(), reduced.chi.end());
    if (std::string refusal = core::not_finite_refusal(names.chi, {{}, {{"k", k}, {"chi", chi}}}); !refusal.empty())
      return skip(refusal);
    files.push_back({core::resolve_file_name(core::work_path(names.chi)),
                     core::joined_text_lines(core::chi_file_lines(names.chi, k, chi, {}, {}))});
  }
  std::vector<core::FileReplacement> replacements;
  for (const auto& [path, bytes] : files) replacements.push_back({path, core::bytes_of(bytes)});
  std::string failed;
  // A busy folder is reported as kFolderBusy so that run stops the rest of the files; other
  // failures only skip this one.
  if (int error = 0; !core::replace_files(replacements, failed, error))
    return skip(core::write_failure_message(failed, error),
                error == kit::kFolderBusy ? Outcome::kFolderBusy : Outcome::kSkipped);
  // Recorded only after all files were written, so later raw files of the run are checked against
  // them.
  written.push_back({names.journal, files[0].first, raw});
  written.push_back({names.ini, files[1].first, raw});
  if (last == last_step::kChi) written.push_back({names.chi, files[2].first, raw});
  // The names of the last reduced file's outputs are left as the current measurement and journal.
  core::ININAM.INIFNM = names.ini;
  core::ININAM.JOUNAM = names.journal;
  return Outcome::kReduced;
}

// Reduces every raw file in turn. When one was skipped, the console waits
// for RETURN before the command ends and clears it, so that the reasons
// can be read.
void run(const Template& t, const std::vector<std::string>& files, int last) {
  // One start time for the whole run, passed to every file's reduction.
  const core::ClockTime run_start = core::clock_now();
  std::vector<WrittenOutput> written;
  bool skipped = false;
  bool stopped = false;
  for (const std::string& raw : files) {
    // After a stop each remaining file is only listed as skipped, without an attempt.
    if (stopped) {
      core::MSGLIN(raw + " has been skipped.");
      continue;
    }
    const Outcome outcome = reduce_file(t, raw, last, run_start, written);
    if (outcome == Outcome::kReduced) continue;
    core::MSGLIN(raw + " has been skipped.");
    skipped = true;
    // The files after it would each wait as long for the same folder.
    if (outcome == Outcome::kFolderBusy) {
      core::MSGLIN("The run is stopped: the files after " + raw + " would wait for the same folder.");
      stopped = true;
    }
  }
  // Reached only when at least one file was skipped, so a clean run does not wait.
  if (skipped) core::PRSRET(1);
}

}  // namespace

void TMPRED() {
  MessageStates states({kit::kPushButton, kit::kExpose, kit::kResize, kit::kCloseRequest});
  kit::WDialogLoad(kDialog);
  Template t;
  // A template that cannot serve ends the command before the dialog is shown.
  if (!load_template(t)) {
    kit::WDialogUnload(kDialog);
    return;
  }
  kit::WDialogSelect(kDialog);
  kit::WDialogShow(-1, -1, 0, 3);
  std::vector<std::string> files;
  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    // Messages for any other window are ignored.
    if (record.win != kDialog) continue;
    if (type == kit::kCloseRequest || (type == kit::kPushButton && record.value1 == kCancelButton)) {
      kit::WDialogUnload(kDialog);
      return;
    }
    if (type != kit::kPushButton) continue;
    if (record.value1 == kTemplateButton) {
      int status = 0;
      core::SELRED(status);
      // A nonzero status keeps the current template and dialog as they are.
      if (status != 0) continue;
      // A chosen template that cannot serve ends the command, not only the choice.
      if (!load_template(t)) {
        kit::WDialogUnload(kDialog);
        return;
      }
    } else if (record.value1 == kFilesButton) {
      const std::array<std::string, 2> types = {".DAT", ".*"};
      std::array<core::FileName, kMaxFiles> names;
      int count = 0, status = 0;
      core::GTFNMS("Files to process.", types, kMaxFiles, count, names, status);
      if (status != 0) continue;
      // Each choice replaces the previous list of files.
      files.clear();
      for (int i = 0; i < count; ++i) files.push_back(names[i].trimmed());
      kit::WDialogSelect(kDialog);
      // At least one row, with an empty entry when no file was chosen.
      kit::WGridRows(kFileGrid, std::max(count, 1));
      std::vector<std::string> shown = files;
      if (shown.empty()) shown.push_back("");
      kit::WGridPutString(kFileGrid, 1, shown);
    } else if (record.value1 == kRunButton) {
      // kChi is only the starting value; the dialog's menu sets it.
      int last = last_step::kChi;
      kit::WDialogSelect(kDialog);
      kit::WDialogGetMenu(kLastStep, last);
      // The dialog is closed before the run; an empty file list runs nothing.
      kit::WDialogUnload(kDialog);
      states.restore();
      run(t, files, last);
      return;
    }
  }
}

}  // namespace reduction
