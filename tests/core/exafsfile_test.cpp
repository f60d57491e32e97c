// What every EXAFS, reference and transform reader does with files from
// Windows (CR LF line ends) and with empty files.
#include "core/files/exafsfile.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <vector>

#include "core/files/drdchi.h"
#include "core/files/drdinf.h"
#include "core/files/dwrinf.h"
#include "core/files/dwrref.h"
#include "core/files/rdftfl.h"
#include "core/files/rdref.h"
#include "core/files/wrchi.h"
#include "core/files/wrftfl.h"
#include "file_helpers.h"

namespace {

// The k values and the one column reused for every column of each written file; each reader's
// first output array must come back holding kK, since a[2] is later compared with 3.1.
const std::vector<double> kK = {3.0, 3.05, 3.1}, kValues = {0.5, -0.25, 0.125};

// Puts a CR in front of every LF whatever precedes it, so "1\n2\n" becomes "1\r\n2\r\n"; each file
// is converted only once for that reason.
std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Writes one file of each of four kinds with the library's own writers. For each file it then
// converts the text to CR LF and reads it back, and finally empties the file and reads it again.
TEST(Exafsfile, ReadersTakeCrLfFilesAndNameAnEmptyOne) {
  TemporaryWorkDir dirs;
  const core::FilterRanges ranges{3, 12, 2, 13, 2, 1, 1, 3};
  const std::vector<std::string> sources = {"A.CHI"};
  const std::vector<double> limits = {3.0};
  const std::vector<std::complex<double>> transform(3, {1.0, 2.0});
  // ASSERT stops the test when a writer fails, since every later read depends on these four files.
  ASSERT_TRUE(core::write_chi_file(dirs.work("A.CHI"), "A.CHI", kK, kValues, kValues, {}).ok);
  ASSERT_TRUE(core::write_inf_file(dirs.work("A.INF"), "A.CHI", "A.REF", ranges,
                                   {kK, kValues, kValues, kValues, {}, {}, {}}, 0, 3).ok);
  ASSERT_TRUE(core::write_ref_file(dirs.work("A.REF"), "A.INF", "A.REF", ranges,
                                   {6, 2.5, 0, kK, kValues, kValues, kValues}, {}).ok);
  core::TransformFile ft;
  ft.sources = sources;
  // The lower and upper k limits share one list, with one value per source.
  ft.k_lower = ft.k_upper = limits;
  ft.r = kK;
  ft.transform = transform;
  ASSERT_TRUE(core::write_text_file(dirs.work("A.FT"), core::ft_file_lines(ft)).ok);

  // Each buffer holds 8 entries, room for the 3 points written. The lambdas below capture them by
  // reference, so all four readers fill the same buffers and the same n.
  std::vector<double> a(8), b(8), c(8), d(8), e(8), f(8), g(8);
  std::vector<std::complex<double>> z1(8), z2(8);
  int n = 0;
  core::FilterRanges read_ranges;
  core::ReferenceHeader header;
  core::TransformHeader ft_header;
  // Pairs a file name with a call of its reader, so one loop drives the same checks for all four
  // kinds.
  struct Reader { const char* file; std::function<core::FileStatus(const std::string&)> read; };
  const Reader readers[] = {
      {"A.CHI", [&](const std::string& p) { return core::read_chi_file(p, a, b, c, n); }},
      {"A.INF", [&](const std::string& p) { return core::read_inf_file(p, {a, b, c, d, e, f, g}, n, read_ranges); }},
      {"A.REF", [&](const std::string& p) { return core::read_ref_file(p, header, core::ReferenceArrays<double>{a, b, c, d}, n); }},
      {"A.FT", [&](const std::string& p) { return core::read_ft_file(p, ft_header, a, z1, z2, n, 20, 20); }},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.file);
    const std::string path = dirs.work(reader.file);
    // Reading and then writing the same path replaces the LF text with its CR LF form in place.
    TemporaryWorkDir::write(path, with_crlf(TemporaryWorkDir::read(path)));
    // Reset so that a reader which leaves n alone cannot pass on the count set by the reader
    // before it.
    n = 0;
    const core::FileStatus crlf = reader.read(path);
    EXPECT_TRUE(crlf.ok) << crlf.message;
    EXPECT_EQ(n, 3);
    // The third abscissa value must come back as exactly 3.1, so the CR left at each line end must
    // not spoil a parsed number.
    EXPECT_EQ(a[2], 3.1);

    // An empty file must fail with a message starting with "Error reading" and the full path, the
    // same form the error boxes of the failure tests show.
    TemporaryWorkDir::write(path, "");
    const core::FileStatus empty = reader.read(path);
    EXPECT_FALSE(empty.ok);
    EXPECT_TRUE(empty.message.starts_with("Error reading " + path)) << empty.message;
  }
}

}  // namespace
