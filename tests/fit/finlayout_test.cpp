/*
 * Tests the FIN setup-file layout in both directions. `fin_layout` turns a model into lines,
 * `read_fin_layout` parses lines back into a model, `fin_number` and `fin_holds` format and check
 * one numeric field, and `RDSETF` reads a named file from the work directory into a model or into
 * the global FITMOD. The helpers read fixtures, split them into lines, edit copies of the version
 * 4.0 fixture and rejoin them. `sentinel_model` fills every member the files carry with values no
 * fixture holds, so a member the reader skipped still shows afterwards. The tests cover
 * byte-for-byte writing, read-write-read stability, tolerance of spacing, truncation and foreign
 * lines, field widths and their overflow forms, refusal of values a field cannot save, and random
 * damage.
 */
#include "fit/model/finlayout.h"
#include "fit/model/rdsetf.h"
#include "fit/model/wrsetf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include "core/console/msglin.h"
#include "fit/model/fmtpar.h"
#include "members.h"
#include "support/fake_console.h"
#include "support/work_dir.h"

namespace {

// Joins the fixture directory from VORN_FIXTURES_DIR and the file name with "/" and returns the
// file's whole content.
std::string fixture_text(const std::string& name) {
  return TemporaryWorkDir::read(std::string(VORN_FIXTURES_DIR) + "/" + name);
}

// Splits on '\n' only, so a '\r' stays at the end of its line. A final newline adds no empty last
// line, but an inner empty line is kept: "a\nb\n" gives {"a","b"}, "a\n\nb" gives {"a","","b"},
// and "" gives an empty vector.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a newline; it then runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Ends every line with '\n', including the last, so joined(split_lines(t)) reproduces t whenever t
// ends with a newline.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// The model of the version 4.0 fixture, built from its members.
fit::Fitmod fixture_model() {
  fit::Fitmod model;
  // Writes each member listed for the MODEL40 fixture into the default-constructed model.
  members::set(model, members::fixture("MODEL40"));
  return model;
}

// A model whose every member the files carry holds a value no file gives,
// so that a member the reader leaves alone shows.
fit::Fitmod sentinel_model() {
  fit::Fitmod model;
  // Shells and parameters are 1-based, from 1 through kShells and kParams.
  for (int w = 1; w <= fit::kShells; ++w)
    for (int j = 1; j <= fit::kParams; ++j) {
      // Using 99 + j gives each parameter index its own value, so a value read into the wrong
      // column still differs from what is expected.
      model.param(j, w) = 99.0 + j;
      model.free_flag(j, w) = 1;
      model.lower(j, w) = -77.0;
      model.upper(j, w) = 77.0;
      model.haslow(j, w) = 1;
      model.hasupp(j, w) = 1;
    }
  // Both combination indices run from 0 through 9, so every entry starts at 5.
  for (int k = 0; k <= 9; ++k)
    for (int i = 0; i <= 9; ++i) model.comb(i, k) = 5;
  model.NPLOT = 7;
  model.FITTYP = 2;
  model.CORKND = 1;
  model.corfil() = "OLD.REF";
  // Slot 0 of each sum list holds its count. AZeroSumTotalKeepsTheCount relies on this 4 surviving
  // a read of a zero total.
  for (int j = 1; j <= 8; ++j) model.sumlst(j, 0) = 4;
  return model;
}

fit::FinReadStatus read_text(const std::string& text, fit::Fitmod& model) {
  // The reader takes lines, not raw text, so tests go through split_lines exactly as a file's
  // content would.
  const std::vector<std::string> lines = split_lines(text);
  return fit::read_fin_layout(lines, model);
}

TEST(FinLayout, WritesTheGeneratedVersion4FileByteForByte) {
  // The writer's output, joined with newlines, must equal the fixture file exactly, including
  // spacing and the final newline.
  EXPECT_EQ(joined(fit::fin_layout(fixture_model())), fixture_text("MODEL40.FIN"));
}

TEST(FinLayout, ReadsEveryVersionWithTheMembersItGives) {
  // keeps_cumulants marks the fixtures older than 4.0. The test expects reading them to leave C3
  // and C4 of shells 1 to 3 at their sentinel values.
  struct Case { const char* name; bool keeps_cumulants; };
  const Case cases[] = {{"MODEL40", false}, {"MODEL30", true}, {"MODEL20", true}, {"MODEL10", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fit::Fitmod model = sentinel_model();
    const fit::FinReadStatus status = read_text(fixture_text(std::string(c.name) + ".FIN"), model);
    // A failed read streams the offending line, so the trace shows where the parser stopped.
    ASSERT_TRUE(status.ok) << status.bad_line;
    members::expect(model, members::fixture(c.name));
    if (!c.keeps_cumulants) continue;
    // sentinel_model is deterministic, so a fresh call gives the values the model held before
    // reading.
    const fit::Fitmod before = sentinel_model();
    for (int w = 1; w <= 3; ++w)
      for (int j : {fit::par::kC3, fit::par::kC4}) {
        EXPECT_EQ(model.param(j, w), before.param(j, w));
        EXPECT_EQ(model.free_flag(j, w), 1);
        EXPECT_EQ(model.lower(j, w), -77.0);
        EXPECT_EQ(model.upper(j, w), 77.0);
        EXPECT_EQ(model.haslow(j, w), 1);
        EXPECT_EQ(model.hasupp(j, w), 1);
      }
  }
}

// Reads each fixture, writes it, reads that output into a second sentinel model and writes again.
// The second model must hold the fixture's members, and the two writes must match, so write and
// read are stable after one pass.
TEST(FinLayout, ReadWriteReadWriteGivesTheSameModelAndFile) {
  for (const char* name : {"MODEL40", "MODEL30", "MODEL20", "MODEL10"}) {
    SCOPED_TRACE(name);
    fit::Fitmod first = sentinel_model();
    ASSERT_TRUE(read_text(fixture_text(std::string(name) + ".FIN"), first).ok);
    const std::string written = joined(fit::fin_layout(first));
    fit::Fitmod second = sentinel_model();
    ASSERT_TRUE(read_text(written, second).ok);
    members::expect(second, members::fixture(name));
    EXPECT_EQ(joined(fit::fin_layout(second)), written);
  }
}

// Lines of the 4.0 fixture with `edit` applied.
std::string edited(const std::function<void(std::vector<std::string>&)>& edit) {
  // Always starts from the 4.0 fixture; edit may change, add or remove lines before they are
  // rejoined.
  std::vector<std::string> lines = split_lines(fixture_text("MODEL40.FIN"));
  edit(lines);
  return joined(lines);
}

// Returns the first line beginning with start. When none matches, it records a failure but returns
// 0, so the caller goes on with the first line rather than aborting.
std::size_t line_index(const std::vector<std::string>& lines, const std::string& start) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with(start)) return i;
  ADD_FAILURE() << "no line " << start;
  return 0;
}

