// Choosing which of several files to plot, in the console.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace core {

// Offers "Ready with <subject> plotting", "Plot all files" and "Select a
// number of files" and asks until a choice 0..2 is accepted ("\ESCAPE"
// counts as 0). Choice 1 ticks every flag; choice 2 lets the user tick the
// `names` in the list dialog (a cancelled dialog leaves `flags` as they
// were); choice 0 changes nothing. `flags` has one entry per name.
void PLTSEL(std::span<const std::string> names, std::span<std::int32_t> flags, std::string_view subject,
            std::int32_t& choice);

}  // namespace core
