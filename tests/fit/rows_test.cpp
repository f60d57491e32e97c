// Curve strings, combination texts and the adding and deleting of rows.
#include "fit/model/addshl.h"
#include "fit/model/cmbtxt.h"
#include "fit/model/crvstr.h"
#include "fit/model/fitmod.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(Crvstr, ListsDataCombinationsAndShownShells) {
  struct Case { std::vector<int> set; int shells; const char* text; };
  const Case cases[] = {
      {{0, -2, 3}, 3, "RB3"},
      {{5}, 3, ""},
      {{5, 1}, 9, "15"},
      {{}, 9, ""},
      {{9, -9, 0, -1, 1}, 9, "RAI19"},
      {{-9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, "RABCDEFGHI123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::array<std::int32_t, 19> flags{};
    for (int i : c.set) flags[static_cast<std::size_t>(i + 9)] = 1;
    EXPECT_EQ(fit::CRVSTR(flags, 9, 9, c.shells), c.text);
  }
}

// Each case starts with only curve 4 of plot 2 set. A text that fails to parse (an unknown letter,
// the digit 0, small letters) returns false and keeps that flag. An empty text returns true and
// also keeps it.
TEST(Crvflg, SetsTheFlagsOfAStringOrLeavesThemOnABadOne) {
  struct Case { const char* text; bool ok; std::vector<int> set; };
  const Case cases[] = {
      {"RB3", true, {0, -2, 3}},
      {"I9", true, {-9, 9}},
      {"", true, {4}},      // empty: unchanged
      {"RZ", false, {4}},   // unchanged
      {"R0", false, {4}},
      {"rb", false, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fit::Fitmod model;
    model.curves(4, 2) = 1;
    EXPECT_EQ(fit::CRVFLG(c.text, model, 2), c.ok);
    for (int i = -9; i <= 9; ++i)
      EXPECT_EQ(model.curves(i, 2), std::count(c.set.begin(), c.set.end(), i) > 0 ? 1 : 0) << i;
  }
}

// comb(s, k) is the sign of shell s in combination k, with s = 0 the raw data. The first term
// carries no plus sign and names follow the shell number. Blanks go around each sign, and a
// combination that shows nothing gives a single blank.
TEST(Cmbtxt, WritesSignsDataShellsAndNames) {
  fit::Fitmod model;
  model.NSHELL = 3;
  model.backsc(1) = "Cu";
  model.backsc(3) = "O";
  model.comb(0, 1) = 1;
  model.comb(1, 1) = 1;
  model.comb(3, 1) = -1;
  model.comb(2, 2) = -1;
  model.comb(3, 2) = 1;
  model.comb(4, 3) = 1;  // beyond NSHELL: not shown
  struct Case { int k; bool names, blanks; const char* text; };
  const Case cases[] = {
      {1, false, false, "RAW+1-3"},
      {1, false, true, "RAW + 1 - 3"},
      {1, true, false, "RAW+1Cu-3O"},
      {2, false, false, "-2+3"},
      {3, false, false, " "},
      {4, true, true, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fit::combination_text(model, c.k, c.names, c.blanks), c.text);
  }
}

// A model whose shell and plot slots carry their slot number.
fit::Fitmod numbered_rows(int n_shells, int n_plots) {
  fit::Fitmod model;
  for (int w = 1; w <= 9; ++w) {
    // Shell w is named by the w-th small letter and its parameter j holds 10w + j, so parameter 5
    // of shell 3 is 35 and a moved row can be told by its slot contents.
    model.backsc(w) = std::string(1, static_cast<char>('a' + w - 1));
    for (int j = 1; j <= 8; ++j) model.param(j, w) = 10 * w + j;
    model.free_flag(8, w) = w;
  }
  for (int p = 1; p <= 8; ++p) {
    // Plot p gets plkmin p, its own curve -p and reference P<p>, so plot_slots and plref show
    // where it moved.
    model.plkind(p) = "F";
    model.plkmin(p) = p;
    model.curves(-p, p) = 1;
    std::string name(1, 'P');
    name += std::to_string(p);
    model.plref(p) = name;
  }
  model.NSHELL = n_shells;
  model.NPLOT = n_plots;
  return model;
}

std::string shell_slots(const fit::Fitmod& model) {
  std::string text;
  for (int w = 1; w <= 9; ++w) text += model.backsc(w).view()[0];
  return text;
}

std::string plot_slots(const fit::Fitmod& model) {
  std::string text;
  for (int p = 1; p <= 8; ++p) text += static_cast<char>('0' + static_cast<int>(model.plkmin(p)));
  return text;
}

// SHLBUF starts at 10 for an empty stack, and a deleted row is pushed to slot SHLBUF - 1. Later
// rows move up one, the slot they leave keeps its old contents, and ADDSHL only raises NSHELL. For
// example, deleting b from abc gives a, c in rows 1 and 2, leaves c in slot 3 and puts b in slot
// 9.
TEST(RowEditing, KeepsDeletedShellsOnAStackAsWritten) {
  struct Step { char op; int row; const char* slots; int nshell, shlbuf; };
  struct Case { const char* what; int nshell; std::vector<Step> steps; };
  // With nine shells no slot is free, so the deleted row is lost and SHLBUF stays 10. When the
  // stack starts right after 7 rows (SHLBUF 8), a delete moves the stack one slot towards 9,
  // dropping g, and pushes a at 8. An eighth row added then moves it again: a goes to 9, f is lost
  // and the new row keeps the a in its slot.
  const Case cases[] = {
      {"delete 2 of 3, then add", 3, {{'D', 2, "accdefghb", 2, 9}, {'A', 0, "accdefghb", 3, 9}}},
      {"delete with nine shells drops the row", 9, {{'D', 4, "abcefghii", 8, 10}}},
      {"the stack grows downwards", 3,
       {{'D', 3, "abcdefghc", 2, 9}, {'D', 2, "abcdefgbc", 1, 8}, {'A', 0, "abcdefgbc", 2, 8},
        {'D', 1, "bbcdefabc", 1, 7}}},
      {"a stack right after the rows moves up", 7,
       {{'D', 7, "abcdefghg", 6, 9}, {'D', 6, "abcdefgfg", 5, 8}, {'A', 0, "abcdefgfg", 6, 8},
        {'A', 0, "abcdefgfg", 7, 8}, {'D', 1, "bcdefggaf", 6, 8}, {'A', 0, "bcdefggaf", 7, 8},
        {'A', 0, "bcdefggaa", 8, 9}}},
      {"a row outside the list changes nothing", 3, {{'D', 4, "abcdefghi", 3, 10}, {'D', 0, "abcdefghi", 3, 10}}},
      {"no tenth shell", 9, {{'A', 0, "abcdefghi", 9, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fit::Fitmod model = numbered_rows(c.nshell, 0);
    fit::Fitfmt stacks;
    for (const Step& s : c.steps) {
      if (s.op == 'D') {
        fit::DELSHL(model, stacks, s.row);
      } else {
        fit::ADDSHL(model, stacks);
      }
      EXPECT_EQ(shell_slots(model), s.slots);
      EXPECT_EQ(model.NSHELL, s.nshell);
      EXPECT_EQ(stacks.SHLBUF, s.shlbuf);
    }
  }
}

// Deleting shell 1 moves shell 3 into slot 2 with its value 35, free flag 3, lower limit, upper
// flag and reference file. Shell 1's value 15 lands on the stack in slot 9.
TEST(RowEditing, ARowMovesWithItsParametersFlagsAndLimits) {
  fit::Fitmod model = numbered_rows(3, 0);
  model.lower(5, 3) = 2.5;
  model.hasupp(4, 3) = 1;
  model.reffil(3) = "CU.REF";
  fit::Fitfmt stacks;
  fit::DELSHL(model, stacks, 1);
  EXPECT_EQ(model.param(5, 2), 35.0);
  EXPECT_EQ(model.free_flag(8, 2), 3);
  EXPECT_EQ(model.lower(5, 2), 2.5);
  EXPECT_EQ(model.hasupp(4, 2), 1);
  EXPECT_EQ(model.reffil(2).trimmed(), "CU.REF");
  EXPECT_EQ(model.param(5, 9), 15.0);  // the deleted row on the stack
}

// Three shells with R of shell 3 tied to shell 2 (ratio 1.4) and N of
// shells 2 and 3 adding up to 60.
fit::Fitmod tied_rows() {
  fit::Fitmod model = numbered_rows(3, 0);
  model.ratref(fit::par::kR, 3) = 2;
  model.ratio(fit::par::kR, 3) = 1.4;
  model.sumval(fit::par::kN) = 60;
  model.sumlst(fit::par::kN, 0) = 2;
  model.sumlst(fit::par::kN, 1) = 2;
  model.sumlst(fit::par::kN, 2) = 3;
  return model;
}

// The partner of R in every slot, e.g. "001000000".
std::string r_partners(const fit::Fitmod& model) {
  std::string text;
  for (int w = 1; w <= 9; ++w) text += static_cast<char>('0' + model.ratref(fit::par::kR, w));
  return text;
}

// "60: 2 3", or "" without a sum of N.
std::string n_sum(const fit::Fitmod& model) {
  if (model.sumval(fit::par::kN) == 0) return "";
  std::string text = std::to_string(static_cast<int>(model.sumval(fit::par::kN))) + ":";
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  for (int m = 1; m <= model.sumlst(fit::par::kN, 0); ++m)
    text.append(" ").append(std::to_string(model.sumlst(fit::par::kN, m)));
  return text;
}

// DELSHL returns one line per tie it removes. Deleting shell 1 renumbers the ties: 3 on 2 becomes
// 2 on 1, and the sum over 2 and 3 becomes 1 and 2. Deleting a shell in a tie removes the tie and
// names the shells by their numbers before the delete. A shell added back has no tie.
TEST(RowEditing, TiesFollowTheirShellsAndGoWithADeletedOne) {
  const std::string ratio_2 = "Shell 2 deleted: the ratio of R, shell 3 on shell 2, has been removed.";
  const std::string sum_2 = "Shell 2 deleted: the sum of N over shells 2 and 3 has been removed.";
  struct Case {
    const char* what;
    std::vector<int> steps;  // rows deleted, 0 an Add
    const char* partners;
    const char* sum;
    std::vector<std::string> lines;  // of the last step
  };
  const Case cases[] = {
      {"shell 1 deleted: the ties name shells 1 and 2", {1}, "010000000", "60: 1 2", {}},
      {"the partner deleted", {2}, "000000000", "", {ratio_2, sum_2}},
      {"the tied shell deleted", {3}, "000000000", "",
       {"Shell 3 deleted: the ratio of R, shell 3 on shell 2, has been removed.",
        "Shell 3 deleted: the sum of N over shells 2 and 3 has been removed."}},
      {"the renumbered partner deleted", {1, 1}, "000000000", "",
       {"Shell 1 deleted: the ratio of R, shell 2 on shell 1, has been removed.",
        "Shell 1 deleted: the sum of N over shells 1 and 2 has been removed."}},
      {"a shell added back carries no tie", {1, 0}, "010000000", "60: 1 2", {}},
      {"deleted at the end and added back", {3, 0}, "000000000", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fit::Fitmod model = tied_rows();
    fit::Fitfmt stacks;
    std::vector<std::string> lines;
    for (const int row : c.steps) {
      if (row == 0) {
        ASSERT_TRUE(fit::ADDSHL(model, stacks));
        // ADDSHL returns only a flag, so the lines of an earlier delete do not belong to the last
        // step.
        lines.clear();
      } else {
        lines = fit::DELSHL(model, stacks, row);
      }
    }
    EXPECT_EQ(r_partners(model), c.partners);
    EXPECT_EQ(n_sum(model), c.sum);
    EXPECT_EQ(lines, c.lines);
  }
  // The ratio moves with its shell, and a sum of total 0 ties nothing:
  // its list goes without a word.
  fit::Fitmod model = tied_rows();
  model.sumval(fit::par::kN) = 0;
  fit::Fitfmt stacks;
  EXPECT_EQ(fit::DELSHL(model, stacks, 1), std::vector<std::string>{});
  EXPECT_EQ(model.ratio(fit::par::kR, 2), 1.4);
  // Shell 1 is now the partner of the moved ratio, so this delete removes the ratio with a line.
  EXPECT_EQ(fit::DELSHL(model, stacks, 1), std::vector<std::string>{
                                                  "Shell 1 deleted: the ratio of R, shell 2 on shell 1, has been removed."});
  EXPECT_EQ(model.sumlst(fit::par::kN, 0), 0);
}

// With all eight plots no row is added, and a deleted one is dropped while PLTBUF stays 9. The
// next delete pushes plot 1 with its reference and curve to slot 8. The add after it raises NPLOT
// from 6 to 7 without touching any slot.
TEST(RowEditing, PlotsUseEightSlots) {
  fit::Fitmod model = numbered_rows(0, 8);
  fit::Fitfmt stacks;
  EXPECT_FALSE(fit::ADDPLT(model, stacks));
  fit::DELPLT(model, stacks, 3);  // eight plots: the row is dropped
  EXPECT_EQ(plot_slots(model), "12456788");
  EXPECT_EQ(stacks.PLTBUF, 9);
  fit::DELPLT(model, stacks, 1);  // the stack starts in slot 8
  EXPECT_EQ(plot_slots(model), "24567881");
  EXPECT_EQ(stacks.PLTBUF, 8);
  EXPECT_EQ(model.plref(8).trimmed(), "P1");
  EXPECT_EQ(model.curves(-1, 8), 1);
  EXPECT_TRUE(fit::ADDPLT(model, stacks));
  EXPECT_EQ(model.NPLOT, 7);
  EXPECT_EQ(plot_slots(model), "24567881");
}

// Slot 1, never written, gets kind C and option 1; slot 2, set to F and 3 beforehand, keeps them.
TEST(RowEditing, APlotAddedToANeverUsedSlotIsAChiPlot) {
  fit::Fitmod model;
  fit::Fitfmt stacks;
  EXPECT_TRUE(fit::ADDPLT(model, stacks));
  EXPECT_EQ(model.plkind(1).view(), "C");
  EXPECT_EQ(model.plopt(1), 1);
  model.plkind(2) = "F";
  model.plopt(2) = 3;
  EXPECT_TRUE(fit::ADDPLT(model, stacks));
  EXPECT_EQ(model.plkind(2).view(), "F");
  EXPECT_EQ(model.plopt(2), 3);
}

// Seed 2323 makes the 20000 steps repeat exactly. Of eleven choices, four add, five delete a row
// (out-of-range ones included) and two load counts. After every step the counts and stack tops
// must stay within their slots.
TEST(RowEditing, ARandomSequenceStaysInsideTheSlots) {
  // Loaded models (NSHELL set from outside) are mixed in, as when a model
  // file is opened while deleted rows lie on the stack.
  std::mt19937 random(2323);
  fit::Fitmod model;
  fit::Fitfmt stacks;
  for (int step = 0; step < 20000; ++step) {
    const unsigned choice = random() % 11;
    if (choice < 4) {
      fit::ADDSHL(model, stacks);
      fit::ADDPLT(model, stacks);
    } else if (choice < 9) {
      fit::DELSHL(model, stacks, static_cast<int>(random() % 11));
      fit::DELPLT(model, stacks, static_cast<int>(random() % 10));
    } else {
      model.NSHELL = static_cast<int>(random() % 10);
      model.NPLOT = static_cast<int>(random() % 9);
    }
    ASSERT_GE(model.NSHELL, 0);
    ASSERT_LE(model.NSHELL, 9);
    ASSERT_GE(model.NPLOT, 0);
    ASSERT_LE(model.NPLOT, 8);
    ASSERT_GE(stacks.SHLBUF, 1);
    ASSERT_LE(stacks.SHLBUF, 10);
    ASSERT_GE(stacks.PLTBUF, 1);
    ASSERT_LE(stacks.PLTBUF, 9);
  }
}

}  // namespace