// Members of the 4.0 fixture up to the section named by `last` ("limits",
// "combinations", "plots" or "all").
std::vector<members::Member> members_through(const std::string& last) {
  // Sorts each member by name into a section: COMB is a combination, PL*, CURVES and NPLOT belong
  // to the plots, and RAT* and SUM* are ties. Each named section drops the sections after it, and
  // "all" drops nothing.
  std::vector<members::Member> list;
  for (const members::Member& m : members::fixture("MODEL40")) {
    const bool combination = m.name == "COMB";
    const bool plot = m.name.starts_with("PL") || m.name == "CURVES" || m.name == "NPLOT";
    const bool tie = m.name.starts_with("RAT") || m.name.starts_with("SUM");
    if (last == "limits" && (combination || plot || tie)) continue;
    if (last == "combinations" && (plot || tie)) continue;
    if (last == "plots" && tie) continue;
    list.push_back(m);
  }
  return list;
}

TEST(FinLayout, ToleratesSpacingShortFilesAndForeignLines) {
  // Keeps the lines before the first line starting with start, plus extra more. With extra 0 the
  // heading itself and everything after it are removed.
  auto cut_after = [](const std::string& start, int extra) {
    return [=](std::vector<std::string>& lines) {
      lines.resize(line_index(lines, start) + static_cast<std::size_t>(extra));
    };
  };
  struct Case { const char* what; std::function<void(std::vector<std::string>&)> edit; const char* read_through; };
  const Case cases[] = {
      {"tabs and extra blanks", [](std::vector<std::string>& lines) {
         // Only lines before the RATIOS heading are edited. Each pair of blanks has its first
         // blank turned into a tab, and the search resumes two past it: "a   b" becomes "a\t  b".
         for (std::size_t i = 0; i < line_index(lines, " RATIOS"); ++i)
           for (std::size_t at = lines[i].find("  "); at != std::string::npos; at = lines[i].find("  ", at + 2))
             lines[i][at] = '\t';
         lines[3] = "  \t  " + lines[3] + "   ";
       }, "all"},
      {"CR LF line ends", [](std::vector<std::string>& lines) { for (auto& l : lines) l += '\r'; }, "all"},
      {"ends after the upper limits", cut_after(" SHELL COMBINATIONS", 0), "limits"},
      {"ends after the combinations", cut_after(" PLOTS", 0), "combinations"},
      {"ends after the plots", cut_after(" RATIOS", 0), "plots"},
      {"a foreign line after the plots", [](std::vector<std::string>& lines) {
         // The inserted line stands where the RATIOS heading was expected, so the read ends after
         // the plots and still succeeds.
         lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(line_index(lines, " RATIOS")), " Comment");
       }, "plots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from the sentinel shows that sections after the cut or after the foreign line are
    // not read.
    fit::Fitmod model = sentinel_model();
    const fit::FinReadStatus status = read_text(edited(c.edit), model);
    ASSERT_TRUE(status.ok) << status.bad_line;
    members::expect(model, members_through(c.read_through));
    // The sentinel never sets ratref, so an unread ratio section leaves it at its default 0.
    if (std::string(c.read_through) != "all") {
      EXPECT_EQ(model.ratref(3, 1), 0);  // not read: stays 0
    }
  }
}

