// Numbered option menu in the console.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace core {

// Shows options `ilo`..`ihi` (`options[0]` belongs to `ilo`) and asks for a
// number until one is accepted (`status` 0, `choice` set) or the user
// answers "\ESCAPE" (`status` 1, `choice` unchanged). `idef` >= 0 is offered
// as default; with `idef` < 0 there is none, except 0 when `ilo` is 0.
// "\HELP" tells that no help exists ("None" as `help_key`) or is not written
// yet, and shows the menu again.
void OPTMNU(std::int32_t ihi, std::span<const std::string> options, std::int32_t ilo, std::int32_t idef,
            const std::string& help_key, int& status, std::int32_t& choice);

}  // namespace core
