/*
 * Checks the import journal that Crjou writes, the appending of later steps to a journal, the
 * journal name made from an .INI name, and the check for an .INI that would be its own journal.
 * Crjou takes the header values it prints from the global EQINI, so set_header must fill EQINI
 * before each call; the rest comes in as arguments. A fixed clock keeps the INITIALISATION stamp
 * the same on every run. Each case gets a fresh TemporaryWorkDir, where the journal lands under
 * its bare name. Write failures are injected through set_replace_check, which must be cleared
 * afterwards.
 */
#include "core/files/crjou.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "core/files/clock.h"
#include "core/blocks/eqini.h"
#include "core/choosers/datapath.h"
#include "support/captured_console.h"
#include "support/work_dir.h"

namespace {

// Indexed from 1 by the experiment code: code 1 gives the first name and code 3 the third, as the
// expected lines show, and the name is printed padded to a fixed width.
const std::vector<std::string> kExperiments = {"Transmission", "Fluorescence with single element detector",
                                               "Fluorescence with multi element detector", "unknown"};
// Also indexed from 1: source code 10 prints the tenth entry, 8 the eighth and 1 the first. The
// repeated "unknown" entries keep the later entries in their places.
const std::vector<std::string> kSources = {"Stanford", "Daresbury", "Brookhaven", "SSRL",    "unknown", "LURE",
                                           "Tsukuba",  "Spring-8",  "unknown",    "ESRF",    "Feff"};

struct Measurement {
  std::int32_t experiment, monitor, source, reflection, points;
  const char* xtal;
  float d_spacing, shifted_from, shift;
};

// EQINI is reset to a default block first, so a value set for one case cannot reach the next
// case's journal.
void set_header(const Measurement& m) {
  core::EQINI = core::Eqini{};
  core::EQINI.IPAR[core::ipar::kExperiment] = m.experiment;
  core::EQINI.IPAR[core::ipar::kMonitor] = m.monitor;
  core::EQINI.IPAR[core::ipar::kSource] = m.source;
  core::EQINI.IPAR[core::ipar::kReflection] = m.reflection;
  core::EQINI.IPAR[core::ipar::kPoints] = m.points;
  core::EQINI.XTAL = m.xtal;
  core::EQINI.RPAR[core::rpar::kDSpacing] = m.d_spacing;
  // The shift line prints the monitor edge and that edge plus the shift: 8979 + 2.5 gives 8981.50
  // and 8333 - 1.25 gives 8331.75. A shift of 0 prints no such line at all.
  core::EQINI.RPAR[core::rpar::kMonitorEdge] = m.shifted_from;
  core::EQINI.RPAR[core::rpar::kCalibrationShift] = m.shift;
}

TEST(Crjou, WritesTheImportJournalLineByLine) {
  core::set_clock([] { return core::ClockTime{2026, 12, 4, 9, 5, 7}; });
  struct Case {
    const char* what;
    const char* journal;
    const char* raw;
    std::vector<std::string> header_lines;
    Measurement measurement;
    std::vector<std::int32_t> notes;
    std::string expected;
  };
  // Header lines are printed behind one blank with trailing blanks dropped, and all-blank lines
  // are left out. Notes are point numbers counted from 1: notes 1 to 8 and 12 pick 8900 to 8970
  // and 9010 eV, and their count gives "9 datapoint(s)". Energies print seven to a line, and both
  // file names are padded to 14 characters.
  const Case cases[] = {
      {"monitor, shifted axis and nine equal energies",
       "CU_FOIL.JOU",
       "CU_FOIL.DAT",
       {"  Cu foil 10K   ", "    ", "E  I0  I1"},
       {1, 1, 10, 111, 12, "Si  ", 3.1356f, 8979.0f, 2.5f},
       {1, 2, 3, 4, 5, 6, 7, 8, 12},
       " CU_FOIL.JOU   \n"
       " Header of rawdatafile: CU_FOIL.DAT   \n"
       "   Cu foil 10K\n"
       " E  I0  I1\n"
       " INITIALISATION          2026-12-04   09:05:07\n"
       " Type of experiment: Transmission                              \n"
       " Datafile contained a transmission monitor signal.\n"
       " Location of radiation source: ESRF      \n"
       " Number of points:   12, Mono: Si  (111), DSPACE=  3.135600 A\n"
       "   9 datapoint(s) with the same energy were detected.\n"
       " Energy value(s) (eV):\n"
       "    8900.00   8910.00   8920.00   8930.00   8940.00   8950.00   8960.00\n"
       "    8970.00   9010.00\n"
       " Energy axis was shifted from    8979.00 eV to    8981.50 eV.\n"},
      {"no monitor, no shift, typed d-spacing, blank header lines",
       "FE_K.JOU",
       "fe_k.dat",
       {"", "     "},
       {3, 4, 8, -1, 4096, "othe", 3.0f, 7112.0f, 0.0f},
       {},
       " FE_K.JOU      \n"
       " Header of rawdatafile: fe_k.dat      \n"
       " INITIALISATION          2026-12-04   09:05:07\n"
       " Type of experiment: Fluorescence with multi element detector  \n"
       " Location of radiation source: Spring-8  \n"
       " Number of points: 4096, Mono: othe( -1), DSPACE=  3.000000 A\n"},
      {"fluorescence monitor",
       "NI.JOU",
       "NI.DAT",
       {},
       {2, 2, 1, 311, 5, "Ge  ", 1.0f, 8333.0f, -1.25f},
       {},
       " NI.JOU        \n"
       " Header of rawdatafile: NI.DAT        \n"
       " INITIALISATION          2026-12-04   09:05:07\n"
       " Type of experiment: Fluorescence with single element detector \n"
       " Datafile contained a fluorescence monitor signal.\n"
       " Location of radiation source: Stanford  \n"
       " Number of points:    5, Mono: Ge  (311), DSPACE=  1.000000 A\n"
       " Energy axis was shifted from    8333.00 eV to    8331.75 eV.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    set_header(c.measurement);
    std::vector<float> energies;
    // Point n of these twelve sits at 8890 + 10 n eV, which is how a note's number is turned into
    // its printed energy.
    for (int i = 0; i < 12; ++i) energies.push_back(8900.0f + 10.0f * i);
    core::Crjou(c.journal, c.raw, c.header_lines, kExperiments, kSources, energies, c.notes);
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work(c.journal)), c.expected);
  }
  core::set_clock(nullptr);
}

