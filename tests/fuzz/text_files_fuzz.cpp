// The program's text data files as the commands read them: .CHI and .CAL
// (DRDCHI), FEFF chi files (RDFCHI), .INF (Drdinf), .REF (Rdref and
// SRDREF) and .FT (RDFTFL). Input: the file.
//
// Each reader runs twice, into arrays filled with different values first;
// what it reports must not depend on them, and it never reports more
// points than its arrays hold.
#include <bit>
#include <complex>
#include <vector>

#include "core/files/drdchi.h"
#include "core/files/drdinf.h"
#include "core/files/rdftfl.h"
#include "core/files/rdref.h"
#include "harness.h"

namespace {

constexpr std::size_t kCapacity = 4096;  // points of the program's arrays

// What one read gave, bit for bit: the refusal, the boxes, the count and
// the values the reader reported.
struct Result {
  bool refused = false;
  std::string refusal;
  std::vector<std::string> boxes;
  int n = 0;
  std::vector<std::uint64_t> values;
  std::string texts;
  bool operator==(const Result&) const = default;

  void add(double v) { values.push_back(std::bit_cast<std::uint64_t>(v)); }
  void add(float v) { values.push_back(std::bit_cast<std::uint32_t>(v)); }
  template <class T>
  void add_first(const std::vector<T>& column, int count) {
    for (int i = 0; i < count; ++i) add(column[static_cast<std::size_t>(i)]);
  }
};

// Runs `read(fill, result)` with arrays filled by two different values;
// checks the count and that both runs agree.
template <class Read>
void read_twice(const char* reader, Read read) {
  Result results[2];
  const double fills[2] = {-1.0, 12345.0};
  for (int run = 0; run < 2; ++run) {
    Result& result = results[run];
    const fuzz::Outcome outcome = fuzz::run_reader([&] { read(fills[run], result); });
    result.refused = outcome.refused;
    result.refusal = outcome.refusal;
    result.boxes = outcome.boxes;
    if (result.refused) {
      result.values.clear();  // what a refused read left is not used
      result.texts.clear();
      result.n = 0;
      continue;
    }
    fuzz::expect(result.n >= 0 && static_cast<std::size_t>(result.n) <= kCapacity,
                 std::string(reader) + " reported " + std::to_string(result.n) + " points");
  }
  fuzz::expect(results[0] == results[1], std::string(reader) + ": the result depends on the arrays' old values");
}

std::vector<double> column(double fill) { return std::vector<double>(kCapacity, fill); }

}  // namespace

VORN_FUZZ_ENTRY(chi) {
  fuzz::write_file(fuzz::work_file("F.CHI"), input);
  read_twice("DRDCHI", [](double fill, Result& result) {
    std::vector<double> k = column(fill), chi = k, sigma = k;
    result.n = -1;
    core::DRDCHI("F.CHI", k, chi, sigma, result.n);
    const int n = std::clamp(result.n, 0, static_cast<int>(kCapacity));
    result.add_first(k, n);
    result.add_first(chi, n);
    result.add_first(sigma, n);
  });
}

VORN_FUZZ_ENTRY(feff_chi) {
  fuzz::write_file(fuzz::work_file("CHI.DAT"), input);
  read_twice("RDFCHI", [](double fill, Result& result) {
    std::vector<double> k = column(fill), chi = k;
    result.n = -1;
    core::RDFCHI("CHI.DAT", k, chi, result.n);
    const int n = std::clamp(result.n, 0, static_cast<int>(kCapacity));
    result.add_first(k, n);
    result.add_first(chi, n);
  });
}

VORN_FUZZ_ENTRY(inf) {
  fuzz::write_file(fuzz::work_file("F.INF"), input);
  read_twice("Drdinf", [](double fill, Result& result) {
    std::vector<double> k = column(fill), chi = k, amplitude = k, phase = k, sd1 = k, sd2 = k, sd3 = k;
    core::FilterRanges ranges;
    result.n = -1;
    core::Drdinf("F.INF", {k, chi, amplitude, phase, sd1, sd2, sd3}, result.n, ranges);
    const int n = std::clamp(result.n, 0, static_cast<int>(kCapacity));
    for (const auto* c : {&k, &chi, &amplitude, &phase}) result.add_first(*c, n);
    result.add(ranges.k_min_reliable);
    result.add(ranges.k_max_reliable);
    result.add(ranges.r_min_inverse);
    result.add(ranges.r_max_inverse);
    // The spreads are read only from files that carry them.
    if (n > 0 && sd1[0] != 0.0)
      for (const auto* c : {&sd1, &sd2, &sd3}) result.add_first(*c, n);
  });
}

VORN_FUZZ_ENTRY(ref) {
  fuzz::write_file(fuzz::work_file("F.REF"), input);
  read_twice("Rdref", [](double fill, Result& result) {
    std::vector<double> k = column(fill), chi = k, amplitude = k, phase = k;
    core::ReferenceHeader header;
    result.n = -1;
    core::Rdref("F.REF", header, {k, chi, amplitude, phase}, result.n);
    const int n = std::clamp(result.n, 0, static_cast<int>(kCapacity));
    for (const auto* c : {&k, &chi, &amplitude, &phase}) result.add_first(*c, n);
    for (double v : {header.coordination, header.distance, header.k_min_reliable, header.k_max_reliable,
                     header.r_min_inverse, header.r_max_inverse, header.edge_shift})
      result.add(v);
  });
  read_twice("SRDREF", [](double fill, Result& result) {
    std::vector<float> k(kCapacity, static_cast<float>(fill)), chi = k, amplitude = k, phase = k;
    core::ReferenceHeader header;
    result.n = -1;
    core::SRDREF("F.REF", header, {k, chi, amplitude, phase}, result.n);
    const int n = std::clamp(result.n, 0, static_cast<int>(kCapacity));
    for (const auto* c : {&k, &chi, &amplitude, &phase}) result.add_first(*c, n);
  });
}

VORN_FUZZ_ENTRY(ft) {
  fuzz::write_file(fuzz::work_file("F.FT"), input);
  read_twice("RDFTFL", [](double fill, Result& result) {
    std::vector<double> r = column(fill);
    std::vector<std::complex<double>> transform(kCapacity, fill), spread = transform;
    core::TransformHeader header;
    result.n = -1;
    // Lengths as the transform averaging passes them: ten names and one.
    core::RDFTFL("F.FT", header, r, transform, spread, result.n, 160, 14);
    const int n = std::clamp(result.n, 0, static_cast<int>(kCapacity));
    result.add_first(r, n);
    for (int i = 0; i < n; ++i) {
      result.add(transform[static_cast<std::size_t>(i)].real());
      result.add(transform[static_cast<std::size_t>(i)].imag());
      result.add(spread[static_cast<std::size_t>(i)].real());
      result.add(spread[static_cast<std::size_t>(i)].imag());
    }
    fuzz::expect(header.n_files >= 0 && header.n_files <= 10, "RDFTFL took more than ten files");
    result.add(header.k_lower);
    result.add(header.k_upper);
    result.texts = header.source_text + "|" + header.reference_text + "|" + std::to_string(header.k_weight) + "|" +
                   std::to_string(header.ft_type) + "|" + std::to_string(header.n_files);
  });
}