TEST(FinLayout, AZeroSumTotalKeepsTheCount) {
  fit::Fitmod model = sentinel_model();
  // The fixture's sum 4 has a total of 0. Its count must keep the sentinel 4, while sum 3, whose
  // total is non-zero, takes the fixture's count of 2.
  ASSERT_TRUE(read_text(fixture_text("MODEL40.FIN"), model).ok);
  EXPECT_EQ(model.sumval(4), 0.0);
  EXPECT_EQ(model.sumlst(4, 0), 4);  // as before reading
  EXPECT_EQ(model.sumlst(3, 0), 2);
}

// Each case changes the fixture model, writes it, and reads the lines into a sentinel model. The
// read model must write the same lines and hold the same names, curves and non-zero sums.
TEST(FinLayout, BlankNamesWideNumbersAndLongCurveStringsReadBack) {
  struct Case { const char* what; std::function<void(fit::Fitmod&)> change; };
  const Case cases[] = {
      {"blank absorber, data and correction file", [](fit::Fitmod& m) {
         m.ABSORB = "";
         m.DATFIL = "";
         m.corfil() = "";
       }},
      {"shell without backscatterer", [](fit::Fitmod& m) { m.backsc(2) = ""; }},
      {"shell without reference", [](fit::Fitmod& m) { m.reffil(1) = ""; }},
      {"shell without either", [](fit::Fitmod& m) { m.backsc(3) = ""; m.reffil(3) = ""; }},
      {"plot without curves", [](fit::Fitmod& m) {
         // Curve indices run from -9 through 9 for each plot, so clearing them leaves plot 1
         // without any curve.
         for (int i = -9; i <= 9; ++i) m.curves(i, 1) = 0;
       }},
      {"nineteen curves", [](fit::Fitmod& m) {
         // Nine shells with all 19 entries of plot 2 set make its curve string as long as it gets.
         m.NSHELL = 9;
         for (int i = -9; i <= 9; ++i) m.curves(i, 2) = 1;
       }},
      {"names holding blanks, runs of them, at their whole widths", [](fit::Fitmod& m) {
         m.DATFIL = "MY  CU 1.CHI";
         m.corfil() = "CU  REF 1.REF";
         m.ABSORB = "C  U";
         m.backsc(1) = "O  2";
         // The two inline comments describe where the writer places these texts next to the
         // following numeric fields, so the reader must split names from numbers at those places.
         m.backsc(2) = "Cu   u";  // its last letters under N's missing lower limit
         m.hasupp(3, 2) = 1;         // and under an upper one too wide for its field
         m.upper(3, 2) = -2.5e10;
         m.reffil(1) = "CU REF  1.REF";
         m.reffil(2) = "A B.REF";
         m.plref(1) = "MY  REF1.CHI";
       }},
      {"a reference name holding a blank behind a long curve string", [](fit::Fitmod& m) {
         m.NSHELL = 9;
         for (int i = -9; i <= 9; ++i) m.curves(i, 2) = 1;
         m.plref(2) = "CU  FOIL1.CHI";
       }},
      {"numbers too wide for their fields", [](fit::Fitmod& m) {
         // Each value overflows its field's fixed form and must reach the writer's exponent form
         // and read back to the same written line.
         m.param(1, 1) = 123456.0;
         m.param(4, 2) = -0.5e12;
         m.free_flag(4, 2) = 1;
         m.lower(5, 1) = 1.0e9;
         m.upper(3, 1) = -2.5e10;
         m.ratio(5, 3) = 12345.0;
         m.sumval(3) = 1.0e7;
       }},
      {"sum totals too small for five decimals", [](fit::Fitmod& m) {
         // Totals below five decimals must stay non-zero once written, and sum 4's three-shell
         // list must survive with them.
         m.sumval(3) = 1.0e-6;
         m.sumval(4) = -4.0e-6;
         m.sumlst(4, 0) = 2;
         m.sumlst(4, 1) = 1;
         m.sumlst(4, 2) = 3;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fit::Fitmod model = fixture_model();
    c.change(model);
    const std::vector<std::string> written = fit::fin_layout(model);
    fit::Fitmod read = sentinel_model();
    const fit::FinReadStatus status = fit::read_fin_layout(written, read);
    ASSERT_TRUE(status.ok) << status.bad_line;
    // Comparing the rewritten lines checks that a second write matches the first, even where a
    // number lost digits in its field.
    EXPECT_EQ(fit::fin_layout(read), written);
    EXPECT_EQ(read.ABSORB, model.ABSORB);
    EXPECT_EQ(read.DATFIL, model.DATFIL);
    EXPECT_EQ(read.corfil(), model.corfil());
    for (int w = 1; w <= 3; ++w) {
      EXPECT_EQ(read.backsc(w), model.backsc(w));
      EXPECT_EQ(read.reffil(w), model.reffil(w));
    }
    for (int p = 1; p <= 2; ++p) {
      EXPECT_EQ(read.plref(p), model.plref(p));
      for (int i = -9; i <= 9; ++i) EXPECT_EQ(read.curves(i, p), model.curves(i, p));
    }
    // A sum keeps its shells, and a total that is not 0 stays so.
    for (int j = fit::par::kN; j <= fit::par::kE0; ++j) {
      SCOPED_TRACE(j);
      EXPECT_EQ(read.sumval(j) != 0, model.sumval(j) != 0);
      if (model.sumval(j) == 0) continue;
      // ASSERT stops before the loop if the counts differ, since the loop bound is the model's
      // count.
      ASSERT_EQ(read.sumlst(j, 0), model.sumlst(j, 0));
      for (int i = 1; i <= model.sumlst(j, 0); ++i) EXPECT_EQ(read.sumlst(j, i), model.sumlst(j, i));
    }
  }
}

TEST(FinLayout, WritesAnOverflowingParameterInAnExponentForm) {
  fit::Fitmod model = fixture_model();
  model.param(1, 1) = 123456.0;  // lambda: F7.2 would be asterisks
  // Index 13 is shell 1's parameter line. Columns 29 to 36 hold the lambda field, with a blank on
  // each side of "1.23E5".
  const std::string line = fit::fin_layout(model)[13];
  EXPECT_EQ(line.substr(29, 8), " 1.23E5 ");
  fit::Fitmod read;
  ASSERT_TRUE(fit::read_fin_layout(fit::fin_layout(model), read).ok);
  // Only three significant digits fit, so 123456 reads back as 1.23E5, that is 123000.
  EXPECT_EQ(read.param(1, 1), 123000.0);  // the three digits the width holds
  // The log's own fields keep the asterisks.
  std::string field;
  int status = -1;
  // FMTPAR is given width 8 and 2 decimals, and for the same value it fills all 8 places with
  // asterisks while still reporting status 0.
  fit::FMTPAR(123456.0, field, 8, 2, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(field.substr(0, 8), "********");
}

// C3 and C4 in G10.3 up to an exponent of 99 and, one past it, where
// that form drops the letter E, in the E form of the same three digits.
TEST(FinLayout, CumulantsPastAnExponentOf99KeepTheLetterE) {
  struct Case { double value; const char* written; double read; };
  const Case cases[] = {
      {9.99e98, "0.999E+99", 9.99e98},         {1.0e99, "  1.00E+99", 1.0e99},
      {-1.79e308, "-1.79E+308", -1.79e308},    {1.0e-100, "0.100E-99", 1.0e-100},
      {-1.797e308, "-1.79E+308", -1.79e308},   {1.7949e308, " 1.79E+308", 1.79e308},
      {-9.99e-101, "-9.99E-101", -9.99e-101},  {-0.00123, "-0.123E-02", -0.00123},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    fit::Fitmod model = fixture_model();
    model.param(fit::par::kC3, 1) = c.value;
    model.param(fit::par::kC4, 1) = c.value;
    const std::vector<std::string> lines = fit::fin_layout(model);
    EXPECT_NE(lines[13].find(c.written), std::string::npos) << lines[13];
    fit::Fitmod read;
    ASSERT_TRUE(fit::read_fin_layout(lines, read).ok) << lines[13];
    // EXPECT_DOUBLE_EQ allows rounding of the parsed text. -1.797e308 reads as -1.79e308 because
    // only three digits were written.
    EXPECT_DOUBLE_EQ(read.param(fit::par::kC3, 1), c.read);
    EXPECT_DOUBLE_EQ(read.param(fit::par::kC4, 1), c.read);
  }
}

// Each number field at the last value its fixed-point form holds with
// the blank before it, and one past: the fixed form, then the form of the
// same places that reads back nearest. Where no form holds a value the
// field is empty (the dialogs refuse such a value).
TEST(FinLayout, NumbersBeyondTheirFixedFormKeepTheirPlacesAndReadBack) {
  using fit::FinNumber;
  struct Case { FinNumber field; double value; const char* written; };
  const Case cases[] = {
      {FinNumber::ncor, 99.99, " 99.99"},           {FinNumber::ncor, 100.0, " 100.0"},
      {FinNumber::ncor, 9999.0, " 9999."},          {FinNumber::ncor, 10000.0, " 1.0E4"},
      {FinNumber::ncor, 123456.0, " 1.2E5"},        {FinNumber::ncor, -9.0e99, " -9E99"},
      {FinNumber::ncor, -1.0e100, ""},              {FinNumber::lambda, 999.99, " 999.99"},
      {FinNumber::lambda, 1000.0, " 1000.0"},       {FinNumber::e0, -999.99, " -999.99"},
      {FinNumber::e0, -1000.0, " -1000.0"},        {FinNumber::plot_kmin, 99.99, " 99.99"},
      {FinNumber::plot_kmin, 100.0, " 100.0"},      {FinNumber::plot_kmin, -9.0e99, " -9E99"},
      {FinNumber::plot_kmin, -1.0e100, ""},         {FinNumber::plot_kmax, 999.99, " 999.99"},
      {FinNumber::plot_kmax, 1000.0, " 1000.0"},    {FinNumber::plot_kmax, -1.0e308, " -1E308"},
      {FinNumber::plot_kmax, -1.6e308, ""},         {FinNumber::limit_c3, -99.999, "-99.999"},
      {FinNumber::limit_c3, -100.0, "-100.00"},     {FinNumber::limit_c3, -1.4e308, " -1E308"},
      {FinNumber::limit_c3, -1.6e308, ""},          {FinNumber::limit_c3, 1.7e308, "1.7E308"},
      {FinNumber::ratio, -9.999, " -9.999"},        {FinNumber::ratio, -10.0, " -10.00"},
      {FinNumber::ratio, 1.0e308, "  1E308"},       {FinNumber::ratio, 1.6e308, ""},
      {FinNumber::limit_n, -1.7e308, " -1.7E308"},  {FinNumber::sum_total, 0.00001, "   0.00001"},
      {FinNumber::sum_total, 0.000001, " 1.0000E-6"}, {FinNumber::sum_total, -0.000004, " -4.000E-6"},
      {FinNumber::sum_total, 12345.6789, " 12345.679"}, {FinNumber::sum_total, -1.79e308, " -1.79E308"},
      {FinNumber::sum_total, -1.7975e308, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.field)) + " " + std::to_string(c.value));
    // fin_number returns the text for one field. An empty string means no form fits, and fin_holds
    // must then be false.
    const std::string written = fit::fin_number(c.field, c.value);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(fit::fin_holds(c.field, c.value), !written.empty());
  }
}

TEST(FinLayout, DamagedCopiesOfAModelNeverCrashTheReader) {
  // Bytes changed, lines dropped or repeated: the reader either reads the
  // model or reports a line, with the counts inside the capacities.
  const std::vector<std::string> good = split_lines(fixture_text("MODEL40.FIN"));
  // A fixed seed makes the 3000 damaged copies the same on every run.
  std::mt19937 random(6102);
  const std::string alphabet = " \t*&%.-+0123456789ERCFAIPLOTSUMRATIOSVORNx";
  for (int copy = 0; copy < 3000; ++copy) {
    std::vector<std::string> lines = good;
    // The bound is drawn again at each check, so the number of changes varies, but the first
    // change always happens because 0 < 1 + anything.
    for (int change = 0; change < 1 + static_cast<int>(random() % 4); ++change) {
      // A line is chosen up front, but case 2 removes a random line instead of editing it.
      std::string& line = lines[random() % lines.size()];
      switch (random() % 4) {
        case 0:
          // Replaces one character with one from the alphabet, which holds the fixture's
          // separators, digits, letters, markers and a foreign 'x'.
          if (!line.empty()) line[random() % line.size()] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          // The cut point can equal the size, so the line may stay whole or become empty.
          line.erase(random() % (line.size() + 1));
          break;
        case 2:
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(random() % lines.size()));
          break;
        default:
          // Duplicates the chosen line at a random place, moving the lines after it down.
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(random() % lines.size()), line);
      }
    }
    fit::Fitmod model = sentinel_model();
    const fit::FinReadStatus status = fit::read_fin_layout(lines, model);
    if (!status.ok) {
      // A refused file must leave NSHELL at 0, whatever the reader wrote before it stopped.
      ASSERT_EQ(model.NSHELL, 0);
    }
    // Success or not, the shell and plot counts must stay within the model's capacities, 9 and 8.
    ASSERT_GE(model.NSHELL, 0);
    ASSERT_LE(model.NSHELL, 9);
    ASSERT_GE(model.NPLOT, 0);
    ASSERT_LE(model.NPLOT, 8);
  }
}

