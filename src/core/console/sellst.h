// Choosing items of a list by ticking them in a dialog.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/blocks/fixtext.h"

namespace core {

// List selection status.
inline constexpr int kSelectionConfirmed = 0;
inline constexpr int kSelectionCancelled = 1;

// Shows the first `n` names with their ticks (1 ticked, 0 not) in the
// dialog "Select Items" (grid 1162, as many rows as names). "OK" returns
// the ticks as the user left them and kSelectionConfirmed; "Cancel" or a
// closed dialog leaves `ticks` unchanged and gives kSelectionCancelled.
// `caption` is not shown (the dialog has its own).
void SELLST(int n, std::span<const std::string> names, std::string_view caption, std::span<int> ticks,
            int& status);

// The same for names kept as fixed texts.
template <std::size_t N>
void SELLST(int n, std::span<const FixedText<N>> names, std::string_view caption, std::span<int> ticks,
            int& status) {
  std::vector<std::string> texts;
  for (const FixedText<N>& name : names) texts.push_back(name.str());
  SELLST(n, std::span<const std::string>(texts), caption, ticks, status);
}

}  // namespace core
