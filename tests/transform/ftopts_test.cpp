/*
 * Tests the interactive FTOPTS command (k-weight, correction kind and reference file), the FTPART
 * view menu and the SELREF reference chooser. FakeConsole supplies typed answers and records
 * prompts and offered defaults, ChooserSession scripts file picks and box answers, and
 * TemporaryWorkDir holds the reference files. Each command writes through its reference arguments,
 * so every case starts from fresh values and checks them afterwards.
 */
#include "transform/ftopts.h"

#include <gtest/gtest.h>

#include "core/chooser_session.h"
#include "support/fake_console.h"
#include "support/work_dir.h"
#include "transform/selref.h"

namespace {

// Status starts at -9 so a test can see that FTOPTS overwrote it; the other defaults are what
// RETURN must keep.
struct Options {
  std::int32_t weight = 2, kind = 1;
  // Padded to the 13 characters the command holds the reference in.
  std::string reference = "CU.REF       ";
  int status = -9;
};

TEST(Ftopts, KeepsTheDefaultsRefusesANegativeWeightAndEscapes) {
  {
    SCOPED_TRACE("RETURN at every question keeps weight and kind");
    TemporaryWorkDir dirs;
    // The fourth and fifth lines, 12.00 and 2.548, are the values echoed as N and R in the
    // expected console line.
    TemporaryWorkDir::write(dirs.ref("CU.REF"), " Cu\n x\n x\n   12.00\n   2.548\n");
    FakeConsole console;
    // Two RETURNs answer the weight and kind questions; the chooser script then picks CU.REF and
    // confirms it in the box.
    console.press_return().press_return();
    ChooserSession session("file CU.REF\nbox yes\n");
    Options o;
    transform::FTOPTS(o.weight, o.kind, o.reference, o.status);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.weight, 2);
    EXPECT_EQ(o.kind, 1);
    EXPECT_EQ(o.reference, "CU.REF       ");
    EXPECT_EQ(console.defaults, (std::vector<std::string>{"2", "1"}));
    EXPECT_NE(console.text().find("\nReference file: CU.REF        ;   N=     12.00   R=     2.548\n"),
              std::string::npos)
        << console.text();
    EXPECT_EQ(session.boxes(), std::vector<std::string>{"box: VORN | Is this the correct file ? -> yes"});
  }
  {
    SCOPED_TRACE("-1 is refused; kind 0 asks for no reference");
    FakeConsole console;
    // -1 is refused, so the weight prompt appears twice; kind 0 opens no chooser, so the reference
    // stays as it was.
    console.type("-1").type("3").type("0");
    Options o;
    transform::FTOPTS(o.weight, o.kind, o.reference, o.status);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.weight, 3);
    EXPECT_EQ(o.kind, 0);
    EXPECT_EQ(o.reference, "CU.REF       ");
    EXPECT_EQ(console.prompts,
              (std::vector<std::string>{"Enter Fourier Transform k-weight: ", "Enter Fourier Transform k-weight: ",
                                        "Enter number: "}));
    EXPECT_EQ(console.text().substr(console.text().find("Options")),
              "Options for phase and/or amplitude correction:\n\n"
              "  0.  No correction needed.\n"
              "  1.  Phase correction.\n"
              "  2.  Phase and Amplitude correction.\n");
  }
  {
    SCOPED_TRACE("escape at the options leaves everything as it was");
    FakeConsole console;
    // Weight 1 is typed, then escape at the options: status 1 and the untouched weight show
    // nothing is written back.
    console.type("1").type("\\escape");
    Options o;
    transform::FTOPTS(o.weight, o.kind, o.reference, o.status);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.weight, 2);
    EXPECT_EQ(o.kind, 1);
  }
  {
    SCOPED_TRACE("a cancelled reference goes back to the options");
    FakeConsole console;
    // RETURN keeps the weight, 2 asks for a reference, the cancelled pick returns to the options,
    // and 0 ends after three prompts.
    console.press_return().type("2").type("0");
    ChooserSession session("file cancel\n");
    Options o;
    transform::FTOPTS(o.weight, o.kind, o.reference, o.status);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.kind, 0);
    EXPECT_EQ(console.prompts.back(), "Enter number: ");
    EXPECT_EQ(console.prompts.size(), 3u);
  }
}