// ------------------------------------------------------------ RDSETF

struct Damaged {
  const char* what;
  std::function<std::string()> bytes;  // the file's content
  std::string bad_line;                // the line shown; "*" any
};

// Replaces only the first occurrence of from in the 4.0 fixture and records a failure when from is
// absent.
std::string replaced(const std::string& from, const std::string& to) {
  std::string text = fixture_text("MODEL40.FIN");
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// Returns the first line containing part. The "?" fallback matches no console output, so a wrong
// part fails the check instead of passing silently.
std::string line_of(const std::string& text, const std::string& part) {
  for (const std::string& line : split_lines(text))
    if (line.find(part) != std::string::npos) return line;
  return "?";
}

TEST(Rdsetf, ReportsADamagedFileAndLeavesItUntouched) {
  // Each string below damages one field or count of the fixture, and each case names the line the
  // reader must report.
  const std::string letter = replaced("2.553*", "2.5x3*");
  const std::string nine = replaced("   1 -1  0  0  0  0  0  0  0  0", "   1 -1  0  0  0  0  0  0  0");
  const std::string kind = replaced("   1   CHI", "   1   XHI");
  const std::string curve = replaced("RA1  ", "RZ   ");
  const std::string shells = replaced("    3              %Number", "   12              %Number");
  const std::string ratio = replaced("  2  1.414", " 15  1.414");
  // Values the writer's fields cannot hold with a blank before them: the
  // saved model would not read back.
  const std::string k_weight = replaced("    3              %k-weight", " 10000             %k-weight");
  const std::string ncor = replaced("6.50   3.90", "6.50 -1E100");
  const std::string wide_ratio = replaced("  2  1.414  0  0.000", "  2  1.414  0 -1.6E308");
  const std::string plot_kind = replaced("3.50   2    CU.REF", "3.50 1000    CU.REF");
  const std::string c3_limit = replaced("-0.001", "-1.6E308");
  const std::string full = fixture_text("MODEL40.FIN");
  std::vector<std::string> header_lines = split_lines(full);
  // Keeps only the first six lines of the fixture, so the file ends inside its header.
  header_lines.resize(6);
  const std::string header = joined(header_lines);
  std::mt19937 random(23);
  std::string noise(3000, ' ');
  // The low byte of each draw can be any value from 0 to 255, newlines and control bytes included.
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  const Damaged cases[] = {
      {"a letter in a parameter", [&] { return letter; }, line_of(letter, "2.5x3*")},
      {"nine integers in a combination line", [&] { return nine; }, "   1 -1  0  0  0  0  0  0  0"},
      {"plot kind X", [&] { return kind; }, line_of(kind, "XHI")},
      {"curve RZ", [&] { return curve; }, line_of(curve, "RZ ")},
      {"NSHELL 12", [&] { return shells; }, "   12              %Number of shells"},
      {"ratio shell 15", [&] { return ratio; }, line_of(ratio, " 15  1.414")},
      {"k-weight 10000", [&] { return k_weight; }, " 10000             %k-weight in fit"},
      {"N-cor -1E100, beyond its places in every form", [&] { return ncor; }, line_of(ncor, "-1E100")},
      {"ratio -1.6E308, beyond its places in every form", [&] { return wide_ratio; }, line_of(wide_ratio, "-1.6E308")},
      {"plot correction kind 1000", [&] { return plot_kind; }, line_of(plot_kind, "3.50 1000")},
      {"C3 lower limit -1.6E308, beyond its places in every form", [&] { return c3_limit; }, line_of(c3_limit, "-1.6E308")},
      {"a truncated header", [&] { return header; }, "   3.0000000       %Minimum k-value in fit"},
      {"0 bytes", [] { return std::string(); }, ""},
      {"random bytes", [&] { return noise; }, "*"},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string bytes = c.bytes();
    // Each case writes its bytes to a fresh work directory, so no case sees another's file.
    TemporaryWorkDir::write(dirs.work("BAD.FIN"), bytes);
    FakeConsole console;
    fit::Fitmod model = fixture_model();
    // The name has trailing blanks. The console must still show the content error, not an open
    // error, so the padded name finds the file.
    EXPECT_FALSE(fit::RDSETF("BAD.FIN   ", model));
    ASSERT_GE(console.lines.size(), 2u);
    EXPECT_EQ(console.lines[0], "Error while reading setup file.The following record causes trouble:");
    if (c.bad_line != "*") {
      // The expected lines follow the console's wrapping of the bad record. An empty record wraps
      // to no lines, so one empty line is expected instead.
      std::vector<std::string> shown = core::wrap_console_line(c.bad_line);
      if (shown.empty()) shown.push_back("");
      EXPECT_EQ(std::vector<std::string>(console.lines.begin() + 1, console.lines.end()), shown);
    }
    // A refused file sets NSHELL to 0 even though the model began as the full fixture.
    EXPECT_EQ(model.NSHELL, 0);
    // The file's bytes must be unchanged after the failed read.
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("BAD.FIN")), bytes);
  }
}

