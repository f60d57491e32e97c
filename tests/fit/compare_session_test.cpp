// Whole sessions of Compare Models on the synthetic data set of
// tests/fit/fixtures/compare: adding models, the log, the table, EDIT and
// the F-test in the console and the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <sys/stat.h>

#include "core/files/wrchi.h"
#include "transform/reference_session.h"
#include "transform/transform_cases.h"

namespace {

const std::string kCompareFixtures = std::string(VORN_FIXTURES_DIR) + "/compare";

class CompareSandbox : public ReferenceSandbox {
 public:
  CompareSandbox() {
    for (const char* name : {"CMPSYN.CHI", "ONE.FIN", "TWO.FIN", "WRONG.FIN", "SHIFT.FIN",
                             "RANGE.FIN", "OTHER.FIN"}) {
      std::filesystem::copy_file(kCompareFixtures + "/" + name, work(name));
    }
    for (const char* name : {"CMPA.REF", "CMPB.REF"}) {
      std::filesystem::copy_file(kCompareFixtures + "/" + name, ref(name));
    }
  }
  Result run_at_ten(const std::string& script) const {
    setenv("VORN_CLOCK", "2026-12-14 10:00:00", 1);
    Result result = run(script);
    unsetenv("VORN_CLOCK");
    return result;
  }
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> fixture_lines(const std::string& name) {
  return file_lines(kCompareFixtures + "/" + name);
}

std::string console(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "console: " + line + "\n";
  return text;
}

const std::string kHeading =
    "Nr  Input file    shl  Kmin   Kmax   Rmin  Rmax   Nfree  Nall  Eps(nu)^2    Q";
const std::string kUnderline =
    "==  ============  ===  ====  =====   ====  ====   =====  ====  =========  =====";
const std::string kStamp =
    " \n ===========================================================\n"
    " Date: 12/14/26 Time: 10:00:00 \n";

TEST(CompareSession, FiveModelsTheLogMenuAndTheFTests) {
  CompareSandbox sandbox;
  write_text_file(sandbox.work("CMPSYN.LOG"), "kept\n");
  write_text_file(sandbox.work("OLD.LOG"), "old content\n");
  const auto session = sandbox.run_at_ten(
      "menu 40057\nfile ONE.FIN\n"
      "file CMPSYN.LOG\nline 3\n"   // change the name
      "file OLD.LOG\nline 1\n"      // append to it
      "line ADD\nfile TWO.FIN\nline ADD\nfile WRONG.FIN\nline A\nfile SHIFT.FIN\n"
      "line ADD\nfile RANGE.FIN\n"
      "line ADD\nfile OTHER.FIN\nline\n"
      "line F\nline 1\nline 2\nline\n"
      "line F\nline 1\nline 3\nline\n"
      "line F 3\nline 4\nline 1\nline\n"
      "line FTEST\nline 1\nline 5\nline\n"
      "line READY\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::vector<std::string> lines = fixture_lines("compare_lines.txt");
  const std::string menu =
      " already exists!\nconsole: \nconsole: Choose one of the following options.\n"
      "console:      1. Append to this logfile.\n"
      "console:      2. Make new logfile with this name.\n"
      "console:      3. Change name of logfile.\nconsole: \n"
      "prompt: Enter number of your choice: \ncommand: 1\n";
  EXPECT_TRUE(has(t, "console: CMPSYN.LOG" + menu + "entered: 3\n")) << t;
  EXPECT_TRUE(has(t, "console: OLD.LOG" + menu + "entered: 1\n")) << t;
  EXPECT_TRUE(has(t, console({lines[0], "", kHeading, kUnderline, lines[1], lines[2], lines[3],
                              lines[4], lines[5]})))
      << t;
  EXPECT_TRUE(has(t, "console: Error:\nconsole: Only models with CMPSYN.CHI  are allowed.\n")) << t;
  // The full table with the decreases tested on (dnu, nu2); model 2
  // fitting worse gives P 0.0 and no FPROB lines.
  EXPECT_TRUE(has(t, console({"                        Model 1      Model 2       decrease       F       P %",
                              "                        ONE.FIN      TWO.FIN", ""}) +
                         console({lines.begin() + 6, lines.begin() + 14})))
      << t;
  EXPECT_TRUE(has(t, console({lines.begin() + 14, lines.begin() + 22}))) << t;
  EXPECT_FALSE(has(t, "FPROB")) << t;
  EXPECT_TRUE(has(t, "console: The chance that ONE.FIN describes CMPSYN.CHI better than SHIFT.FIN is larger \n"
                     "console: than 55.4 %.\n"))
      << t;
  EXPECT_TRUE(has(t, "console: F-test is only possible if the models have the same number of allowed \n"
                     "console: parameters (the same k and r range).\n"))
      << t;

  const std::string got = read_text_file(sandbox.work("OLD.LOG"));
  EXPECT_EQ(read_text_file(sandbox.work("CMPSYN.LOG")), "kept\n");
  EXPECT_TRUE(got.starts_with("old content\n" + kStamp +
                              "                         Model 1      Model 2       decrease       F       P %\n"
                              "                         ONE.FIN      TWO.FIN\n"))
      << got;
  EXPECT_TRUE(has(got, " " + lines[6] + "\n")) << got;
  EXPECT_TRUE(has(got, kStamp + " Result of F-test on Eps(nu)^2 values\n"
                                " The chance that ONE.FIN describes CMPSYN.CHI better than SHIFT.FIN is larger than 55.4 %.\n" +
                       kStamp))
      << got;
  EXPECT_TRUE(got.ends_with(kStamp)) << got;  // the refused pair writes nothing more
}

// A model is saved under no longer name than Compare Models reads: a
// longer one is refused at Save Model, naming the limit, and asked again;
// the name taken is the one ADD reads.
TEST(CompareSession, AModelSavedUnderTheLongestNameIsCompared) {
  CompareSandbox sandbox;
  const auto session = sandbox.run_at_ten(
      "menu 40028\nbutton 1092\nfile ONE.FIN\n"
      "button 1090\nfile CUFOIL2SHELL.FIN\nbox ok\nfile CUFOIL2SH.FIN\nbutton 8\n"
      "menu 40057\nfile CUFOIL2SH.FIN\nfile CMPSYN.LOG\nline READY\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "box: VORN error | The file name CUFOIL2SHELL.FIN is too long: names can not exceed 13 "
                     "characters. -> ok\nchooser: Model File | Fit Input|*.FIN| -> "))
      << t;
  EXPECT_TRUE(std::filesystem::exists(sandbox.work("CUFOIL2SH.FIN")));
  EXPECT_FALSE(has(t, "names can not exceed 13 characters. -> ok\nchooser: Model file")) << t;
  // ADD read it: its row shows the name whole, the rest in its columns.
  EXPECT_TRUE(has(t, "console:  1  CUFOIL2SH.FIN  1   3.00  14.00")) << t;
}

TEST(CompareSession, NewLogEditAndLeavingAnEmptyList) {
  CompareSandbox sandbox;
  write_text_file(sandbox.work("CMPSYN.LOG"), "old\n");
  const auto session = sandbox.run_at_ten(
      "menu 40057\nfile cancel\n"  // no model yet: the command ends
      "menu 40057\nfile ONE.FIN\nfile CMPSYN.LOG\nline 2\n"
      "line EDIT 1\nline 4\nline 12\nline 1.5\nline 3\nline\n"
      "line CROSS\nline READY\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "chooser: Model file | Fit Input|*.FIN| -> cancel\nprompt: Enter Number: \n")) << t;
  EXPECT_TRUE(has(t, "console:  1  ONE.FIN        1   4.00  12.00   1.50  3.00      4    9.6")) << t;
  EXPECT_EQ(read_text_file(sandbox.work("CMPSYN.LOG")), kStamp);
}

TEST(CompareSession, EscapedLogMenuExchangeAndTheTenthModel) {
  CompareSandbox sandbox;
  write_text_file(sandbox.work("CMPSYN.LOG"), "old\n");
  std::string seven_more;
  for (int m = 3; m <= 9; ++m) seven_more += "line ADD\nfile ONE.FIN\n";
  const auto session = sandbox.run_at_ten(
      "menu 40057\nfile ONE.FIN\nfile CMPSYN.LOG\nline \\ESCAPE\n"  // no log, no model
      "file TWO.FIN\nfile CMPSYN.LOG\nline 1\n"
      "line ADD\nfile ONE.FIN\n"
      "line F\nline 1\nline 2\nbox yes\nline\n" +  // more freedom first
      seven_more + "line ADD\nline\n"  // a tenth
      "line DELETE 3\nline UNDO\nline READY\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "prompt: Enter number of your choice: \ncommand: 1\nentered: \\ESCAPE\n"
                     "chooser: Model file")) << t;
  EXPECT_TRUE(has(t, "console: Degrees of freedom of model 1: TWO.FIN less than degrees of freedom of model \n"
                     "console: 2: ONE.FIN!\n"
                     "box: VORN | Do you want to exchange the model numbers ? -> yes\n"))
      << t;
  EXPECT_TRUE(has(t, "console:                         ONE.FIN      TWO.FIN\n")) << t;
  EXPECT_TRUE(has(t, "console:  9  ONE.FIN        1")) << t;
  EXPECT_TRUE(has(t, "console: Error:\nconsole: Sorry, no room for another model.\n")) << t;
  EXPECT_FALSE(has(t, "console: 10")) << t;
  EXPECT_EQ(read_text_file(sandbox.work("CMPSYN.LOG")).substr(0, 4), "old\n");
}

}  // namespace

namespace {

// The Cu foil at 10 K against one and two shells with references made by
// Reference - Feff in the same session.
TEST(CompareSession, CopperFoilOneAndTwoShells) {
  ReferenceSandbox sandbox;
  const ChiColumns data = cu10k();
  ASSERT_TRUE(core::write_chi_file(sandbox.work("CU10K.CHI"), "CU10K.CHI", data.k, data.chi, {}, {}).ok);
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");
  sandbox.copy_realdata("feff8/Copper_feff8l_pad/feff.pad", "FEFF.PAD");
  auto fin = [&](const std::string& name, const std::string& shells, const std::string& count,
                 const std::string& lower, const std::string& upper) {
    write_text_file(sandbox.work(name),
                    " Fit input file VORN 4.0\n k-space           %Type of fit\n"
                    " CU10K.CHI         %Name of source file\n    " + count +
                    "              %Number of shells\n Cu                %Absorber\n"
                    " 3.0000000         %Minimum k-value in fit\n 14.000000         %Maximum k-value in fit\n"
                    "    2              %k-weight in fit\n uncorrected       %Type of Fourier Transform\n"
                    " 1.7000000         %Minimum r-value in fit\n 2.9000000         %Maximum r-value in fit\n"
                    " Shell  Backsc    Ref.file     Lambda  N-cor    N     Delta-S^2    R     Eo-corr      C3          C4\n" +
                    shells + " LOWER LIMITS:\n heading\n" + lower + " UPPER LIMITS:\n heading\n" + upper);
  };
  const std::string shell1 = "   1    Cu      CU1.REF         0.00  11.07   11.07*   0.00351*  2.546*   -0.73*   0.000E+00   0.000E+00\n";
  const std::string shell2 = "   2    Cu      CU2.REF         0.00   6.00    6.00*   0.00500*  3.610*   -0.73*   0.000E+00   0.000E+00\n";
  const std::string low = "       0.00    -0.01000    2.000    -15.00          &         &\n";
  const std::string high = "      30.00     0.03000    4.500     15.00          &         &\n";
  fin("CU1.FIN", shell1, "1", "   1 Cu" + low, "   1 Cu" + high);
  fin("CU2.FIN", shell1 + shell2, "2", "   1 Cu" + low + "   2 Cu" + low,
      "   1 Cu" + high + "   2 Cu" + high);
  const auto session = sandbox.run(
      "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline\nline\nfile CU1.REF\n"
      "menu 40022\nfile FEFF.PAD\nline 3\nbox yes\nline\nline\nfile CU2.REF\n"
      "menu 40057\nfile CU1.FIN\nline 0.001\nfile CU10K.LOG\n"
      "line ADD\nfile CU2.FIN\nline FTEST\nline 1\nline 2\nline\nline READY\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::size_t table = t.find("console:                         CU1.FIN      CU2.FIN\n");
  ASSERT_NE(table, std::string::npos) << t;
  std::istringstream rows(t.substr(table));
  std::string row;
  std::getline(rows, row);
  std::getline(rows, row);  // the empty line
  for (int r = 0; r < 8; ++r) {
    ASSERT_TRUE(std::getline(rows, row));
    SCOPED_TRACE(row);
    const std::string line = row.substr(std::string("console: ").size());
    for (const char* bad : {"*", "NaN", "Inf", "nan", "inf"}) {
      EXPECT_EQ(line.find(bad), std::string::npos);
    }
    const double p = std::stod(line.substr(73, 5));
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, 100.0);
    if (r == 7) {
      // eps2 of the one-shell model against the goodness of the fit that
      // gave its parameters (tests/fit/fixtures/cu_foil_log.txt); the
      // .FIN keeps the parameters rounded.
      EXPECT_NEAR(std::stod(line.substr(24, 10)), 1315.2546, 0.01 * 1315.2546);
    }
  }
}

// A write-protected log is refused with the message of every save, for
// either way of writing it, and keeps its bytes and mode; the next name
// asked is taken. A name typed in another letter case is the log on disk.
TEST(CompareSession, TheLogHonoursProtectionAndTheNameOnDisk) {
  struct Case {
    const char* what;
    const char* on_disk;
    unsigned mode;
    const char* answers;  // after the log chooser's first answer CMPSYN.LOG
    bool refused;
  };
  const Case cases[] = {
      {"write-protected, appended to", "CMPSYN.LOG", 0444, "line 1\nbox ok\nfile NEW.LOG\n", true},
      {"write-protected, made new", "CMPSYN.LOG", 0444, "line 2\nbox ok\nfile NEW.LOG\n", true},
      {"in small letters on disk, appended to", "cmpsyn.log", 0644, "line 1\n", false},
      {"in small letters on disk, made new", "cmpsyn.log", 0644, "line 2\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompareSandbox sandbox;
    const std::string log = sandbox.work(c.on_disk);
    write_text_file(log, "old\n");
    ASSERT_EQ(::chmod(log.c_str(), c.mode), 0);
    const auto session = sandbox.run_at_ten("menu 40057\nfile ONE.FIN\nfile CMPSYN.LOG\n" + std::string(c.answers) +
                                            "line CROSS\nline READY\nclose\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    const std::string& t = session.transcript;
    EXPECT_EQ(has(t, "box: VORN error | " + log + " is write-protected: it is not replaced. -> ok\n"), c.refused) << t;
    if (std::string(c.on_disk) == "cmpsyn.log") {
      EXPECT_FALSE(std::filesystem::exists(sandbox.work("CMPSYN.LOG"))) << "one log, not two";
    }
    struct stat state {};
    ASSERT_EQ(::stat(log.c_str(), &state), 0);
    EXPECT_EQ(state.st_mode & 07777, c.mode);
    if (c.refused) {
      EXPECT_EQ(read_text_file(log), "old\n");
      EXPECT_EQ(read_text_file(sandbox.work("NEW.LOG")), kStamp);
    } else {
      const bool appended = std::string(c.answers) == "line 1\n";
      EXPECT_EQ(read_text_file(log), (appended ? "old\n" : "") + kStamp);
    }
  }
}

// The log is one of the comparison's outputs: a log that is the data set,
// the model file or a reference, by a hard link, a symbolic link or a name
// in other letters, is refused before the log menu, and the next name
// asked is taken; the file read keeps its bytes.
TEST(CompareSession, ALogThatIsAFileTheComparisonReadsIsRefused) {
  struct Case {
    const char* what;
    const char* log;   // the name given to the log chooser
    const char* file;  // the file read that it reaches
    bool reference, hard;
    const char* refusal;
  };
  const Case cases[] = {
      {"the data by a hard link", "CMP.LOG", "CMPSYN.CHI", false, true,
       "CMP.LOG is the data being fitted (one file through a link)"},
      {"the data by a symbolic link", "Y.LOG", "CMPSYN.CHI", false, false,
       "Y.LOG is the data being fitted (one file through a link)"},
      {"the model file by a hard link", "CMP.LOG", "ONE.FIN", false, true,
       "CMP.LOG is the model being compared (one file through a link)"},
      {"a reference by a symbolic link", "CMP.LOG", "CMPA.REF", true, false,
       "CMP.LOG is a reference of this model (one file through a link)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompareSandbox sandbox;
    const std::string read = c.reference ? sandbox.ref(c.file) : sandbox.work(c.file);
    const std::string bytes = read_text_file(read);
    if (c.hard)
      std::filesystem::create_hard_link(read, sandbox.work(c.log));
    else
      std::filesystem::create_symlink(read, sandbox.work(c.log));
    const auto session = sandbox.run_at_ten("menu 40057\nfile ONE.FIN\nfile " + std::string(c.log) +
                                            "\nbox ok\nfile NEW.LOG\nline CROSS\nline READY\nclose\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    const std::string& t = session.transcript;
    EXPECT_TRUE(has(t, "box: VORN error | " + std::string(c.refusal) + "; choose another name -> ok\n")) << t;
    EXPECT_FALSE(has(t, "already exists!")) << t;
    EXPECT_EQ(read_text_file(read), bytes);
    EXPECT_EQ(read_text_file(sandbox.work("NEW.LOG")), kStamp);
  }
}

// On disk in any letter case, the data set is refused as the log by its
// name in other letters and through a hard link alike.
TEST(CompareSession, ALogOntoTheDataIsRefusedWhateverTheCaseOnDisk) {
  for (const char* on_disk : {"cmpsyn.chi", "CMPSYN.CHI", "CmpSyn.Chi"}) {
    SCOPED_TRACE(on_disk);
    CompareSandbox sandbox;
    if (std::string(on_disk) != "CMPSYN.CHI")
      std::filesystem::rename(sandbox.work("CMPSYN.CHI"), sandbox.work(on_disk));
    const std::string bytes = read_text_file(sandbox.work(on_disk));
    std::filesystem::create_hard_link(sandbox.work(on_disk), sandbox.work("cmp.log"));
    const auto session = sandbox.run_at_ten("menu 40057\nfile ONE.FIN\nfile CMP.LOG\nbox ok\nfile NEW.LOG\n"
                                            "line CROSS\nline READY\nclose\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_TRUE(has(session.transcript, "box: VORN error | cmp.log is the data being fitted (one file through a "
                                        "link); choose another name -> ok\n"))
        << session.transcript;
    EXPECT_EQ(read_text_file(sandbox.work(on_disk)), bytes);
    EXPECT_EQ(read_text_file(sandbox.work("NEW.LOG")), kStamp);
  }
}

// Models of one data set are compared whatever name of it they give: a
// model naming the data through a hard link is taken beside one naming
// it directly.
TEST(CompareSession, AModelNamingTheDataByASecondNameIsOfTheSameDataSet) {
  CompareSandbox sandbox;
  std::filesystem::create_hard_link(sandbox.work("CMPSYN.CHI"), sandbox.work("SYN2.CHI"));
  std::vector<std::string> lines = fixture_lines("TWO.FIN");
  ASSERT_EQ(lines[2].substr(0, 11), " CMPSYN.CHI");
  lines[2] = " SYN2.CHI" + lines[2].substr(9 + 2);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  write_text_file(sandbox.work("LINKED.FIN"), text);
  const auto session =
      sandbox.run_at_ten("menu 40057\nfile ONE.FIN\nfile NEW.LOG\nline ADD\nfile LINKED.FIN\nline READY\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_FALSE(has(session.transcript, "are allowed")) << session.transcript;
  EXPECT_TRUE(has(session.transcript, "console:  2  LINKED.FIN     2")) << session.transcript;
}

}  // namespace
