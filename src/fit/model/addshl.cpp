// Adding and deleting shell rows and plot rows.
#include "fit/model/addshl.h"

#include <algorithm>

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
    m.haslow(j, to) = m.haslow(j, from);
    m.hasupp(j, to) = m.hasupp(j, from);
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
  return add_row(model, {model.NSHELL, stacks.SHLBUF, kShells, copy_shell});
}

void DELSHL(Fitmod& model, Fitfmt& stacks, int row) {
  delete_row(model, {model.NSHELL, stacks.SHLBUF, kShells, copy_shell}, row);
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
