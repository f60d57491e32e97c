// Head analysis of raw beamline files, and the whole import of the real
// files through the kernels: header, columns, source, energies and MuX
// against the values a script takes from the files on its own.
#include "reduction/import/rawhead.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "core/files/rdraw.h"
#include "numeric/caldsp.h"
#include "reduction/import/raweng.h"
#include "reduction/import/rawmux.h"

namespace {

using reduction::RawSettings;

// Applied only to the first and last energy after sorting and merging.
constexpr double kEnergyTolerance = 0.01;  // eV, as the reference script prints them
constexpr double kMuxTolerance = 1e-5;     // single-precision MuX of double-precision references

// Reads the whole file in binary so CR, Ctrl-Z and long lines reach raw_head_lines as they are. A
// path that cannot be opened gives an empty string.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string raw_path(const std::string& file) { return std::string(VORN_REALDATA_DIR) + "/raw/" + file; }

// One row of tests/reduction/fixtures/raw_import_reference.txt.
struct Reference {
  // Read in this order after the name on each fixture row. merged is the expected count of notes,
  // one per point removed by merging.
  int n_head = 0, n_col = 0, rows = 0, points = 0, merged = 0;
  double first_energy = 0, last_energy = 0;
  std::vector<double> mux;  // at points 1, n/4+1, n/2+1, 3n/4+1, n
};

// Maps each row's name to its values, skipping blank lines, '#' comments and the monitor line,
// which monitor_reference reads. All numbers after the last energy go to mux. A missing fixture
// gives an empty map, which the size check in the test then fails.
std::map<std::string, Reference> references() {
  std::map<std::string, Reference> table;
  std::ifstream in(std::string(VORN_FIXTURES_DIR) + "/raw_import_reference.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line.starts_with("bm08_monitor ")) continue;
    std::istringstream fields(line);
    std::string name;
    Reference r;
    fields >> name >> r.n_head >> r.n_col >> r.rows >> r.points >> r.merged >> r.first_energy >> r.last_energy;
    for (double v; fields >> v;) r.mux.push_back(v);
    table[name] = r;
  }
  return table;
}

// The monitor line: the point and energy of the largest slope of scipy's
// spline through mu_ref, then the monitor MuX at five points.
struct MonitorReference {
  int edge_point = 0;
  double edge_energy = 0;
  std::vector<double> mux;
};

// substr(13) drops "bm08_monitor " (12 letters and a space). The first two fields are the edge
// point, one-based, and its energy.
MonitorReference monitor_reference() {
  MonitorReference r;
  std::ifstream in(std::string(VORN_FIXTURES_DIR) + "/raw_import_reference.txt");
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("bm08_monitor ")) continue;
    std::istringstream fields(line.substr(13));
    fields >> r.edge_point >> r.edge_energy;
    for (double v; fields >> v;) r.mux.push_back(v);
  }
  return r;
}

// The seven signal columns and the energy of an import.
struct Buffers {
  // Each buffer holds 4096 values; the reader fills the front, and the returned counts say how
  // many are used.
  std::vector<float> energy = std::vector<float>(4096);
  std::vector<std::vector<float>> y = std::vector<std::vector<float>>(7, std::vector<float>(4096));
  reduction::ImportColumns columns() {
    reduction::ImportColumns c;
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = y[i];
    return c;
  }
};