// A new journal replaces an old one whole, and then the old one is no
// longer due for removal when its measurement is written.
TEST(Crjou, ReplacesAnOldJournalAndCancelsItsScheduledRemoval) {
  TemporaryWorkDir dirs;
  set_header({4, 4, 5, 111, 0, "Si  ", 3.0f, 0.0f, 0.0f});
  TemporaryWorkDir::write(dirs.work("A.JOU"), "old journal\n");
  // Ties the old A.JOU to A.INI for removal. If Crjou did not cancel this, the removal call after
  // it would delete the new journal and the check below would fail.
  core::schedule_journal_removal(dirs.work("A.INI"), dirs.work("A.JOU"));
  core::Crjou("A.JOU", "A.DAT", {}, kExperiments, kSources, {}, {});
  core::remove_scheduled_journal(dirs.work("A.INI"));
  const std::string journal = TemporaryWorkDir::read(dirs.work("A.JOU"));
  EXPECT_TRUE(journal.starts_with(" A.JOU         \n")) << journal;
}

// Lines appended behind one blank, to a journal there or a new one (the
// console then says that the journal was missing); the journal is
// replaced whole, so a failed write leaves it as it was.
TEST(Crjou, AppendsSectionLinesBehindOneBlank) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("A.JOU"), " A.JOU\n");
  {
    CapturedConsole console;
    // Each line gets one leading blank, so "" becomes " " and "  x" becomes "   x"; appending to
    // an existing journal prints nothing to the console.
    core::append_to_journal("A.JOU", {"PREEDGE", "", "  x"});
    EXPECT_EQ(console.text(), "");
  }
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.JOU")), " A.JOU\n PREEDGE\n \n   x\n");
  {
    CapturedConsole console;
    core::append_to_journal("NEW.JOU", {"x"});
    EXPECT_EQ(console.text(), "NEW.JOU was missing: a new journal is started with this step only.\n");
  }
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("NEW.JOU")), " x\n");

  // Called for each replace step with its path. ENOSPC at the write step stands for a full disk,
  // while 0 lets the other steps go on.
  core::set_replace_check([](core::ReplaceStep step, const std::string&) {
    return step == core::ReplaceStep::kWrite ? ENOSPC : 0;
  });
  std::string ended;
  {
    CapturedConsole console;
    try {
      // The failed append ends through FatalExit, whose message must match write_failure_message
      // for the full work path.
      core::append_to_journal("A.JOU", {"BACKGROUND"});
    } catch (const FatalExit& end) {
      ended = end.message;
    }
  }
  core::set_replace_check({});
  EXPECT_EQ(ended, core::write_failure_message(dirs.work("A.JOU"), ENOSPC));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.JOU")), " A.JOU\n PREEDGE\n \n   x\n");
}

