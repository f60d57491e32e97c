// Adding and deleting shell rows and plot rows.
#include "fit/model/addshl.h"

#include <algorithm>

#include "core/console/fmtint.h"

namespace fit {
namespace {

void copy_shell(Fitmod& m, int from, int to) {
  m.backsc(to) = m.backsc(from);
  m.reffil(to) = m.reffil(from);
  for (int j = 1; j <= kParams; ++j) {
    m.param(j, to) = m.param(j, from);
    m.free_flag(j, to) = m.free_flag(j, from);
    m.lower(j, to) = m.lower(j, from);
    m.upper(j, to) = m.upper(j, from);
    m.ratref(j, to) = m.ratref(j, from);
    m.ratio(j, to) = m.ratio(j, from);
    m.haslow(j, to) = m.haslow(j, from);
    m.hasupp(j, to) = m.hasupp(j, from);
  }
}

// Names of the tied parameters N, delta-sigma², R and E0 in the lines
// about removed ties, as the Parameters page heads their columns.
const char* tied_name(int j) {
  static constexpr const char* kNames[] = {"N", "DW", "R", "E0"};
  return kNames[j - par::kN];
}

std::string shell_number(int w) { return core::FMTINT(w); }

// The shells of sum j: "1, 2 and 3".
std::string shell_list(const Fitmod& m, int j) {
  const int count = std::clamp(m.sumlst(j, 0), 0, kShells);
  std::string text;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) text += i == count ? " and " : ", ";
    text += shell_number(m.sumlst(j, i));
  }
  return text;
}

void clear_ratio(Fitmod& m, int j, int w) {
  m.ratref(j, w) = 0;
  m.ratio(j, w) = 0;
}

// Removes the ties that name shell `row` before it is deleted: its own
// ratios, the ratios of other shells to it and the sums that list it.
// One line for each tie in force, in the shell numbers the user set it
// with; a sum whose total is 0 ties nothing and goes without a word.
std::vector<std::string> remove_ties_naming(Fitmod& m, int row) {
  std::vector<std::string> lines;
  const std::string deleted = "Shell " + shell_number(row) + " deleted: ";
  for (int j = par::kN; j <= par::kE0; ++j)
    for (int w = 1; w <= m.NSHELL; ++w) {
      const int partner = m.ratref(j, w);
      if (partner == 0 || (w != row && partner != row)) continue;
      lines.push_back(deleted + "the ratio of " + tied_name(j) + ", shell " + shell_number(w) + " on shell " +
                      shell_number(partner) + ", has been removed.");
      clear_ratio(m, j, w);
    }
  for (int j = par::kN; j <= par::kE0; ++j) {
    const int count = std::clamp(m.sumlst(j, 0), 0, kShells);
    bool listed = false;
    for (int i = 1; i <= count; ++i) listed = listed || m.sumlst(j, i) == row;
    if (!listed) continue;
    if (m.sumval(j) != 0)
      lines.push_back(deleted + "the sum of " + tied_name(j) + " over shells " + shell_list(m, j) +
                      " has been removed.");
    m.sumval(j) = 0;
    for (int i = 0; i <= kShells; ++i) m.sumlst(j, i) = 0;
  }
  return lines;
}

// After shell `row` is gone the shells above it are one lower: the ties
// that name them follow. Slots above the model (the stack of deleted
// rows and the slot left behind) keep no ratio, so a row that Add brings
// back is tied to nothing.
void renumber_ties_after(Fitmod& m, int row) {
  for (int j = 1; j <= kParams; ++j) {
    for (int w = 1; w <= kShells; ++w) {
      if (w > m.NSHELL) clear_ratio(m, j, w);
      else if (m.ratref(j, w) > row) --m.ratref(j, w);
    }
    for (int i = 1; i <= kShells; ++i)
      if (m.sumlst(j, i) > row) --m.sumlst(j, i);
  }
}

void copy_plot(Fitmod& m, int from, int to) {
  m.plkind(to) = m.plkind(from);
  for (int i = -kShells; i <= kShells; ++i) m.curves(i, to) = m.curves(i, from);
  m.plkmin(to) = m.plkmin(from);
  m.plkmax(to) = m.plkmax(from);
  m.plkw(to) = m.plkw(from);
  m.plopt(to) = m.plopt(from);
  m.plrmin(to) = m.plrmin(from);
  m.plrmax(to) = m.plrmax(from);
  m.plcorr(to) = m.plcorr(from);
  m.plref(to) = m.plref(from);
}

// The rows of one kind: their count, the stack top, the slots they have
// and how a row is copied.
struct Rows {
  std::int32_t& count;
  std::int32_t& stack;
  int slots;
  void (*copy)(Fitmod&, int, int);
};

// A model read from a file (or loaded by Compare Models) may have more rows
// than the stack left free: those slots hold rows of the model now, so the
// stack starts after them. Without this a Delete would overwrite a row.
void keep_stack_above_rows(Rows rows) {
  rows.stack = std::clamp(rows.stack, rows.count + 1, rows.slots + 1);
}

bool add_row(Fitmod& m, Rows rows) {
  keep_stack_above_rows(rows);
  if (rows.count >= rows.slots) return false;
  if (rows.stack == rows.count + 1) {
    for (int slot = rows.slots - 1; slot >= rows.stack; --slot) rows.copy(m, slot, slot + 1);
    ++rows.stack;
  }
  ++rows.count;
  return true;
}

void delete_row(Fitmod& m, Rows rows, int row) {
  if (row < 1 || row > rows.count) return;
  keep_stack_above_rows(rows);
  int top = rows.stack;
  if (top == rows.count + 1) {
    for (int slot = rows.slots - 1; slot >= top; --slot) rows.copy(m, slot, slot + 1);
  } else {
    --top;
  }
  if (top <= rows.slots) rows.copy(m, row, top);
  for (int slot = row + 1; slot <= rows.count; ++slot) rows.copy(m, slot, slot - 1);
  --rows.count;
  rows.stack = top;
}

}  // namespace

bool ADDSHL(Fitmod& model, Fitfmt& stacks) {
  if (!add_row(model, {model.NSHELL, stacks.SHLBUF, kShells, copy_shell})) return false;
  // A slot may still hold the ratios of an earlier model read into it.
  for (int j = 1; j <= kParams; ++j) clear_ratio(model, j, model.NSHELL);
  return true;
}

std::vector<std::string> DELSHL(Fitmod& model, Fitfmt& stacks, int row) {
  if (row < 1 || row > model.NSHELL) return {};
  std::vector<std::string> lines = remove_ties_naming(model, row);
  delete_row(model, {model.NSHELL, stacks.SHLBUF, kShells, copy_shell}, row);
  renumber_ties_after(model, row);
  return lines;
}

bool ADDPLT(Fitmod& model, Fitfmt& stacks) {
  if (!add_row(model, {model.NPLOT, stacks.PLTBUF, kPlots, copy_plot})) return false;
  if (model.plkind(model.NPLOT).used_length() == 0) {
    model.plkind(model.NPLOT) = "C";
    model.plopt(model.NPLOT) = 1;
  }
  return true;
}

void DELPLT(Fitmod& model, Fitfmt& stacks, int row) {
  delete_row(model, {model.NPLOT, stacks.PLTBUF, kPlots, copy_plot}, row);
}

}  // namespace fit