// The whole chain runs in order for each file: head analysis, settings as the user would change
// them, column read, energy conversion, sort, merge and MuX, each checked against the fixture row
// of the case's name.
TEST(RawImport, RealFilesGiveTheHeaderColumnsEnergiesAndMuxOfTheReference) {
  struct Case {
    const char* name;
    const char* file;
    int source;
    // What the user sets in the dialog (0 or {}: as recognised).
    std::array<std::int32_t, 3> columns;
    // An n_head of -1 takes the recognised header count and checks it against the fixture. x10c's
    // 26 is used as given and not checked.
    int unit, experiment, reflection, n_head;
  };
  const Case cases[] = {
      {"srs32", "srs32.dat", 2, {}, 0, 0, 111, -1},
      {"srs9", "srs9.dat", 2, {}, 0, 0, 111, -1},
      {"dubble", "dubble.dat", 2, {}, 0, 0, 111, -1},
      {"srsc", "srsc.dat", 2, {}, 1, 0, 111, -1},
      {"pfbl12c", "PFBL12C_2005.dat", 7, {}, 0, 0, 0, -1},
      {"pf9a", "PF9A_2022.dat", 7, {}, 0, 2, 0, -1},
      {"ssrl", "SSRL1_2006.dat", 4, {3, 4, 5}, 0, 0, 220, -1},
      {"cu012", "cu.012", 3, {}, 0, 0, 111, -1},
      {"xdac", "NSLS_XDAC_2011.dat", 5, {}, 0, 0, 111, -1},
      {"fe060", "fe.060", 5, {}, 0, 0, 111, -1},
      {"mn", "mn_cpmnco3.dat", 5, {}, 0, 0, 111, -1},
      {"bm08", "ESRF_BM08_LISA_2021.dat", 5, {}, 0, 0, 111, -1},
      {"generic", "generic_columns_no_header.dat", 5, {}, 0, 0, 111, -1},
      {"snbl", "ESRF_SNBL_2013.dat", 5, {16, 8, 10}, 2, 0, 111, -1},
      {"lytle", "lytle.dat", 5, {}, 0, 0, 111, -1},
      {"x10c", "x10c.dat", 5, {}, 0, 0, 111, 26},
  };
  const auto reference = references();
  // The fixture must have exactly one row per case, besides the monitor line.
  ASSERT_EQ(reference.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reference& want = reference.at(c.name);
    const std::vector<std::string> lines = reduction::raw_head_lines(file_bytes(raw_path(c.file)));
    const reduction::RawHead head = reduction::analyse_raw_head(lines, RawSettings{});
    EXPECT_EQ(head.source, c.source);
    EXPECT_EQ(head.n_col, want.n_col);
    if (c.n_head < 0) {
      EXPECT_EQ(head.n_head, want.n_head);
    }

    RawSettings s = head.settings;
    // Only the first three column indices are replaced; the rest of the eight keep the recognised
    // values.
    if (c.columns[0] != 0) std::copy(c.columns.begin(), c.columns.end(), s.columns.begin());
    if (c.unit != 0) s.energy_unit = c.unit;
    if (c.experiment != 0) s.experiment = c.experiment;
    if (c.reflection != 0) s.reflection = c.reflection;
    const int n_head = c.n_head >= 0 ? c.n_head : head.n_head;

    Buffers b;
    constexpr int kNoMonitor = 4;
    // The energy and four columns go into energy, y[0], y[1], y[6] and y[2]. import_mux below
    // takes the same buffers in the same order.
    const core::RawRead read = core::read_raw_columns(
        raw_path(c.file), n_head, s.columns, head.n_col, s.experiment, kNoMonitor,
        {b.energy, b.y[0], b.y[1], b.y[6], b.y[2]});
    ASSERT_TRUE(read.status.ok);
    EXPECT_EQ(read.points, want.rows);
    const float d = numeric::CALDSP(1, s.reflection);  // silicon; 0 when no plane was read
    // Only the read points are converted. energies_always_millidegrees decides from the source and
    // the head lines whether the file's energies are read as millidegrees, whatever unit is set.
    reduction::convert_raw_energies(std::span(b.energy).first(read.points), s.energy_unit, d,
                                    reduction::energies_always_millidegrees(head.source, lines));
    // Sorting and merging cover the read points, and every run is averaged. asked is counted but
    // not checked.
    reduction::sort_by_energy(b.energy, b.columns(), read.points);
    int asked = 0;
    const reduction::MergeResult merged =
        reduction::merge_equal_energies(b.energy, b.columns(), read.points, [&](float, int) {
          ++asked;
          return reduction::MergeAnswer{};
        });
    ASSERT_EQ(merged.status, reduction::MergeResult::kDone);
    const int n = merged.n_points;
    EXPECT_EQ(n, want.points);
    EXPECT_EQ(static_cast<int>(merged.notes.size()), want.merged);
    // A file with no points left skips the energy and MuX checks.
    if (n == 0) continue;
    EXPECT_NEAR(b.energy[0], want.first_energy, kEnergyTolerance);
    EXPECT_NEAR(b.energy[n - 1], want.last_energy, kEnergyTolerance);

    const auto first_n = [n](std::vector<float>& v) { return std::span<const float>(v).first(n); };
    std::vector<float> mux(n), monitor_mux(n);
    // Without a monitor, import_mux must return 0; the monitor test below gets an edge energy from
    // it.
    EXPECT_EQ(reduction::import_mux({first_n(b.energy), first_n(b.y[0]), first_n(b.y[1]), first_n(b.y[6]),
                                     first_n(b.y[2])},
                                    s.experiment, kNoMonitor, mux, monitor_mux),
              0.0f);
    // These are the zero-based indices of points 1, n/4+1, n/2+1, 3n/4+1 and n. For n = 198 they
    // are 0, 49, 99, 148 and 197.
    const int picks[] = {0, n / 4, n / 2, 3 * n / 4, n - 1};
    ASSERT_EQ(want.mux.size(), std::size(picks));
    for (std::size_t i = 0; i < want.mux.size(); ++i) EXPECT_NEAR(mux[picks[i]], want.mux[i], kMuxTolerance) << i;
  }
}