// The same fields at the last value their places hold: read, and saved
// again as they stand.
TEST(Rdsetf, ReadsEveryFormTheWriterWrites) {
  // Each replaced field holds the widest negative or largest value of a form the writer emits. The
  // read must accept them, and a write-read-write must repeat the same lines.
  std::string text = replaced("6.50   3.90", "6.50  -9E99");
  text.replace(text.find("  2  1.414  0  0.000"), 20, "  2  1.414  0 -1E308");
  text.replace(text.find("-0.001"), 6, "-1E308");
  text.replace(text.find("RA1     3.00"), 12, "RA1     1E99");
  fit::Fitmod model = sentinel_model();
  const fit::FinReadStatus status = read_text(text, model);
  ASSERT_TRUE(status.ok) << status.bad_line;
  EXPECT_EQ(model.param(fit::par::kNcor, 1), -9e99);
  EXPECT_EQ(model.ratio(fit::par::kE0, 3), -1e308);
  EXPECT_EQ(model.lower(fit::par::kC3, 2), -1e308);
  EXPECT_EQ(model.plkmin(1), 1e99);
  fit::Fitmod again = sentinel_model();
  ASSERT_TRUE(fit::read_fin_layout(fit::fin_layout(model), again).ok);
  EXPECT_EQ(fit::fin_layout(again), fit::fin_layout(model));
}

