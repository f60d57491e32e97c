// Whole sessions of Fourier Transform and Fourier Filtering on the Cu foil
// at 10 K, with the first Cu-Cu path of FEFF as phase reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/files/drdinf.h"
#include "core/files/dwrref.h"
#include "core/files/rdftfl.h"
#include "core/files/textfile.h"
#include "core/files/wrchi.h"
#include "core/startup/rdcfg.h"
#include "support/vorn_session.h"
#include "transform/ftf.h"
#include "transform/ftinv.h"
#include "transform_cases.h"

namespace {

namespace fs = std::filesystem;

// A sandbox whose work directory holds CU10K.CHI and whose reference
// directory holds CUFEFF.REF (reliable over k 1-20).
struct CopperSandbox {
  VornSandbox sandbox{VORN_BINARY};
  std::string work = sandbox.home() + "/WORK/", ref = sandbox.home() + "/REF/";
  CopperSandbox() {
    for (const std::string& dir : {work, ref, sandbox.home() + "/DATA/"}) fs::create_directories(dir);
    core::DirectoryEntries entries;
    entries.DATDIR = sandbox.home() + "/DATA/";
    entries.HLPDIR = sandbox.program_dir();
    entries.REFDIR = ref;
    entries.WRKDIR = work;
    write_text_file(sandbox.config_path(), core::format_directories_group(entries));
    const ChiColumns data = cu10k();
    EXPECT_TRUE(core::write_chi_file(work + "CU10K.CHI", "CU10K.CHI", data.k, data.chi, {}, {}).ok);
    const ReferenceTables feff = feffcu01();
    std::vector<double> chi(feff.k.size());
    for (std::size_t i = 0; i < chi.size(); ++i)
      chi[i] = feff.amplitude[i] * std::sin(2.0 * feff.k[i] * 2.5478 + feff.phase[i]);
    core::FilterRanges ranges;
    ranges.k_min_reliable = 1.0;
    ranges.k_max_reliable = 20.0;
    ranges.k_max_forward = 20.0;
    core::ReferenceData reference{12.0, 2.5478, 0.0, feff.k, chi, feff.amplitude, feff.phase};
    EXPECT_TRUE(core::write_ref_file(ref + "CUFEFF.REF", "feffcu01.dat", "CUFEFF.REF", ranges, reference, {}).ok);
  }
};

// Graphics x of k (or R) on a plot whose axis runs from lo to hi over the
// frame from 0.1 to 0.8 of the drawing.
std::string click_at(double value, double lo, double hi) {
  return "click " + std::to_string(0.1 + 0.7 * (value - lo) / (hi - lo)) + " 0.5\n";
}

const std::string kData = "file CU10K.CHI\nline 2\n";
const std::string kPickK = "key 13\n" + click_at(14.0, 0.0, 24.95) + click_at(3.0, 0.0, 24.95);

struct Transform {
  core::TransformHeader header;
  std::vector<double> r = std::vector<double>(4096);
  std::vector<std::complex<double>> ft = std::vector<std::complex<double>>(4096), spread = ft;
  int n = 0;
  // R of the largest |FT| below 4 Å.
  double peak() const {
    const auto end = ft.begin() + 200;
    const auto at = std::max_element(ft.begin(), end, [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    return r[at - ft.begin()];
  }
};

Transform read_transform(const std::string& path) {
  Transform t;
  const core::FileStatus read = core::read_ft_file(path, t.header, t.r, t.ft, t.spread, t.n, 80, 80);
  EXPECT_TRUE(read.ok) << read.message;
  return t;
}

TEST(FourierSession, TransformOfCopperPeaksAtTheCuCuDistanceWithPhaseCorrection) {
  CopperSandbox box;
  // Uncorrected, weight 2, k 3-14 by two clicks (the larger first); the
  // magnitude view; escape in the part menu shows it again; saved.
  const auto plain = box.sandbox.run("menu 40030\n" + kData + "line 0\n" + kPickK +
                                     "line 2\nkey 13\nline \\ESCAPE\nline 0\nbox yes\nfile CU10K.FT\nclose\n");
  EXPECT_EQ(plain.status, 0) << plain.transcript << plain.errors;
  for (const char* line : {"console:      F O U R I E R   T R A N S F O R M A T I O N\n",
                           "console:   Kmin:      3.000  , Kmax:     14.000\n",
                           "box:  | Do you want to save the transformed data. ? -> yes\n"}) {
    EXPECT_NE(plain.transcript.find(line), std::string::npos) << line << plain.transcript;
  }
  std::size_t menus = 0;
  for (std::size_t at = 0; (at = plain.transcript.find("Real part and Magnitude", at)) != std::string::npos; ++at)
    ++menus;
  EXPECT_EQ(menus, 3u) << "the menu after the view and again after escape";
  const Transform uncorrected = read_transform(box.work + "CU10K.FT");
  EXPECT_EQ(uncorrected.n, 401);
  EXPECT_NEAR(uncorrected.peak(), 2.24, 0.06);

  // Phase corrected by the FEFF reference: the peak moves to the Cu-Cu
  // distance, where the transform is mostly positive imaginary.
  const auto corrected = box.sandbox.run("menu 40030\n" + kData + "line 1\nfile CUFEFF.REF\nbox yes\n" + kPickK +
                                         "line 0\nbox yes\nfile CU10K.FT\nbox yes\nclose\n");
  EXPECT_EQ(corrected.status, 0) << corrected.transcript << corrected.errors;
  const Transform t = read_transform(box.work + "CU10K.FT");
  const double peak = t.peak();
  EXPECT_NEAR(peak, 2.55, 0.04);
  const std::complex<double> at_peak = t.ft[static_cast<std::size_t>(std::lround(peak / 0.02))];
  EXPECT_GT(at_peak.imag(), std::abs(at_peak.real()));
  EXPECT_EQ(t.header.ft_type, 1);
  EXPECT_NE(t.header.reference_text.find("CUFEFF.REF"), std::string::npos) << t.header.reference_text;

  // A k-range beyond the reference's reliability range: the range check,
  // a pause and the options again; escape there asks for the input again.
  const auto beyond = box.sandbox.run("menu 40030\n" + kData + "line 1\nfile CUFEFF.REF\nbox yes\nkey 13\n" +
                                      click_at(22.0, 0.0, 24.95) + click_at(3.0, 0.0, 24.95) +
                                      "line\nline \\ESCAPE\nfile cancel\nclose\n");
  EXPECT_EQ(beyond.status, 0) << beyond.transcript << beyond.errors;
  EXPECT_NE(beyond.transcript.find("RELmax"), std::string::npos) << beyond.transcript;
  EXPECT_EQ(beyond.transcript.find("Real part and Magnitude"), std::string::npos) << "no transform";

  // No to the save question writes nothing.
  fs::remove(box.work + "CU10K.FT");
  const auto unsaved = box.sandbox.run("menu 40030\n" + kData + "line 0\n" + kPickK + "line 0\nbox no\nclose\n");
  EXPECT_EQ(unsaved.status, 0) << unsaved.transcript << unsaved.errors;
  EXPECT_FALSE(fs::exists(box.work + "CU10K.FT"));
}

// A transform is named within the 13 characters the readers of
// transforms take: a typed name of 14 is refused, naming the limit, and
// asked again; RETURN on the name offered writes it.
TEST(FourierSession, TheTransformNameFitsItsReaders) {
  CopperSandbox box;
  fs::copy_file(box.work + "CU10K.CHI", box.work + "CUFOIL123.CHI");
  const auto run = box.sandbox.run("menu 40030\nfile CUFOIL123.CHI\nline 2\nline 0\n" + kPickK +
                                   "line 0\nbox yes\nfile CUFOIL12345.FT\nbox ok\nfile\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  const std::string chooser = "chooser: Fourier Transform Data | *.FT|*.FT| -> ";
  EXPECT_NE(run.transcript.find(chooser + box.work + "CUFOIL12345.FT\n"
                                "box: VORN error | The file name CUFOIL12345.FT is too long: names can not exceed "
                                "13 characters. -> ok\n" +
                                chooser + box.work + "CUFOIL123.FT\n"),
            std::string::npos)
      << run.transcript;
  EXPECT_FALSE(fs::exists(box.work + "CUFOIL12345.FT"));
  EXPECT_GT(read_transform(box.work + "CUFOIL123.FT").n, 0);
}

TEST(FourierSession, FilteringSavesTheKernelsAmplitudeAndPhase) {
  CopperSandbox box;
  const std::string script = "menu 40032\n" + kData + "line 0\n" + kPickK + "key 13\n" +
                             click_at(2.9, 0.0, 8.0) + click_at(1.7, 0.0, 8.0) +
                             "key 13\nkey 13\nline\nfile CU10K.INF\nclose\n";
  const auto run = box.sandbox.run(script);
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  EXPECT_NE(run.transcript.find("console:   Rmin:      1.700  , Rmax:      2.900\n"), std::string::npos)
      << run.transcript;
  EXPECT_NE(run.transcript.find("console:      0.  Exit (with saving of data).\n"), std::string::npos);
  EXPECT_NE(run.transcript.find("console:      1. *Plot CHI data.\n"), std::string::npos);

  std::vector<double> k(4096), chi(4096), amplitude(4096), phase(4096), sd(4096);
  int n = 0;
  core::FilterRanges ranges;
  const core::FileStatus read =
      core::read_inf_file(box.work + "CU10K.INF", {k, chi, amplitude, phase, sd, sd, sd}, n, ranges);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_NEAR(ranges.k_min_reliable, 3.0, 1e-3);
  EXPECT_NEAR(ranges.k_max_reliable, 14.0, 1e-3);
  EXPECT_NEAR(ranges.r_min_inverse, 1.7, 1e-3);
  EXPECT_NEAR(ranges.r_max_inverse, 2.9, 1e-3);
  EXPECT_EQ(sd[0], 0.0) << "four columns";
  ASSERT_GT(n, 250);
  EXPECT_GE(k[0], ranges.k_min_reliable);
  EXPECT_LE(k[n - 1], ranges.k_max_reliable);

  // The kernels over the ranges as saved.
  const ChiColumns data = cu10k();
  TransformBuffers b;
  transform::forward_transform(data.k, data.chi, ranges.k_min_reliable, ranges.k_max_reliable, 2, 0, {},
                               b.work, b.sine_table, b.r, b.ft);
  std::vector<double> kk(4096), kchi(4096), kamp(4096), kphase(4096);
  double offset = 0;
  const auto inverse = transform::inverse_transform(b.ft, ranges.r_min_inverse, ranges.r_max_inverse, 2, 0, {},
                                                    ranges.k_min_reliable, ranges.k_max_reliable, offset, b.work,
                                                    b.sine_table, kk, kchi, kamp, kphase);
  const auto first = std::find_if(kk.begin(), kk.begin() + inverse.n_points, [&](double v) { return v >= k[0] - 1e-6; });
  ASSERT_EQ(kk.begin() + inverse.n_points - first, n + 1)
      << "all but the point beyond kmax";
  const double scale = *std::max_element(kamp.begin(), kamp.begin() + inverse.n_points);
  for (int i = 0; i < n; ++i) {
    const std::size_t j = static_cast<std::size_t>(first - kk.begin()) + i;
    ASSERT_NEAR(k[i], kk[j], 1e-6 * kk[j]);
    // The file's G15.8 keeps 8 digits: 1e-6 of the largest amplitude.
    ASSERT_NEAR(chi[i], kchi[j], 1e-6 * scale) << "k = " << k[i];
    ASSERT_NEAR(amplitude[i], kamp[j], 1e-6 * scale) << "k = " << k[i];
    ASSERT_NEAR(phase[i], kphase[j], 1e-6 * std::abs(kphase[j])) << "k = " << k[i];
  }
}

// A file of one point, both k clicks at one place and rmin = rmax: the
// transforms are zero, the filter says so point by point, nothing breaks.
TEST(FourierSession, OnePointAndEmptyRangesEndCleanly) {
  CopperSandbox box;
  const std::vector<double> k = {5.0}, chi = {0.1};
  ASSERT_TRUE(core::write_chi_file(box.work + "ONE.CHI", "ONE.CHI", k, chi, {}, {}).ok);
  const auto run = box.sandbox.run(
      "menu 40032\nfile ONE.CHI\nline 0\nline 0\nkey 13\nclick 0.45 0.5\nclick 0.45 0.5\n"
      "key 13\nclick 0.3 0.5\nclick 0.3 0.5\nkey 13\nkey 13\nline 5\nclose\n");
  EXPECT_EQ(run.status, 0) << run.transcript << run.errors;
  EXPECT_NE(run.transcript.find("console:  Both real and imaginary part zero for point:   1\n"), std::string::npos)
      << run.transcript;
  EXPECT_FALSE(fs::exists(box.work + "ONE.INF"));
}

// Neither command writes its output over a file it read: the data in
// another letter case, a hard link to it and a link to the correction's
// reference are refused with the reason and asked again; the inputs keep
// their bytes.
TEST(FourierSession, OutputsOntoTheirInputsAreRefusedAndAskedAgain) {
  CopperSandbox box;
  const std::string data = box.work + "CU10K.CHI", reference = box.ref + "CUFEFF.REF";
  fs::create_hard_link(data, box.work + "HARD.FT");
  fs::create_symlink(reference, box.work + "REFLINK.FT");
  fs::create_hard_link(data, box.work + "HARD.INF");
  const std::string data_bytes = read_text_file(data), reference_bytes = read_text_file(reference);
  const std::string refused = "box: VORN error | ";
  const std::string again = "; choose another name -> ok\n";

  const auto transform = box.sandbox.run("menu 40030\n" + kData + "line 1\nfile CUFEFF.REF\nbox yes\n" + kPickK +
                                         "line 0\nbox yes\nfile cu10k.chi\nbox ok\nfile HARD.FT\nbox ok\n"
                                         "file REFLINK.FT\nbox ok\nfile CU10K.FT\nclose\n");
  ASSERT_EQ(transform.status, 0) << transform.transcript << transform.errors;
  for (const std::string& line : {refused + "CU10K.CHI is the file being transformed" + again,
                                 refused + "HARD.FT is the file being transformed (one file through a link)" + again,
                                 refused + "REFLINK.FT is the reference of the correction (one file through a link)" +
                                     again}) {
    EXPECT_NE(transform.transcript.find(line), std::string::npos) << line << transform.transcript;
  }
  EXPECT_EQ(read_transform(box.work + "CU10K.FT").n, 401);

  const auto filter = box.sandbox.run("menu 40032\n" + kData + "line 0\n" + kPickK + "key 13\n" +
                                      click_at(2.9, 0.0, 8.0) + click_at(1.7, 0.0, 8.0) +
                                      "key 13\nkey 13\nline\nfile cu10k.chi\nbox ok\nfile HARD.INF\nbox ok\n"
                                      "file CU10K.INF\nclose\n");
  ASSERT_EQ(filter.status, 0) << filter.transcript << filter.errors;
  for (const std::string& line : {refused + "CU10K.CHI is the file being filtered" + again,
                                 refused + "HARD.INF is the file being filtered (one file through a link)" + again}) {
    EXPECT_NE(filter.transcript.find(line), std::string::npos) << line << filter.transcript;
  }
  EXPECT_TRUE(fs::exists(box.work + "CU10K.INF"));
  EXPECT_EQ(read_text_file(data), data_bytes);
  EXPECT_EQ(read_text_file(reference), reference_bytes);
  EXPECT_EQ(fs::hard_link_count(data), 3u);
}

}  // namespace
