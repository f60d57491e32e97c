// Reference - McKale Tables: the console dialogue that builds a reference
// from the McKale files in the work directory.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/choosers/clashes.h"
#include "core/choosers/datapath.h"
#include "core/choosers/offered.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/console/rdansw.h"
#include "core/files/dwrref.h"
#include "core/files/numfmt.h"
#include "core/files/rdmck.h"
#include "core/files/textfile.h"
#include "transform/mckale.h"
#include "transform/references.h"

namespace transform {
namespace {

// The reference written: no longer name than the readers of references
// take. The answer is read whole, so that a longer one is refused, not cut.
constexpr std::size_t kRefNameLength = core::kExafsNameLength;
constexpr std::size_t kCommentLength = 80;   // comment lines of the reference
constexpr int kMaxAtomicNumber = 108;

// How a question of the dialogue ended.
enum class Answer { accepted, back, leave };

// Asks with `ask` (which sets the prompt and reads) until an answer is
// accepted; escape gives `on_escape`, any other bad answer asks again.
template <class Ask>
Answer ask_until(Answer on_escape, Ask ask) {
  for (;;) {
    int status = 0;
    ask(status);
    if (status == core::kAnswerAccepted) return Answer::accepted;
    if (status == core::kAnswerEscape) return on_escape;
  }
}

// An accepted answer of 0 made invalid, with the line that says why.
void refuse_zero(float value, const char* why, int& status) {
  if (status != core::kAnswerAccepted || value != 0.0f) return;
  core::MSGLIN(why);
  status = core::kAnswerInvalid;
}

std::string without_leading_blanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// Why the reference cannot be written (no lines when it can): an
// amplitude or chi that is not finite, or an amplitude of 0 at every point.
// chi overflows alone where N/(k R^2) carries a finite amplitude past the
// largest single-precision value.
std::vector<std::string> reference_fault(const McKaleReference& ref) {
  for (std::size_t i = 0; i < ref.k.size(); ++i) {
    const auto at = [&] { return without_leading_blanks(core::format_F(ref.k[i], 8, 3)) + " 1/A:"; };
    if (!std::isfinite(ref.amplitude[i]))
      return {" The amplitude is not finite at k = " + at(), " S0^2, sigma^2 and the mean free path term make it overflow."};
    if (!std::isfinite(ref.chi[i]))
      return {" chi is not finite at k = " + at(), " N and the amplitude make it overflow."};
  }
  if (std::all_of(ref.amplitude.begin(), ref.amplitude.end(), [](float a) { return a == 0.0f; }))
    return {" The amplitude is 0 at every point:", " S0^2, sigma^2 and the mean free path term make it vanish."};
  return {};
}

// Steps of the mean-free-path term: the formula and its delta, lambda or
// VPI. Escape at a value goes back to the formula; false when the user
// leaves the formula question.
bool ask_mean_free_path(McKaleSettings& s) {
  for (;;) {
    core::SKIPLN(1);
    core::MSGLIN("     There are three possibilities to implement a mean free path term:");
    core::MSGLIN("      (R: distance [A], lambda: mean free path [A], delta: first shell");
    core::MSGLIN("     distance [A], VPI: term from Daresbury [eV], and SQRT: Square Root.)");
    core::SKIPLN(1);
    core::MSGLIN(" 1. A constant calculated from exp(-2R/lambda).");
    core::MSGLIN(" 2. A constant calculated from exp(-2(R-delta)/lambda).");
    core::MSGLIN(" 3. An energy dependent term exp(-2R*VPI/(3.90*SQRT(Energy(eV)))).");
    core::MSGLIN(" 4. An energy dependent term exp(-2(R-delta)*VPI/(3.90*SQRT(Energy(eV)))).");
    core::PROMPT(" Enter the number of the formula you want: ");
    std::int32_t formula = 0;
    int status = 0;
    core::GETIRG(formula, 1, 4, status);
    if (status == core::kAnswerEscape) return false;
    if (status != core::kAnswerAccepted) continue;
    s.formula = formula;
    s.delta = 0;
    if (formula == 2 || formula == 4) {
      const Answer delta = ask_until(Answer::back, [&](int& st) {
        core::PROMPT(" Enter value for delta (First Shell Distance) [A]: ");
        core::GETRMN(s.delta, 0.0f, 3, st);
      });
      if (delta == Answer::back) continue;
    }
    const Answer term = ask_until(Answer::back, [&](int& st) {
      if (formula <= 2) {
        core::PROMPT(" Enter value for lambda (Mean Free Path) [A]: ");
        core::GETRMN(s.lambda, 0.0f, 3, st);
        // exp(-2(R - delta)/lambda) has no value at lambda 0.
        refuse_zero(s.lambda, " The mean free path lambda must be above 0 A.", st);
      } else {
        core::PROMPT(" Enter value for VPI [eV]: ");
        core::GETREA(s.vpi, st);
      }
    });
    if (term == Answer::accepted) return true;
  }
}

// An atomic number asked with `prompt`; false when the user leaves.
bool ask_atomic_number(const char* prompt, std::int32_t& z) {
  return ask_until(Answer::leave, [&](int& st) {
           core::PROMPT(prompt);
           core::GETIRG(z, 1, kMaxAtomicNumber, st);
         }) == Answer::accepted;
}

// "SWK250." and the like followed by the atomic number in two digits (a
// leading zero below 10; "**" from 100 on, a name no table has).
std::string table_name(const char* stem, int z) {
  std::string digits = core::format_I(z, 2);
  if (digits[0] == ' ') digits[0] = '0';
  return stem + digits;
}

bool table_exists(const std::string& name) {
  return name.find('*') == std::string::npos && core::file_exists(core::work_path(name));
}

// A failure that ends the command: its line in the error box, where it
// stays readable (the console is cleared for the prompt).
void command_failed(const std::string& line) { core::ERRBOX(line); }

// Reads the McKale table `name` of the work directory.
std::vector<McKaleRow> read_table(const std::string& name) {
  std::vector<McKaleRow> rows(kMcKaleRows);
  int n_read = 0;
  core::Rdmck(name, rows, n_read);
  rows.resize(static_cast<std::size_t>(n_read));
  return rows;
}

// A real number asked with `prompt` (after the lines `before`) until it is
// accepted; false when the user leaves.
template <class Get>
bool ask_value(std::initializer_list<const char*> before, const std::string& prompt, Get get) {
  return ask_until(Answer::leave, [&](int& st) {
           for (const char* line : before) core::MSGLIN(line);
           core::PROMPT(prompt);
           get(st);
         }) == Answer::accepted;
}

// Why the typed name `typed` (".REF" added when it has no ".") cannot
// name the reference, as the console says it; "" when it can.
std::string reference_name_refusal(const std::string& typed) {
  const std::size_t dot = typed.find('.');
  if (dot != std::string::npos && typed.substr(dot) != ".REF")
    return " Files with extension " + typed.substr(dot) + " cannot be used here.";
  const std::string name = dot == std::string::npos ? typed + ".REF" : typed;
  if (name.find_first_of("*?") != std::string::npos) return " The file name " + name + " holds * or ?.";
  if (name.size() > kRefNameLength)
    return " The file name " + name + " is too long: names can not exceed " + std::to_string(kRefNameLength) +
           " characters.";
  return "";
}

// The name of the reference to make, ".REF" added when it has no "."; a
// name that cannot be written as typed is refused with its reason and
// asked again. An existing file is replaced only when the user proceeds;
// No asks for the name again. False when the user leaves (escape at the
// name or at the question).
bool ask_reference_name(std::string& name) {
  for (;;) {
    for (;;) {
      name.assign(core::kAnswerLength, ' ');
      int length = 0, status = core::kAnswerInvalid;
      core::PROMPT(" Enter the name of the .REF file you want to make : ");
      core::RDNAME(name, length, status);
      // Escape leaves, as at the formula: nothing has been written yet.
      if (status == core::kAnswerEscape) return false;
      // RETURN alone names nothing: the question again.
      if (status != core::kAnswerAccepted || length == 0) continue;
      name.resize(static_cast<std::size_t>(length));
      const std::string refusal = reference_name_refusal(name);
      if (refusal.empty()) break;
      core::MSGLIN(refusal);
    }
    if (name.find('.') == std::string::npos) name += ".REF";
    if (!core::file_exists(core::work_path(name))) return true;
    core::MSGLIN(" " + name + " already exists!!");
    bool proceed = false;
    int cancel = 0;
    core::ASKYN("Do you want to proceed", proceed, cancel);
    if (cancel != 0) return false;
    if (proceed) return true;
  }
}

}  // namespace

void REFMCK() {
  core::CLRCON();
  core::MSGLIN("     Creating a reference file by use of the McKale tables");
  core::MSGLIN("     -----------------------------------------------------");
  core::SKIPLN(1);
  core::MSGLIN("  Make sure the McKale files for the elements you want to");
  core::MSGLIN("  make a reference for are in your current working directory!!");

  McKaleSettings s;
  if (!ask_mean_free_path(s)) return;

  std::string name;
  if (!ask_reference_name(name)) return;

  std::int32_t central_z = 0;
  if (!ask_atomic_number(" Enter the atom number of the central atom: ", central_z)) return;
  std::string central_file;
  for (const char* stem : {"SWK250.", "SWK400.", "SWL250.", "SWL400."}) {
    if (table_exists(table_name(stem, central_z))) {
      central_file = table_name(stem, central_z);
      break;
    }
  }
  if (central_file.empty()) {
    command_failed("No file with central atom phase shifts available!!!");
    return;
  }
  core::MSGLIN(central_z < 48 ? " This reference will only be valid for K-edge data!"
                              : " This reference will only be valid for L-edge data!");

  std::int32_t backscatterer_z = 0, edge = 0;
  if (!ask_atomic_number(" Enter the atom number of the backscatter atom: ", backscatterer_z)) return;
  if (ask_until(Answer::leave, [&](int& st) {
        core::PROMPT(" Do you want to use K (1) or L (2) edge data? ");
        core::GETIRG(edge, 1, 2, st);
      }) != Answer::accepted)
    return;
  const std::string file_250 = table_name(edge == 1 ? "SWK250." : "SWL250.", backscatterer_z);
  const std::string file_400 = table_name(edge == 1 ? "SWK400." : "SWL400.", backscatterer_z);
  for (const std::string* file : {&file_250, &file_400}) {
    if (!table_exists(*file)) {
      command_failed("No file " + *file + " with backscatterer amplitudes and phases available!!!");
      return;
    }
  }
  std::array<std::vector<McKaleRow>, 3> tables;  // central, backscatterer at 2.50 and at 4.00 Å
  const std::array<std::string, 3> files = {central_file, file_250, file_400};
  for (std::size_t t = 0; t < tables.size(); ++t) {
    tables[t] = read_table(files[t]);
    if (tables[t].size() < 2) {
      command_failed("File " + files[t] + " holds fewer than two rows!!!");
      return;
    }
    if (!ascending_k(tables[t])) {
      command_failed("File " + files[t] + " holds k values that do not ascend!!!");
      return;
    }
  }

  // The name was asked before the tables were known: a link could make
  // the reference one of them.
  std::vector<core::ReadFile> read;
  for (const std::string& file : files) read.push_back({core::work_path(file), "is a McKale table of this reference"});
  const std::string output = core::resolve_file_name(core::work_path(name));
  if (const std::string refused = core::inputs_rule(std::move(read)).refusal(output); !refused.empty()) {
    command_failed(refused + ": no reference made!!!");
    return;
  }

  // N or S0^2 of 0 would give a reference of zeros; a combination that
  // overflows or vanishes everywhere has the shell asked again.
  McKaleReference ref;
  for (;;) {
    if (!ask_value({" Enter the distance between the central atom and"}, " the backscatterer atom [A]: ",
                   [&](int& st) { core::GETRRG(s.r, 2.0f, 4.5f, 3, st); }) ||
        !ask_value({}, " Enter the number of atoms at distance " + core::format_F(s.r, 6, 3) + " of the central atom : ",
                   [&](int& st) {
                     core::GETREA(s.n, st);
                     refuse_zero(s.n, " The number of atoms must not be 0.", st);
                   }) ||
        !ask_value({" Enter the absolute value for the square of the Debye-Walle"}, "factor for the system [A^2]: ",
                   [&](int& st) { core::GETREA(s.sigma2, st); }) ||
        !ask_value({}, " Enter the overlap factor for the system (S0 ^ 2) : ",
                   [&](int& st) {
                     core::GETREA(s.s02, st);
                     refuse_zero(s.s02, " The overlap factor S0^2 must not be 0.", st);
                   }))
      return;
    ref = mckale_reference(tables[0], tables[1], tables[2], s);
    if (ref.k.empty()) {
      command_failed("File " + central_file + " spans less than one k step: no reference made!!!");
      return;
    }
    const std::vector<std::string> fault = reference_fault(ref);
    if (fault.empty()) break;
    for (const std::string& line : fault) core::MSGLIN(line);
    core::MSGLIN(" No reference written: enter the shell again.");
  }
  if (ref.grid.cut) {
    core::MSGLIN(" A reference holds at most " + std::to_string(core::kMaxPoints) + " points: this one ends at k = " +
                 core::format_F(ref.grid.last(), 8, 3) + " 1/A.");
  }
  core::FilterRanges ranges;
  ranges.k_min_reliable = ranges.k_min_forward = ref.k.front();
  ranges.k_max_reliable = ranges.k_max_forward = ref.k.back();
  const std::vector<std::string> comments = mckale_comments(central_z, backscatterer_z, s);
  const core::FileStatus status = core::SWRREF(ref.k, ref.chi, ref.amplitude, ref.phase, name, ranges, s.r, s.n,
                                               0.0f, comments, kCommentLength);
  if (!status.ok) core::io_error_exit(status);
}

}  // namespace transform