TEST(RawImport, TransmissionMonitorGivesTheReferenceMuxAndItsEdge) {
  const MonitorReference want = monitor_reference();
  Buffers b;
  // Eight column indices for a file of seven columns after one header line, read with experiment 1
  // and the transmission monitor.
  const std::array<std::int32_t, 8> columns = {1, 2, 3, 4, 0, 5, 6, 0};
  constexpr int kTransmissionMonitor = 1;
  const core::RawRead read = core::read_raw_columns(raw_path("ESRF_BM08_LISA_2021.dat"), 1, columns, 7, 1,
                                                    kTransmissionMonitor, {b.energy, b.y[0], b.y[1], b.y[6], b.y[2]});
  ASSERT_EQ(read.points, 198);
  const auto n = static_cast<std::size_t>(read.points);
  const auto first_n = [n](std::vector<float>& v) { return std::span<const float>(v).first(n); };
  std::vector<float> mux(n), monitor_mux(n);
  const float edge = reduction::import_mux(
      {first_n(b.energy), first_n(b.y[0]), first_n(b.y[1]), first_n(b.y[6]), first_n(b.y[2])}, 1,
      kTransmissionMonitor, mux, monitor_mux);
  const std::size_t picks[] = {0, n / 4, n / 2, 3 * n / 4, n - 1};
  ASSERT_EQ(want.mux.size(), std::size(picks));
  for (std::size_t i = 0; i < want.mux.size(); ++i)
    EXPECT_NEAR(monitor_mux[picks[i]], want.mux[i], kMuxTolerance) << i;
  // Within one point of the knot of largest slope of scipy's spline.
  const auto at = std::find(b.energy.begin(), b.energy.begin() + read.points, edge) - b.energy.begin();
  // find needs the edge to equal one of the read energies exactly. Adding one makes the index
  // one-based like the fixture's edge point, and a miss gives read.points as the index.
  EXPECT_LE(std::abs(static_cast<int>(at) + 1 - want.edge_point), 1) << edge << " vs " << want.edge_energy;
}