// The name a journal gets in the 14-character name fields: of a long
// name, the .INI's own.
TEST(Crjou, JournalNameEndsAfterTheFirstDotWithinFourteenCharacters) {
  // A name is cut at its first dot, ".JOU" is added, and the result is cut to 14 characters.
  // "CUFOIL10K00" plus ".JOU" is 15 characters and loses its last letter; "CUFOIL10K0001" plus
  // ".JOU" keeps only the dot; a 14-character name keeps nothing of the extension.
  EXPECT_EQ(core::journal_of("CU.INI        "), "CU.JOU");
  EXPECT_EQ(core::journal_of("A.B.INI"), "A.JOU");
  EXPECT_EQ(core::journal_of("CU"), "CU.JOU");
  EXPECT_EQ(core::journal_of("CUFOIL1000.INI"), "CUFOIL1000.JOU");
  EXPECT_EQ(core::journal_of("CUFOIL10K00.IN"), "CUFOIL10K00.JO");
  EXPECT_EQ(core::journal_of("CUFOIL10K0001."), "CUFOIL10K0001.");
  EXPECT_EQ(core::journal_of("CUFOIL10K0001"), "CUFOIL10K0001.");
  EXPECT_EQ(core::journal_of("CUFOIL10K00001"), "CUFOIL10K00001");
}

// An .INI whose journal would be the .INI itself: from 14 characters on,
// in letter case only, and through a link.
TEST(Crjou, JournalClashNamesTheINIAndWhy) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("TARGET.INI"), "x");
  // LINKED.JOU leads to TARGET.INI. This only matters once LINKED.INI also leads there, because
  // until then neither .INI resolves to its own journal.
  std::filesystem::create_symlink(dirs.work("TARGET.INI"), dirs.work("LINKED.JOU"));
  struct Case {
    const char* name;
    std::string clash;
  };
  // An empty string means no clash. "CUFOIL10K001." gets a 16-character journal name cut to
  // "CUFOIL10K001.J", which differs, while one more digit makes the cut name equal to the .INI.
  // "cu.jou" clashes because the names are compared without regard to letter case.
  const Case cases[] = {
      {"CUFOIL10K001.", ""},
      {"CUFOIL10K0001.",
       "CUFOIL10K0001.: its journal would be named CUFOIL10K0001. too (names are cut to 14 characters)"},
      {"CUFOIL10K0001", ""},
      {"CUFOIL10K00001",
       "CUFOIL10K00001: its journal would be named CUFOIL10K00001 too (names are cut to 14 characters)"},
      {"CU.INI", ""},
      {"CU.JOU", "CU.JOU: its journal would be named CU.JOU too"},
      {"CUFOIL1000.JOU", "CUFOIL1000.JOU: its journal would be named CUFOIL1000.JOU too"},
      {"cu.jou", "cu.jou: its journal would be named cu.JOU too (the names differ only in letter case)"},
      {"TARGET.INI", ""},
      {"LINKED.INI", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::journal_clash(dirs.work(c.name)), c.clash);
  }
  // LINKED.INI now leads through LINKED.JOU to TARGET.INI, so the .INI and its journal are one
  // file.
  std::filesystem::create_symlink(dirs.work("LINKED.JOU"), dirs.work("LINKED.INI"));
  EXPECT_EQ(core::journal_clash(dirs.work("LINKED.INI")),
            "LINKED.INI: its journal would be named LINKED.JOU too (one file through a link)");
}

}  // namespace
