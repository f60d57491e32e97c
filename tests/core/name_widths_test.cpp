// Every kind of file the program writes, under the longest name its
// writers' chooser takes, is taken by the chooser of every command that
// reads that kind; one character more is refused at the writer, naming
// the limit.
#include <gtest/gtest.h>

#include <array>

#include "chooser_session.h"
#include "core/blocks/capacity.h"
#include "core/blocks/ininam.h"
#include "core/choosers/ftypes.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "fit/model/fitmod.h"
#include "support/fake_console.h"
#include "support/work_dir.h"

namespace {

using Names = std::vector<std::string>;

// A command that reads the kind: the extensions its chooser allows and
// the name field it holds the name in; `several`: the several-file
// chooser.
struct Reader {
  const char* command;
  Names extensions;
  std::size_t field;
  bool several = false;
};

struct Kind {
  const char* extension;
  std::size_t writer_field;  // the widest field among its writers
  bool existing_output;      // written through GTOUTF, else GTFTYP
  std::vector<Reader> readers;
};

constexpr std::size_t k13 = fit::kNameLength, k14 = core::kFileNameLength;  // the fields of model and choosers

const Kind kKinds[] = {
    {".INI", k14, false,
     {{"Reduction", {".INI"}, k14},
      {"PCA", {".INI", ".CHI", ".FT"}, k14},
      {"Plot MuX, Average", {".INI"}, k14, true}}},
    {".CHI", k14, false,
     {{"Multiple Shells data", {".CHI", ".INF", ".CAL", ".REF"}, k13},
      {"Fourier Transform", {".CHI", ".CAL", ".INF"}, k13},
      {"PCA", {".INI", ".CHI", ".FT"}, k14},
      {"Plot EXAFS, Average", {".CHI", ".CAL", ".INF"}, k14, true}}},
    {".CAL", 80, true,
     {{"Multiple Shells data", {".CHI", ".INF", ".CAL", ".REF"}, k13},
      {"Fourier Transform", {".CHI", ".CAL", ".INF"}, k13},
      {"Plot EXAFS, Average", {".CHI", ".CAL", ".INF"}, k14, true}}},
    {".INF", k14, false,
     {{"Multiple Shells data", {".CHI", ".INF", ".CAL", ".REF"}, k13},
      {"Single Shell", {".INF", ".REF"}, k14},
      {"Plot EXAFS, Average", {".CHI", ".CAL", ".INF"}, k14, true}}},
    {".REF", k14, false,
     {{"Multiple Shells references", {".REF"}, k13},
      {"Fourier Transform correction", {".REF"}, k14},
      {"Single Shell reference", {".REF"}, k14},
      {"Plot Fourier Transform reference", {".REF"}, k14}}},
    {".FIN", 20, false, {{"Open Model", {".FIN", ".*"}, 20}, {"Compare Models", {".FIN"}, k13}}},
    {".FT", 15, false, {{"PCA", {".INI", ".CHI", ".FT"}, k14}, {"Average transforms", {".FT"}, k14, true}}},
    {".LOG", 20, true, {{"Compare Models log", {".LOG"}, k14}}},
};

// The writer's chooser on `typed`, then a cancel when `refused`: the name
// taken, "" when refused.
std::string written_name(const Kind& kind, const std::string& typed, bool refused, std::vector<std::string>& boxes) {
  FakeConsole console;
  ChooserSession session("file " + typed + (refused ? "\nbox ok\nfile cancel\n" : "\n"));
  std::string name = kind.existing_output ? std::string("*") + kind.extension : std::string();
  name.resize(kind.writer_field, ' ');
  int status = -1;
  if (kind.existing_output) {
    core::GTOUTF("Write", name, status);
  } else {
    core::GTFTYP("Write", kind.extension, name, status);
  }
  boxes = session.boxes();
  return status == core::kChosen ? name.substr(0, name.find_last_not_of(' ') + 1) : "";
}

// The reader's chooser on `typed`: the name it holds, "" when refused.
std::string read_name(const Reader& reader, const std::string& typed) {
  FakeConsole console;
  ChooserSession session("file " + typed + "\n");
  int status = -1;
  if (reader.several) {
    std::array<core::FileName, core::kMaxCurves> names;
    int count = 0;
    core::GTFNMS("Read", reader.extensions, static_cast<int>(core::kMaxCurves), count, names, status);
    return status == core::kChosen && count == 1 ? names[0].trimmed() : "";
  }
  std::string name(reader.field, ' ');
  core::GTFNAM("Read", reader.extensions, name, status);
  return status == core::kChosen ? name.substr(0, name.find_last_not_of(' ') + 1) : "";
}

TEST(NameWidths, TheLongestNameAWriterTakesEveryReaderOfItsKindTakes) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.extension);
    const std::size_t width = core::name_width(kind.extension);
    ASSERT_GT(width, 0u);
    const std::string extension = kind.extension;
    const std::string longest = std::string(width - extension.size(), 'A') + extension;
    const std::string past = "B" + longest;
    TemporaryWorkDir dirs;

    std::vector<std::string> boxes;
    EXPECT_EQ(written_name(kind, past, true, boxes), "");
    EXPECT_EQ(boxes, std::vector<std::string>{error_box_line("The file name " + past +
                                                              " is too long: names can not exceed " +
                                                              std::to_string(width) + " characters.")});
    ASSERT_EQ(written_name(kind, longest, false, boxes), longest);
    EXPECT_EQ(boxes, std::vector<std::string>{});

    TemporaryWorkDir::write(extension == ".REF" ? dirs.ref(longest) : dirs.work(longest), "x");
    for (const Reader& reader : kind.readers) {
      SCOPED_TRACE(reader.command);
      EXPECT_EQ(read_name(reader, longest), longest);
    }
  }
}

}  // namespace