TEST(Rdsetf, AMissingFileKeepsTheModel) {
  TemporaryWorkDir dirs;
  FakeConsole console;
  fit::Fitmod model = fixture_model();
  // The missing-file message carries the I/O error number 2. The model is compared through the
  // writer, so every written member must be unchanged.
  EXPECT_FALSE(fit::RDSETF("NONE.FIN", model));
  EXPECT_EQ(console.text(), "File NONE.FIN cannot be opened (I/O error number 2).\n");
  EXPECT_EQ(fit::fin_layout(model), fit::fin_layout(fixture_model()));
}

TEST(Rdsetf, ReadsTheModelBlockFromTheWorkDirectory) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("CU.FIN"), fixture_text("MODEL40.FIN"));
  FakeConsole console;
  // RDSETF with only a name reads into the global FITMOD. The copy is put back at the end, and the
  // checks use EXPECT, so the restore runs even when one of them fails.
  const fit::Fitmod saved = fit::FITMOD;
  EXPECT_TRUE(fit::RDSETF("CU.FIN"));
  members::expect(fit::FITMOD, members::fixture("MODEL40"));
  // A successful read writes nothing to the console.
  EXPECT_TRUE(console.lines.empty());
  fit::FITMOD = saved;
}

}  // namespace

// Every row of the layout table: a plain value in the fixed form of its
// field, the widest negative value that form holds with the blank before
// it (C3 and C4 limits touch no field before them), and the next, which
// fills every place and so takes another form of the same places. The
// largest negative double fits no field.
TEST(FinLayout, EveryNumberFieldHasItsWidthDecimalsAndBlank) {
  using fit::FinNumber;
  // For each field: the text of 1.5, the widest negative value kept with a blank before it, and
  // the next value, which needs every place.
  struct Row { FinNumber field; const char* plain; double widest; const char* widest_text; double next;
               const char* next_text; };
  const Row rows[] = {
      {FinNumber::lambda, "   1.50", -99.99, " -99.99", -999.99, " -1000."},
      {FinNumber::ncor, "  1.50", -9.99, " -9.99", -99.99, " -100."},
      {FinNumber::n, "   1.50", -99.99, " -99.99", -999.99, " -1000."},
      {FinNumber::sigma2, "   1.50000", -99.99999, " -99.99999", -999.99, " -999.9900"},
      {FinNumber::r, "  1.500", -9.999, " -9.999", -99.999, " -100.0"},
      {FinNumber::e0, "    1.50", -999.99, " -999.99", -9999.99, " -10000."},
      {FinNumber::limit_n, "     1.50", -9999.99, " -9999.99", -99999.99, " -100000."},
      {FinNumber::limit_sigma2, "     1.50000", -9999.99, " -9999.99000", -99999.99, " -99999.9900"},
      {FinNumber::limit_r, "    1.500", -999.99, " -999.990", -9999.99, " -9999.99"},
      {FinNumber::limit_e0, "      1.50", -99999.99, " -99999.99", -999999.99, " -1000000."},
      {FinNumber::limit_c3, "  1.500", -99.999, "-99.999", -999.99, "-999.99"},
      {FinNumber::limit_c4, "  1.500", -99.999, "-99.999", -999.99, "-999.99"},
      {FinNumber::plot_kmin, "  1.50", -9.99, " -9.99", -99.99, " -100."},
      {FinNumber::plot_kmax, "   1.50", -99.99, " -99.99", -999.99, " -1000."},
      {FinNumber::plot_rmin, "   1.50", -99.99, " -99.99", -999.99, " -1000."},
      {FinNumber::plot_rmax, "   1.50", -99.99, " -99.99", -999.99, " -1000."},
      {FinNumber::ratio, "  1.500", -9.999, " -9.999", -99.999, " -100.0"},
      {FinNumber::sum_total, "   1.50000", -99.99999, " -99.99999", -999.99, " -999.9900"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.field));
    EXPECT_EQ(fit::fin_number(row.field, 1.5), row.plain);
    EXPECT_EQ(fit::fin_number(row.field, row.widest), row.widest_text);
    EXPECT_EQ(fit::fin_number(row.field, row.next), row.next_text);
    // The largest negative double fits no field, so the text is empty and fin_holds is false.
    EXPECT_EQ(fit::fin_number(row.field, -std::numeric_limits<double>::max()), "");
    EXPECT_FALSE(fit::fin_holds(row.field, -std::numeric_limits<double>::max()));
  }
}