TEST(RawHead, RecognisesTheSourceInTheOrderOfItsTests) {
  const std::vector<std::string> rows = {"1 2 3", "4 5 6"};
  struct Case {
    const char* what;
    std::vector<std::string> head;
    int source, unit, experiment, reflection;
  };
  // Appends two rows of three numbers so each head is followed by a data block. The last case
  // instead brings its own two-column rows.
  auto with_rows = [&](std::vector<std::string> head) {
    head.insert(head.end(), rows.begin(), rows.end());
    return head;
  };
  const Case cases[] = {
      {"&SRS before NSLS", with_rows({" &SRS NSLS"}), 2, 4, 1, 0},
      {"NSLS", with_rows({"NSLS/X11 run"}), 3, 1, 1, 0},
      {"SSRL", with_rows({"SSRL collector"}), 4, 1, 1, 0},
      {"Feff takes MuX", with_rows({"# Feff 8 output x"}), 11, 1, 4, 0},
      {"BL in line 1", with_rows({"9809 KEK BL12C"}), 7, 3, 1, 0},
      {"Mono : in line 5 with a plane",
       with_rows({"run 2 of 3 x", "b", "c", "d", " Mono :   Si(311)   D=1.6"}), 7, 3, 1, 311},
      {"a plane that is no number stays", with_rows({"x BL", "b", "c", "d", "Mono : Si(abc)"}), 7, 3, 1, 0},
      {"one field is LURE", with_rows({"LURE.DAT"}), 6, 1, 1, 0},
      {"three fields are LURE", with_rows({"a b c"}), 6, 1, 1, 0},
      {"a one-character line counts no field", with_rows({"x"}), 5, 1, 1, 0},
      {"two fields", with_rows({"a b"}), 5, 1, 1, 0},
      {"two columns of an unknown source are MuX", {"a b", "1 2", "3 4"}, 5, 1, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const reduction::RawHead head = reduction::analyse_raw_head(c.head, RawSettings{});
    EXPECT_EQ(head.source, c.source);
    EXPECT_EQ(head.settings.energy_unit, c.unit);
    EXPECT_EQ(head.settings.experiment, c.experiment);
    EXPECT_EQ(head.settings.reflection, c.reflection);
  }
}

TEST(RawHead, FindsHeaderAndColumnsAtTheEdges) {
  struct Case {
    const char* what;
    std::string bytes;
    int n_lines, n_col, n_head;
    std::array<std::int32_t, 8> columns;
  };
  const std::array<std::int32_t, 8> start = {1, 2, 3, 4, 1, 2, 3, 4};
  const std::array<std::int32_t, 8> srs = {1, 3, 4, 4, 1, 4, 5, 4};
  const std::string srs_head = " &SRS\n a\n b\n c\n d\n &END\n";
  // Trailing blank lines, a Ctrl-Z line and CR LF endings are not counted, so both such files have
  // 3 lines. A three-column last row makes the shorter "1 2" a header line. A split Daresbury row
  // is joined: 3 + 2 numbers give 5 columns, and 3 + 2 + 1 give 6, which also becomes the seventh
  // column entry. " C" lines after &END count as header.
  const Case cases[] = {
      {"an empty file", "", 0, 0, 0, start},
      {"trailing blank lines and CR LF", "head\r\n1 2 3\r\n4 5 6\r\n\r\n  \r\n", 3, 3, 1, start},
      {"a last line of Ctrl-Z", "head\n1 2\n3 4\n\x1a\n", 3, 2, 1, start},
      {"every line numbers", "1 2\n3 4\n", 2, 2, 0, start},
      {"no block of numbers at the end", "1 2\n3 4\nEND\n", 3, 1, 0, start},
      {"a row shorter than the last", "head\n1 2\n3 4 5\n", 3, 3, 2, start},
      {"a Daresbury row over two lines", srs_head + "1 2 3\n4 5\n6 7 8\n9 10\n", 10, 5, 6,
       {1, 3, 4, 4, 1, 4, 5, 4}},
      {"a Daresbury row over three lines", srs_head + "1 2 3\n4 5\n6.0\n7 8 9\n10 11\n12\n", 12, 6, 6,
       {1, 3, 4, 4, 1, 4, 6, 4}},
      {"Daresbury comment lines after &END", srs_head + " C one\n C two three\n1 2 3\n4 5 6\n", 10, 3, 8, srs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = reduction::raw_head_lines(c.bytes);
    const reduction::RawHead head = reduction::analyse_raw_head(lines, RawSettings{});
    EXPECT_EQ(head.n_lines, c.n_lines);
    EXPECT_EQ(head.n_col, c.n_col);
    EXPECT_EQ(head.n_head, c.n_head);
    EXPECT_EQ(head.settings.columns, c.columns);
  }
}

TEST(RawHead, KeepsTheFirst128LinesCutTo255Bytes) {
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  std::string bytes = std::string(300, 'x').append("\n");
  // A 300-byte first line, then 200 rows of the form "i 1.5".
  for (int i = 0; i < 200; ++i) bytes += std::to_string(i) + " 1.5\n";
  const std::vector<std::string> lines = reduction::raw_head_lines(bytes);
  ASSERT_EQ(lines.size(), 128u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[127], "126 1.5");
  const reduction::RawHead head = reduction::analyse_raw_head(lines, RawSettings{});
  EXPECT_EQ(head.n_head, 1);
  EXPECT_EQ(head.n_col, 2);
}

TEST(RawHead, DaresburyEnergiesAreMillidegreesUnlessLine3NamesSox1) {
  const std::vector<std::string> sox = {" &SRS", " RUN=1", " SRSSTN='SOX1'"}, hard = {" &SRS", " RUN=1", " x"};
  EXPECT_FALSE(reduction::energies_always_millidegrees(2, sox));
  EXPECT_TRUE(reduction::energies_always_millidegrees(2, hard));
  EXPECT_FALSE(reduction::energies_always_millidegrees(5, hard));
}

}  // namespace