// The command holds the reference in 13 characters: a 14-character name
// the chooser takes is refused, naming the limit, and chosen again.
TEST(Ftopts, AReferenceNameLongerThanTheCommandHoldsIsRefused) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.ref("ABCDEFGHIJ.REF"), " Cu\n x\n x\n   12.00\n   2.548\n");
  TemporaryWorkDir::write(dirs.ref("ABCDEFGHI.REF"), " Cu\n x\n x\n   12.00\n   2.548\n");
  FakeConsole console;
  console.press_return().press_return();
  // The first name is 14 characters and its error box is answered ok; the second, of 13, fills the
  // field exactly.
  ChooserSession session("file ABCDEFGHIJ.REF\nbox ok\nfile ABCDEFGHI.REF\nbox yes\n");
  Options o;
  transform::FTOPTS(o.weight, o.kind, o.reference, o.status);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.reference, "ABCDEFGHI.REF");
  EXPECT_EQ(session.boxes(),
            (std::vector<std::string>{
                error_box_line("The file name ABCDEFGHIJ.REF is too long: names can not exceed 13 characters."),
                "box: VORN | Is this the correct file ? -> yes"}));
}

TEST(Ftpart, OffersTheFiveViewsWithFourAsDefault) {
  FakeConsole console;
  console.press_return();
  std::int32_t choice = -1;
  int status = -9;
  transform::FTPART(choice, status);
  EXPECT_EQ(status, 0);
  // RETURN takes the default view, 4.
  EXPECT_EQ(choice, 4);
  EXPECT_NE(console.text().find("     5. Real part and Magnitude\n"), std::string::npos) << console.text();
  // Each value is printed with three decimals in a fixed-width column after its label.
  EXPECT_EQ(transform::picked_range_line("Kmin", 3.0, "Kmax", 14.0), "  Kmin:      3.000  , Kmax:     14.000");
}

TEST(Selref, GivesTheChosenNameOrBlank) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.ref("CU.REF"), "x");
  // The second pick is cancelled, so SELREF blanks the name but keeps its 13-character width.
  ChooserSession session("file CU.REF\nfile cancel\n");
  std::string name = "A.RE         ";
  transform::SELREF(name);
  EXPECT_EQ(name, "CU.REF       ");
  transform::SELREF(name);
  EXPECT_EQ(name, "             ");
  EXPECT_NE(session.transcript().find("chooser: Select reference for correction | VORN reference|*.REF| -> "),
            std::string::npos)
      << session.transcript();
}

// The background step holds the reference's name in 32 characters: the
// name is read whole or refused, naming the limit, and chosen again.
TEST(Selref, ANameLongerThanTheFieldIsRefusedNotCut) {
  TemporaryWorkDir dirs;
  // longest is exactly 32 characters and past is 33, one over the field.
  const std::string longest = "CU_REFERENCE_FOR_PHASE_CORRE.REF", past = "CU_REFERENCE_FOR_PHASE_CORREC.REF";
  ChooserSession session("file " + past + "\nbox ok\nfile " + longest + "\n");
  // The field is 32 blanks, so an accepted name of 32 characters fills it with no padding left.
  std::string name(32, ' ');
  transform::SELREF(name);
  EXPECT_EQ(name, longest);
  EXPECT_EQ(session.boxes(), std::vector<std::string>{error_box_line(
                                 "The file name " + past + " is too long: names can not exceed 32 characters.")});
}

// The background step reads its reference by name, the work folder's
// first: one picked in the reference folder beside another of its name in
// the work folder is refused naming both, and picked again; the work
// folder's own is taken.
TEST(Selref, AReferenceShadowedByAWorkFileOfItsNameIsRefused) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.ref("CU.REF"), "picked");
  // The work-folder file differs only in case from the reference-folder pick, and the refusal
  // shows that this lookup treats the two as one name.
  TemporaryWorkDir::write(dirs.work("cu.ref"), "read");
  // The second pick takes the work folder's own file, and the result keeps its lower-case spelling
  // padded to the field width.
  ChooserSession session("file CU.REF\nbox ok\nfile " + dirs.work("CU.REF") + "\n");
  std::string name = "A.RE         ";
  transform::SELREF(name);
  EXPECT_EQ(name, "cu.ref       ");
  EXPECT_EQ(session.boxes(), std::vector<std::string>{error_box_line(
                                 dirs.ref("CU.REF") + " is not read: the file of this name that is read is " +
                                 dirs.work("cu.ref") + " (the folders are set in File, Directories).")});
}

}  // namespace
