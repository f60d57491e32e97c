// Reading reference (.REF) files.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/files/textfile.h"

namespace core {

// Header values of a reference file (k in 1/Å, R in Å, energy in eV).
struct ReferenceHeader {
  double coordination = 0;
  double distance = 0;
  double k_min_reliable = 0, k_max_reliable = 0;
  double r_min_inverse = 0, r_max_inverse = 0;
  double edge_shift = 0;
};

// Columns a reference is read into; T is double or float.
template <class T>
struct ReferenceArrays {
  std::span<T> k, chi, amplitude, phase;
};

// Reads the .REF file at `path`: header values and `n` points of k, chi,
// amplitude and phase. Single-precision reading takes each number straight
// to single precision. Points beyond the arrays are not read; a header or
// data line that cannot be read fails with the file and line.
FileStatus read_ref_file(const std::string& path, ReferenceHeader& header,
                         const ReferenceArrays<double>& arrays, int& n);
FileStatus read_ref_file(const std::string& path, ReferenceHeader& header,
                         const ReferenceArrays<float>& arrays, int& n);

// Where the readers look for `name`: `Rdref` the name as given (current
// directory), then the work directory, then the reference directory;
// `SRDREF` the work directory, then the reference directory. The first
// that exists; the last place when none does.
std::string rdref_path(std::string_view name);
std::string srdref_path(std::string_view name);

// The command forms; a missing or unreadable file ends the command with
// its message.
void Rdref(std::string_view name, ReferenceHeader& header, const ReferenceArrays<double>& arrays,
           int& n);
void SRDREF(std::string_view name, ReferenceHeader& header, const ReferenceArrays<float>& arrays,
            int& n);

}  // namespace core
