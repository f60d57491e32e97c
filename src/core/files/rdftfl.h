// Reading Fourier-transform (.FT) files.
#pragma once
#include <complex>
#include <span>
#include <string>
#include <string_view>

#include "core/files/textfile.h"

namespace core {

// Header of a transform file as the reader returns it.
struct TransformHeader {
  int n_files = 0;            // NF, 1 to 10
  std::string source_text;    // line 1, leading blank included, cut to the caller's length
  double k_lower = 0;         // mean of the NF lower k limits (1/Å)
  double k_upper = 0;         // mean of the NF upper k limits
  int k_weight = 0;
  int ft_type = 0;
  std::string reference_text; // line 9, leading blank included
};

// Reads the .FT file at `path`: header and `n` points of R, transform and
// spread (0 for a single transform). Texts are cut or blank-padded to
// `source_length` and `reference_length`. A file that claims no or more than 10 averaged
// files, or a line that cannot be read, fails with the file and line.
FileStatus read_ft_file(const std::string& path, TransformHeader& header, std::span<double> r,
                        std::span<std::complex<double>> transform,
                        std::span<std::complex<double>> spread, int& n,
                        std::size_t source_length, std::size_t reference_length);

// The command form: `name` in the work directory; a failure ends the
// command with its message.
void RDFTFL(std::string_view name, TransformHeader& header, std::span<double> r,
            std::span<std::complex<double>> transform, std::span<std::complex<double>> spread,
            int& n, std::size_t source_length, std::size_t reference_length);

}  // namespace core
