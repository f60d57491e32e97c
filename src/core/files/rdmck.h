// Reading McKale table files: central-atom phase and backscattering
// amplitude and phase on a k grid.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/files/textfile.h"

namespace core {

// Reads numbers in free form four at a time as rows (k, central-atom phase,
// backscattering amplitude, backscattering phase) into `rows`, up to its
// length; stops at the first row that cannot be read. `n_read` becomes the
// number of rows read, and stays as it was when none could be read.
FileStatus read_mckale_table(const std::string& path, std::span<std::array<float, 4>> rows,
                             int& n_read);

// The command form: `name` in the work directory; a missing file ends the
// command with its message.
void Rdmck(std::string_view name, std::span<std::array<float, 4>> rows, int& n_read);

}  // namespace core
