#include "core/startup/xmain.h"

#include <cstdio>
#include <exception>
#include <string>

#include "core/blocks/capacity.h"
#include "core/console/errbox.h"
#include "core/blocks/fftcom.h"
#include "core/startup/failure.h"
#include "core/startup/help.h"
#include "core/blocks/machid.h"
#include "core/console/msglin.h"
#include "core/blocks/pltwin.h"
#include "core/startup/rdcfg.h"
#include "core/choosers/selred.h"
#include "core/startup/setdir.h"
#include "kit/dialogs/dialog.h"
#include "kit/windows/editor.h"
#include "kit/session/failure.h"
#include "kit/session/message.h"
#include "kit/session/session.h"
#include "kit/windows/window.h"
#include "numeric/dcft.h"
#include "numeric/dgami.h"
#include "numeric/report.h"

namespace core {
namespace {

constexpr int kPlotMenu = 30002;
constexpr int kConsoleMenu = 30003;
constexpr int kEditorPrintItem = 32105;
constexpr int kEndCommand = 8;
constexpr int kHelpCommand = 9;
constexpr int kAverageCommand = 40200;
constexpr int kConvertCommand = 40201;
constexpr int kDirectoriesCommand = 40202;
constexpr const char* kMainPrompt = "Enter Number: ";

// One routine the main loop may run: its name in the dispatch table, the
// menu item that starts it (for the "not yet available" line) and the
// routine, once bound.
struct Routine {
  const char* name;
  const char* menu_item;
  CommandRoutine routine = nullptr;
};

Routine routines[] = {
    {"PreEdge", "Reduction, PreEdge"},
    {"EDGPOS", "Reduction, Edge Position"},
    {"DGLMEN", "Reduction, DeGlitch"},
    {"BCKGND", "Reduction, Background"},
    {"NORMLZ", "Reduction, Normalize"},
    {"FINCHI", "Reduction, Calculate EXAFS"},
    {"TMPRED", "Reduction, Multiple"},
    {"FOUTRA", "Processing, Fourier Transform"},
    {"FOUFIL", "Processing, Fourier Filtering"},
    {"REFEXP", "Reference, Experimental"},
    {"REFFEF", "Reference, Feff"},
    {"REFMCK", "Reference, McKale Tables"},
    {"SINSHL", "Analysis, Single Shell"},
    {"MULSHL", "Analysis, Multiple Shells"},
    {"CMPMOD", "Analysis, Compare Models"},
    {"XANFIT", "Analysis, XANES"},
    {"PCAMEN", "Analysis, Principal Components"},
    {"PLTRAW", "Plot, Raw Data"},
    {"PLTMUX", "Plot, MuX"},
    {"PLTEXA", "Plot, EXAFS"},
    {"PLTFT", "Plot, Fourier Transform"},
    {"PLTARG", "Plot, Argument"},
    {"PLTPHA", "Plot, Phase"},
    {"PLTAMP", "Plot, Amplitude"},
    {"PLTBSA", "Plot, Backscattering Amplitude"},
    {"AVGINI", "Average, MuX"},
    {"AVGCHI", "Average, EXAFS"},
    {"AVGFT", "Average, Fourier Transform"},
    {"CNVRAW", "Convert, Datafile to VORN .INI file"},
    {"CNVFCH", "Convert, FEFF chi.dat file to VORN .CHI file"},
};

// Menu commands of the console window and the routine each runs; the
// Reduction commands first ask for the .INI file.
struct MenuCommand {
  int id;
  const char* routine;
  bool reduction;
};

constexpr MenuCommand kMenuCommands[] = {
    {40016, "PreEdge", true}, {40017, "EDGPOS", true}, {40018, "DGLMEN", true},
    {40019, "BCKGND", true},  {40005, "NORMLZ", true}, {40001, "FINCHI", true},
    {40060, "TMPRED", true},  {40030, "FOUTRA", false}, {40032, "FOUFIL", false},
    {40023, "REFEXP", false}, {40022, "REFFEF", false}, {40024, "REFMCK", false},
    {40025, "SINSHL", false}, {40028, "MULSHL", false}, {40057, "CMPMOD", false},
    {40034, "XANFIT", false}, {40035, "PCAMEN", false}, {40036, "PLTRAW", false},
    {40044, "PLTMUX", false}, {40037, "PLTEXA", false}, {40039, "PLTFT", false},
    {40040, "PLTARG", false}, {40041, "PLTPHA", false}, {40042, "PLTAMP", false},
    {40043, "PLTBSA", false},
};

Routine* find_routine(std::string_view name) {
  for (Routine& r : routines) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

// Runs the routine named `name`, or says in one console line that its
// command is not built yet.
void run_routine(const char* name) {
  const Routine* routine = find_routine(name);
  if (routine->routine) {
    routine->routine();
  } else {
    MSGLIN(std::string("The command ") + routine->menu_item + " is not yet available.");
  }
}

// Asks for the .INI file of a Reduction command; false when the user
// cancelled, and the command is skipped.
bool reduction_prestep() {
  int status = 0;
  SELRED(status);
  return status != 1;
}

// Dialog 126 or 127: a modal choice among radio buttons; "Proceed" runs
// the routine of the selected button, "Cancel" nothing.
void run_choice_dialog(int dialog, int radio_field, std::initializer_list<const char*> choices) {
  constexpr int kProceedButton = 1;
  constexpr int kModal = 1;
  kit::WDialogLoad(dialog);
  kit::WDialogShow(-1, -1, 0, kModal);
  if (kit::WInfoDialog(1) == kProceedButton) {
    int selected = 0;
    kit::WDialogGetRadioButton(radio_field, selected);
    if (selected >= 1 && selected <= static_cast<int>(choices.size())) {
      run_routine(choices.begin()[selected - 1]);
    }
  }
  kit::WDialogUnload(dialog);
}

// The numerical routines talk to the user through the console window, the
// RETURN pause and error boxes; their fatal conditions leave through the
// kit's controlled exit, which inside a command ends only the command.
void connect_reporter() {
  numeric::Reporter& reporter = numeric::reporter();
  reporter.console_line = [](const std::string& line) { MSGLIN(line); };
  reporter.press_return = [](int blank_line) { PRSRET(blank_line); };
  reporter.error_box = [](const std::string& routine, const std::string& text) { ERRTXT(routine, text); };
  reporter.vorn_error_box = [](const std::string& text) { ERRBOX(text); };
  // Buffered by the C library (line by line on a terminal): a trace of
  // a thousand lines is not a thousand system calls. Every command ends
  // with its lines written (dispatch_command), and so does the program.
  reporter.standard_output = [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  };
  reporter.fatal = [](const std::string& message) { kit::ControlledExit(2, message); };
  remember_reports();
}

// Runs menu command `id` (not the end); false when the console is left
// as it is: after the help page, Directories (which restores the console
// itself) and a cancelled Reduction pre-step.
bool run_menu_command(int id) {
  if (id == kHelpCommand) {
    open_help_page();
    return false;
  }
  if (id == kDirectoriesCommand) {
    SETDIR();
    return false;
  }
  if (id == kAverageCommand) {
    run_choice_dialog(126, 1181, {"AVGINI", "AVGCHI", "AVGFT"});
  } else if (id == kConvertCommand) {
    run_choice_dialog(127, 1185, {"CNVRAW", "CNVFCH"});
  } else {
    for (const MenuCommand& command : kMenuCommands) {
      if (command.id != id) continue;
      if (command.reduction && find_routine(command.routine)->routine &&
          !reduction_prestep()) {
        return false;  // cancelled
      }
      run_routine(command.routine);
      break;
    }
  }
  return true;
}

// Writes the configuration and ends the program normally.
[[noreturn]] void end_program() {
  WRCFG();
  kit::ControlledExit(0);
}

}  // namespace

void bind_command(std::string_view name, CommandRoutine routine) {
  Routine* entry = find_routine(name);
  if (!entry) numeric::fatal_exit("No command routine is named " + std::string(name) + ".");
  entry->routine = routine;
}

bool dispatch_command(int id) {
  if (id == kEndCommand) return false;
  bool restore_console = true;
  // A command that fails has shown its message; the prompt comes back.
  if (!run_command([&] { restore_console = run_menu_command(id); }) || restore_console) CONPRM();
  std::fflush(stdout);
  return true;
}

void CONPRM() {
  kit::WindowRaise(CONWIN);
  kit::WindowClear();
  kit::WEditPutText("");
  kit::WEditPrompt(kMainPrompt);
}

namespace {

// Start-up, the main loop and the end; every command runs inside it
// through dispatch_command.
[[noreturn]] void run_program() {
  MACHID.IOMODE = 4;
  MACHID.IUNIN = 5;
  MACHID.IUNAUX = 3;
  MACHID.IUNOUT = 6;
  MACHID.FPREFX = "(1X,";
  MACHID.CPREFX = "(";

  kit::WInitialise(" ");
  kit::WindowSpec window;
  window.flags = 47;
  window.x = window.y = -1;
  window.width = window.height = 0;
  window.menu = kPlotMenu;
  window.title = "VORN Plot";
  kit::WindowOpen(window, 0);
  PLTWIN = 0;
  window.flags = 7;
  window.title = "VORN Console";
  kit::WindowOpenChild(window, CONWIN);
  kit::WEditFile(" ", 2, kConsoleMenu, 29, 1);
  kit::WEditPrompt(kMainPrompt);
  kit::WMenuItemInsert(kEditorPrintItem, 1, kAverageCommand, "&Average");
  kit::WMenuItemInsert(kEditorPrintItem, 1, kConvertCommand, "&Convert");
  kit::WMenuItemInsert(kEditorPrintItem, 1, 0, "");
  kit::WMenuItemInsert(kEditorPrintItem, 1, kDirectoriesCommand, "&Directories");
  kit::WMenuItemInsert(kEditorPrintItem, 1, 0, "");
  connect_reporter();

  // The sine table of every later transform of 2^12 points.
  int table_exponent = -1;
  const int exponent[1] = {static_cast<int>(kFftExponent)};
  numeric::DCFT(std::span<std::complex<double>>(FFTCOM.CFFT), "A", exponent, 1, table_exponent,
                std::span<double>(FFTCOM.SINTAB));
  // Default tolerances of the incomplete gamma function.
  numeric::DGAMTL(0.0, 0.0, 0.0, 0);

  RDCFG();

  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    if (type == kit::kCloseRequest) break;
    if (type != kit::kMenuSelect) continue;
    if (!dispatch_command(record.value1)) break;
  }
  end_program();
}

}  // namespace

void XMAIN() {
  // An exception outside every command (start-up, the configuration, the
  // loop itself) ends the program through the controlled exit with its
  // message, never through std::terminate.
  try {
    run_program();
  } catch (const std::exception& error) {
    kit::ControlledExit(2, kit::ExceptionMessage(error));
  }
}

}  // namespace core
