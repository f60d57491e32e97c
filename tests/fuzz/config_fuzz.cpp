// The configuration file VORN.CFG (the reading of RDCFG). Input: the file.
#include "core/blocks/comdir.h"
#include "core/startup/rdcfg.h"
#include "harness.h"

namespace {

// An absent value reads as empty. find_last_not_of gives npos for an all-blank text and npos + 1
// wraps to 0, so "   " becomes "" while "DATA  " becomes "DATA".
std::string without_trailing_blanks(const std::optional<std::string>& text) {
  if (!text) return "";
  return text->substr(0, text->find_last_not_of(' ') + 1);
}

}  // namespace

VORN_FUZZ_ENTRY(config) {
  const std::string content(input.begin(), input.end());
  const std::optional<core::DirectoryEntries> entries = core::parse_directories_group(content);
  if (entries) {
    // What the writer makes of the entries reads back the same.
    const std::optional<core::DirectoryEntries> again =
        core::parse_directories_group(core::format_directories_group(*entries));
    fuzz::expect(again.has_value(), "the written configuration does not read back");
    // Trailing blanks are left out of the comparison, so only a change in a directory's text fails
    // the round trip.
    fuzz::expect(without_trailing_blanks(again->DATDIR) == without_trailing_blanks(entries->DATDIR) &&
                     without_trailing_blanks(again->REFDIR) == without_trailing_blanks(entries->REFDIR) &&
                     without_trailing_blanks(again->WRKDIR) == without_trailing_blanks(entries->WRKDIR),
                 "a directory changes when written and read back");
  }
  // COMDIR is global; it is saved here and put back at the end so one input's directories do not
  // carry into the next.
  const core::Comdir saved = core::COMDIR;
  fuzz::write_file(fuzz::work_file("VORN.CFG"), input);
  fuzz::run_reader([&] { core::read_configuration(fuzz::work_file("VORN.CFG")); });
  // The lengths are checked whether or not the reader refused the file.
  for (const std::int32_t length : {core::COMDIR.LENDAT, core::COMDIR.LENREF, core::COMDIR.LENWRK})
    fuzz::expect(length >= 0 && length <= 255, "a directory longer than its 255 characters");
  core::COMDIR = saved;
}