// The reader refuses every number its field could not save so that it
// reads back: each shell parameter up to E0 (C3 and C4 hold any), each
// limit, a plot range holding a separator, a sum total; the largest
// double is past every such field.
TEST(FinLayout, TheReaderRefusesEveryNumberAndNameItsFieldCannotHold) {
  // The most negative double, written in full, is past the widest form of every field it is put
  // into.
  const std::string most = "-1.7976931348623157E308";
  // Where each number stands: shell 1's parameter and lower-limit lines,
  // the first plot, the first sum.
  const char *shell = "CUO.REF", *lower = "LOWER LIMITS", *plot = " PLOTS", *sum = " SUMS";
  struct Case { const char* what; const char* anchor; std::string from, to; bool refused; };
  const Case cases[] = {
      {"lambda", shell, "6.50   3.90", most + " 3.90", true},
      {"N-cor", shell, "6.50   3.90", "6.50 " + most, true},
      {"N", shell, "4.00*   0.00350*", most + "* 0.00350*", true},
      {"sigma2", shell, "0.00350*  1.955*", most + "* 1.955*", true},
      {"R", shell, "1.955*   -2.50*", most + "* -2.50*", true},
      {"E0", shell, "-2.50*   0.000E+00   0.000E+00", most + "* 0.000E+00 0.000E+00", true},
      {"C3", shell, "-2.50*   0.000E+00   0.000E+00", "-2.50* " + most + " 0.000E+00", false},
      {"C4", shell, "-2.50*   0.000E+00   0.000E+00", "-2.50* 0.000E+00 " + most, false},
      {"lower N", lower, "0.00    -0.01000", most + " -0.01000", true},
      {"lower sigma2", lower, "0.00    -0.01000", "0.00 " + most, true},
      {"lower R", lower, "1.800    -10.00", most + " -10.00", true},
      {"lower E0", lower, "-10.00          &         &", most + " & &", true},
      {"lower C3", lower, "-10.00          &         &", "-10.00 " + most + " &", true},
      {"lower C4", lower, "-10.00          &         &", "-10.00 & " + most, true},
      {"lower C4 as wide as it holds", lower, "-10.00          &         &", "-10.00 & -1E308", false},
      {"plot kmin 3,5", plot, "   3.00  14.50   3    1   0.00   6.00", "   3,5  14.50   3    1   0.00   6.00", true},
      {"plot kmax 14/5", plot, "   3.00  14.50   3    1   0.00   6.00", "   3.00  14/5   3    1   0.00   6.00", true},
      {"plot rmin 0,1", plot, "   3.00  14.50   3    1   0.00   6.00", "   3.00  14.50   3    1   0,1   6.00", true},
      {"plot rmax 6/1", plot, "   3.00  14.50   3    1   0.00   6.00", "   3.00  14.50   3    1   0.00   6/1", true},
      {"plot rmax at its widest", plot, "   3.00  14.50   3    1   0.00   6.00",
       "   3.00  14.50   3    1   0.00 -1E308", false},
      {"sum total", sum, "   10.00000     1  3", " " + most + " 1  3", true},
      {"sum total at its widest", sum, "   10.00000     1  3", " -1.79E308     1  3", false},
      // A name is read whole or refused: cut, it would name another file
      // (or atom).
      {"data file at its width", "Fit input", "CUFOIL.CHI   ", "ABCDEFGHI.CHI", false},
      {"data file one past it", "Fit input", "CUFOIL.CHI   ", "ABCDEFGHIJ.CHI", true},
      {"absorber at its width", "Number of shells", "Cu    ", "Cuprum", false},
      {"absorber one past it", "Number of shells", "Cu    ", "Cuprum1", true},
      {"correction file at its width", "Type of Fourier", "CU.REF       ", "ABCDEFGHI.REF", false},
      {"correction file one past it", "Type of Fourier", "CU.REF       ", "ABCDEFGHIJ.REF", true},
      {"backscatterer at its width", "Shell  Backsc", "O       CUO.REF", "Oxygen  CUO.REF", false},
      {"backscatterer one past it", "Shell  Backsc", "O       CUO.REF", "Oxygen1 CUO.REF", true},
      {"reference file at its width", shell, "CUO.REF      ", "ABCDEFGHI.REF", false},
      {"reference file one past it", shell, "CUO.REF      ", "ABCDEFGHIJ.REF", true},
      {"plot reference at its width", "RB23", "CU.REF       ", "ABCDEFGHI.REF", false},
      {"plot reference one past it", "RB23", "CU.REF       ", "ABCDEFGHIJ.REF", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = fixture_text("MODEL40.FIN");
    // If the anchor is missing, the search starts at npos and also finds nothing, which fails the
    // assertion below.
    const std::size_t at = text.find(c.from, text.find(c.anchor));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    fit::Fitmod model = sentinel_model();
    const fit::FinReadStatus status = read_text(text, model);
    EXPECT_EQ(status.ok, !c.refused) << status.bad_line;
    if (c.refused) {
      // The reported line must contain the first six non-blank characters of the replacement, such
      // as "-1.797" for most.
      EXPECT_NE(status.bad_line.find(c.to.substr(c.to.find_first_not_of(' '), 6)), std::string::npos)
          << status.bad_line;
      // Any refusal, whether of a number or a name, must leave NSHELL at 0.
      EXPECT_EQ(model.NSHELL, 0);
    }
  }
}

// A corrected N the fit ran beyond what its field holds is saved as the
// nearest value of its sign the field holds (a lambda near 0); one that
// is no number as 0. The next fit computes it again.
TEST(FinLayout, ACorrectedNBeyondItsFieldIsSavedAsTheNearestValueOfItsSign) {
  struct Case { double ncor; const char* written; double read; };
  const Case cases[] = {
      {-1.0e100, " -9E99", -9.0e99},
      {std::numeric_limits<double>::infinity(), " 1E308", 1.0e308},
      {-std::numeric_limits<double>::infinity(), " -9E99", -9.0e99},
      {std::numeric_limits<double>::quiet_NaN(), "  0.00", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    fit::Fitmod model = fixture_model();
    model.param(fit::par::kNcor, 1) = c.ncor;
    const std::vector<std::string> lines = fit::fin_layout(model);
    // Columns 37 to 42 of shell 1's parameter line hold the N-cor field that follows lambda.
    EXPECT_EQ(lines[13].substr(37, 6), c.written) << lines[13];
    fit::Fitmod read;
    ASSERT_TRUE(fit::read_fin_layout(lines, read).ok) << lines[13];
    // The read value is the written one, so -1e100 and -infinity come back as -9e99 and NaN comes
    // back as 0.
    EXPECT_EQ(read.param(fit::par::kNcor, 1), c.read);
  }
}
