// No file holds a number that is not finite: every writer of numbers
// refuses a file holding Infinity or NaN in any of its columns or header
// values, writes nothing (an old file stays whole) and says which number.
#include "core/files/finite.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "core/files/dwrinf.h"
#include "core/files/dwrref.h"
#include "core/files/inilayout.h"
#include "core/files/wnwini.h"
#include "core/files/wrasci.h"
#include "core/files/wrchi.h"
#include "core/files/wrftfl.h"
#include "ini_pattern.h"
#include "support/captured_console.h"
#include "support/fake_console.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char *kOld = "the old file\n";
// Every refusal ends with this sentence, after the part that names the number.
constexpr const char *kEnd = ". A file holds only finite numbers.";

// not_finite_refusal returns "" when every number is finite and otherwise a message for the first
// number that is not finite. The cases show that points are scanned in order, each point through
// its columns in turn: a NaN in a at point 3 loses to an Infinity in b at point 2.
TEST(NotFiniteRefusal, NamesTheFirstNumberThatIsNotFiniteAndWhere) {
  const std::vector<double> k = {3.0, 3.5, 4.0};
  // The largest finite double and its negation must pass, because only infinities and NaN are
  // refused.
  const double largest = std::numeric_limits<double>::max();
  struct Case {
    const char *what;
    double r;                // a header value
    std::array<double, 3> x; // the abscissa
    std::array<double, 3> a; // a column
    std::array<double, 3> b; // a later column
    std::string refusal;
  };
  const Case cases[] = {
      {"finite, the largest too",
       2.5,
       {3.0, 3.5, 4.0},
       {largest, -largest, 0.0},
       {1, 2, 3},
       ""},
      {"a header value",
       kInf,
       {3.0, 3.5, 4.0},
       {1, 2, 3},
       {1, 2, 3},
       "F.CHI not written: the distance R is Infinity"},
      {"the last column, not only the first",
       2.5,
       {3.0, 3.5, 4.0},
       {1, 2, 3},
       {1, kNaN, 3},
       "F.CHI not written: b is NaN at k = 3.5000000 (point 2 of 3)"},
      {"the last point",
       2.5,
       {3.0, 3.5, 4.0},
       {1, 2, -kInf},
       {1, 2, 3},
       "F.CHI not written: a is -Infinity at k = 4.0000000 (point 3 of 3)"},
      {"the earlier point of a later column first",
       2.5,
       {3.0, 3.5, 4.0},
       {1, 2, kNaN},
       {1, kInf, 3},
       "F.CHI not written: b is Infinity at k = 3.5000000 (point 2 of 3)"},
      {"the abscissa itself",
       2.5,
       {3.0, kNaN, 4.0},
       {1, 2, 3},
       {1, 2, 3},
       "F.CHI not written: k is NaN (point 2 of 3)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Header values are named one-element spans, and columns are named spans. The first column is
    // the abscissa, whose value is cited as "at k = ..." for the other columns and left out when
    // the abscissa itself is bad.
    const core::WrittenNumbers numbers{{{"the distance R", std::span(&c.r, 1)}},
                                       {{"k", c.x}, {"a", c.a}, {"b", c.b}}};
    EXPECT_EQ(core::not_finite_refusal("F.CHI", numbers),
              c.refusal.empty() ? "" : c.refusal + kEnd);
  }
}

// What a writer did: its status message (or the message that ended the
// command) and the bytes of its file afterwards.
struct Written {
  std::string message;
  std::string file;
};

// Runs `write` over an old file at `path`.
Written run_writer(const std::string &path,
                   const std::function<core::FileStatus()> &write) {
  // The old file is written first, so that a refused write (the bytes are still kOld) can be told
  // from one that went through.
  TemporaryWorkDir::write(path, kOld);
  Written result;
  CapturedConsole console;
  // A writer reports a refusal either as a status that is not ok or by ending the command with
  // FatalExit; both end up in message.
  try {
    const core::FileStatus status = write();
    if (!status.ok)
      result.message = status.message;
  } catch (const FatalExit &end) {
    result.message = end.message;
  }
  // The file is read back however the write ended.
  result.file = TemporaryWorkDir::read(path);
  return result;
}

// A writer and the columns (by the names its refusal gives them) whose
// values a case spoils at their second point; `write` writes the
// columns as given, after one of them was spoiled.
struct WriterCase {
  const char *file;
  // The names the refusal gives the columns, in order, with the abscissa first.
  std::vector<std::string> columns;
  std::function<core::FileStatus(const std::string &path,
                                 std::vector<std::vector<double>> &columns)>
      write;
};

// Four points, so the spoiled second point lies at 3.5, which the expected text gives as
// "3.5000000".
const std::vector<double> kK = {3.0, 3.5, 4.0, 4.5};

std::vector<WriterCase> writers() {
  // Static so that the writers' spans refer to a vector that outlives each call.
  static const std::vector<std::string> no_comments;
  return {
      {"A.CHI",
       {"k", "chi", "the standard deviation of chi"},
       [](const std::string &path, std::vector<std::vector<double>> &c) {
         return core::write_chi_file(path, "A.CHI",
                                     std::span<const double>(c[0]), c[1], c[2],
                                     no_comments);
       }},
      {"S.CHI",
       {"k", "chi", "the standard deviation of chi"},
       [](const std::string &path, std::vector<std::vector<double>> &c) {
         // Float copies, so the float form of write_chi_file is checked too; every test value
         // converts to float exactly, so 3.5 is still cited as 3.5000000.
         std::vector<float> k(c[0].begin(), c[0].end()),
             chi(c[1].begin(), c[1].end()), sd(c[2].begin(), c[2].end());
         return core::write_chi_file(path, "S.CHI", std::span<const float>(k),
                                     chi, sd, no_comments);
       }},
      {"A.INF",
       {"k", "chi", "the amplitude", "the phase",
        "the standard deviation of chi",
        "the standard deviation of the amplitude",
        "the standard deviation of the phase"},
       [](const std::string &path, std::vector<std::vector<double>> &c) {
         const core::FilteredColumns columns{c[0], c[1], c[2], c[3],
                                             c[4], c[5], c[6]};
         // The last argument passes the point count, 4 here.
         return core::write_inf_file(
             path, "A.CHI", "", core::FilterRanges{3, 4.5, 3, 4.5, 2, 0, 1, 3},
             columns, 0, c[0].size());
       }},
      {"A.REF",
       {"k", "chi", "the amplitude", "the phase"},
       [](const std::string &path, std::vector<std::vector<double>> &c) {
         const core::ReferenceData data{12, 2.55, 0, c[0], c[1], c[2], c[3]};
         return core::write_ref_file(
             path, "A.CHI", "A.REF",
             core::FilterRanges{3, 4.5, 3, 4.5, 2, 0, 1, 3}, data, no_comments);
       }},
      {"M.REF",
       {"k", "chi", "the amplitude", "the phase"},
       [](const std::string &path, std::vector<std::vector<double>> &c) {
         std::vector<float> k(c[0].begin(), c[0].end()),
             chi(c[1].begin(), c[1].end()), amplitude(c[2].begin(), c[2].end()),
             phase(c[3].begin(), c[3].end());
         // A written file is reported on channel 2, kept beside the work
         // folder, and waits for RETURN; a refused one asks nothing.
         const std::filesystem::path previous = std::filesystem::current_path();
         // SWRREF runs from the folder above the work folder. The queued RETURN answers the wait
         // that comes after a successful write.
         std::filesystem::current_path(
             std::filesystem::path(path).parent_path().parent_path());
         FakeConsole console;
         console.press_return();
         const core::FileStatus status =
             core::SWRREF(k, chi, amplitude, phase, "M.CHI",
                          core::FilterRanges{3, 4.5, 3, 4.5, 2, 0, 1, 3}, 2.55f,
                          12.0f, 0.0f, no_comments, 60);
         std::filesystem::current_path(previous);
         return status;
       }},
      {"P.ASC",
       {"x", "column 2 of CU.CHI", "column 3 of CU.CHI"},
       [](const std::string &path, std::vector<std::vector<double>> &c) {
         // One curve of two parts, stored as the plots store them.
         const int n = static_cast<int>(c[0].size());
         // y holds column 2's values followed by column 3's, n of each, one part per column.
         std::vector<float> x(c[0].begin(), c[0].end()),
             y(c[1].begin(), c[1].end());
         y.insert(y.end(), c[2].begin(), c[2].end());
         const int n_points[] = {n};
         const std::string names[] = {"CU.CHI"};
         core::PlottedCurves curves{n, 2, n_points, x, y, names, 14};
         const int parts[] = {1, 1}, flags[] = {1};
         return core::write_ascii_columns(path, curves, -1e30f, 1e30f, parts,
                                          flags);
       }},
      {"T.FT",
       {"R", "the real part", "the imaginary part",
        "the spread of the real part", "the spread of the imaginary part"},
       [](const std::string &, std::vector<std::vector<double>> &c) {
         // A refusal from WRFTFL can only come as a FatalExit, because the returned FileStatus{}
         // carries no message; it writes by name and ignores path.
         static const std::vector<std::string> sources = {"A.CHI", "B.CHI"};
         static const std::vector<double> lower = {3, 3}, upper = {12, 12};
         std::vector<std::complex<double>> transform, spread;
         // Columns 1 and 2 become the real and imaginary parts of the transform, and columns 3 and
         // 4 those of the spread.
         for (std::size_t i = 0; i < c[0].size(); ++i) {
           transform.emplace_back(c[1][i], c[2][i]);
           spread.emplace_back(c[3][i], c[4][i]);
         }
         core::TransformFile file;
         file.sources = sources;
         file.k_lower = lower;
         file.k_upper = upper;
         file.r = c[0];
         file.transform = transform;
         file.spread = spread;
         core::WRFTFL("T.FT", file);
         return core::FileStatus{};
       }},
      {"N.INI",
       {"E", "signal 1", "signal 2", "signal 3"},
       [](const std::string &, std::vector<std::vector<double>> &c) {
         // m is sized to the 4 points, and its four float columns are replaced by the test
         // columns, while ipar and rpar stay as PatternIni set them.
         PatternIni m(static_cast<int>(c[0].size()));
         std::vector<float> *columns[] = {&m.energy, &m.signal1, &m.signal2,
                                          &m.signal3};
         for (std::size_t j = 0; j < 4; ++j)
           columns[j]->assign(c[j].begin(), c[j].end());
         core::WNWINI("N.INI", "N.DAT", m.energy, m.signal1, m.signal2,
                      m.signal3, m.ipar, m.rpar, core::FixedText<4>("Si"));
         return core::FileStatus{};
       }},
  };
}

// Each column of each writer in turn holds Infinity or NaN at its
// second point: nothing is written and the refusal names that column.
TEST(FiniteWriters,
     ANumberThatIsNotFiniteInAnyColumnWritesNothingAndSaysWhich) {
  for (const WriterCase &w : writers()) {
    // spoiled runs one past the last column; that last pass spoils nothing and checks that the
    // file is written.
    for (std::size_t spoiled = 0; spoiled <= w.columns.size(); ++spoiled) {
      const bool whole = spoiled == w.columns.size();
      SCOPED_TRACE(std::string(w.file) +
                   (whole ? ", all finite" : ", " + w.columns[spoiled]));
      TemporaryWorkDir dirs;
      // Every column starts with the same four finite values, and column 0 is then set to the
      // abscissa kK.
      std::vector<std::vector<double>> columns(
          w.columns.size(), std::vector<double>{0.5, 0.25, -0.5, 1.0});
      columns[0] = kK;
      // Even columns get NaN and odd ones -Infinity; column 1, for example, gets -Infinity at its
      // second point.
      if (!whole)
        columns[spoiled][1] = spoiled % 2 == 0 ? kNaN : -kInf;
      const Written written = run_writer(dirs.work(w.file), [&] {
        return w.write(dirs.work(w.file), columns);
      });
      if (whole) {
        EXPECT_EQ(written.message, "");
        // On success the old bytes must be gone.
        EXPECT_NE(written.file, kOld);
        continue;
      }
      const std::string value = spoiled % 2 == 0 ? "NaN" : "-Infinity";
      // A bad abscissa has no "at" part, as in "k is NaN (point 2 of 4)". Any other column cites
      // the abscissa by its own name, such as "at E = 3.5000000" for N.INI.
      const std::string where =
          spoiled == 0 ? " (point 2 of 4)"
                       : " at " + w.columns[0] + " = 3.5000000 (point 2 of 4)";
      EXPECT_EQ(written.message, std::string(w.file) +
                                     " not written: " + w.columns[spoiled] +
                                     " is " + value + where + kEnd);
      // A refused write must leave the old file byte for byte.
      EXPECT_EQ(written.file, kOld);
    }
  }
}

// The header values of the files: the reference's pair, the filter
// ranges, the transform's k limits, a measurement's header slots.
TEST(FiniteWriters, AHeaderValueThatIsNotFiniteWritesNothing) {
  TemporaryWorkDir dirs;
  const std::vector<double> k = kK, v = {1, 2, 3, 4};
  const core::FilterRanges ranges{3, 4.5, 3, 4.5, 2, 0, 1, 3};
  struct Case {
    const char *what;
    std::string path;
    std::function<core::FileStatus()> write;
    const char *refusal;
  };
  const Case cases[] = {
      {"the distance of a reference", dirs.work("R.REF"),
       [&] {
         return core::write_ref_file(dirs.work("R.REF"), "A.CHI", "R.REF",
                                     ranges, {12, kInf, 0, k, v, v, v}, {});
       },
       "R.REF not written: the distance R is Infinity"},
      {"the coordination number of a reference", dirs.work("R.REF"),
       [&] {
         return core::write_ref_file(dirs.work("R.REF"), "A.CHI", "R.REF",
                                     ranges, {kNaN, 2.5, 0, k, v, v, v}, {});
       },
       "R.REF not written: the coordination number is NaN"},
      {"a filter range of a filtered file", dirs.work("F.INF"),
       [&] {
         core::FilterRanges bad = ranges;
         // Only r_max_inverse is spoiled, and the refusal names it as the maximum R of the inverse
         // transform.
         bad.r_max_inverse = kInf;
         return core::write_inf_file(dirs.work("F.INF"), "A.CHI", "", bad,
                                     {k, v, v, v, {}, {}, {}}, 0, 4);
       },
       "F.INF not written: the maximum R of the inverse transform is Infinity"},
      {"the k limit of a transform", dirs.work("T.FT"),
       [&] {
         static const std::vector<std::string> sources = {"A.CHI"};
         // The NaN upper limit is named "a maximum k", without saying which source it belongs to.
         static const std::vector<double> lower = {3}, upper = {kNaN};
         const std::vector<std::complex<double>> transform(4, {1.0, 0.5});
         core::TransformFile file;
         file.sources = sources;
         file.k_lower = lower;
         file.k_upper = upper;
         file.r = k;
         file.transform = transform;
         core::WRFTFL("T.FT", file);
         return core::FileStatus{};
       },
       "T.FT not written: a maximum k is NaN"},
      {"a header slot of a measurement", dirs.work("H.INI"),
       [&] {
         PatternIni m(3);
         // Index 18 is named RPAR(19) in the refusal, which counts from 1.
         m.rpar[18] = -std::numeric_limits<float>::infinity();
         core::WNWINI("H.INI", "H.DAT", m.energy, m.signal1, m.signal2,
                      m.signal3, m.ipar, m.rpar, core::FixedText<4>("Si"));
         return core::FileStatus{};
       },
       "H.INI not written: RPAR(19) is -Infinity"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Written written = run_writer(c.path, c.write);
    EXPECT_EQ(written.message, std::string(c.refusal) + kEnd);
    EXPECT_EQ(written.file, kOld);
  }
}

// A measurement and its journal written as one change are both left
// when the measurement holds a number that is not finite.
TEST(FiniteWriters, AMeasurementWithItsJournalIsRefusedWhole) {
  TemporaryWorkDir dirs;
  PatternIni m(3);
  // A NaN at the third point of signal 2, carried into the encoded bytes.
  m.signal2[2] = std::numeric_limits<float>::quiet_NaN();
  const std::vector<unsigned char> ini = core::encode_ini(
      "X", m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar, "Si  ");
  TemporaryWorkDir::write(dirs.work("A.JOU"), "old journal\n");
  // Runs one way of writing the measurement and its journal together, then checks that neither
  // file changed.
  const auto refused = [&](const std::function<void()> &write) {
    const Written written = run_writer(dirs.work("A.INI"), [&] {
      write();
      return core::FileStatus{};
    });
    // The energy is formatted with number_text, so the expected text follows whatever value
    // PatternIni gave the third point.
    EXPECT_EQ(written.message, "A.INI not written: signal 2 is NaN at E = " +
                                   core::number_text(m.energy[2]) +
                                   " (point 3 of 3)" + kEnd);
    EXPECT_EQ(written.file, kOld);
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.JOU")), "old journal\n");
  };
  refused([&] {
    // A new measurement written together with a new journal.
    core::write_new_measurement("A.INI", ini, "A.JOU", "new journal\n");
  });
  refused([&] {
    // The rewrite is given the files as read before it, and both must stay exactly as they were.
    core::MeasurementFiles read =
        core::measurement_files(dirs.work("A.INI"), dirs.work("A.JOU"));
    core::rewrite_measurement(dirs.work("A.INI"), ini, dirs.work("A.JOU"),
                              {" a step"}, read);
  });
}

} // namespace
