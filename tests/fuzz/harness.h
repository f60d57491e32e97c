// Fuzzing the readers of outside files: what every entry shares.
//
// Each entry takes one input (the bytes of a file, with a few parameter
// bytes at its end where the reader takes parameters), writes it into a
// scratch work, data and reference folder on memory-backed storage, runs
// the reader as the program would (boxes answered in a test session) and
// checks what the reader promises. The program's own refusals (an error
// box, the end of a command or of the program through its fatal path) are
// normal returns; anything else a check finds aborts, and so does every
// sanitizer report.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::span<const std::uint8_t>;
using Entry = void (*)(Bytes input);

// Every entry by name (its registration below).
const std::map<std::string, Entry>& entries();

struct Registration {
  Registration(const char* name, Entry entry);
};

// Sets up once: offscreen platform, scratch folders as the program's work,
// data and reference directories, the numerical reporter, a fixed clock.
void prepare();

// The scratch folders, emptied; paths of files in them.
void clear_folders();
std::string work_file(const std::string& name);
std::string data_file(const std::string& name);
std::string ref_file(const std::string& name);
void write_file(const std::string& path, Bytes bytes);
void write_file(const std::string& path, const std::string& text);
// The file's bytes; empty when it does not exist.
std::string read_back(const std::string& path);
bool exists(const std::string& path);

// An input split into the file's bytes and `n` parameter bytes at its end
// (zero where the input is shorter than that).
struct Split {
  Bytes file;
  std::vector<std::uint8_t> parameters;
  std::int32_t int32_at(std::size_t offset) const;
};
Split split_parameters(Bytes input, std::size_t n);

// The numbers of an input for the kernels that take columns from files:
// consecutive little-endian float32 values (bytes left over at the end
// are ignored), at most `limit` of them.
std::vector<float> float_values(Bytes bytes, std::size_t limit);

// `values` read as (x, y) pairs and dealt into `curves` curves of
// consecutive points, the first ones one point longer where the pairs do
// not divide evenly.
struct Curve {
  std::vector<float> x, y;
};
std::vector<Curve> curves_of(const std::vector<float>& values, std::size_t curves);

// What the user saw of one reader call.
struct Outcome {
  bool refused = false;            // it ended through the program's fatal path
  std::string refusal;             // that path's message, when it ended the program
  std::vector<std::string> boxes;  // transcript lines "box: TITLE | TEXT -> ANSWER"
};

// Runs `reader` as the dispatcher runs a command (a fatal condition ends
// the command with its box), in a test session that answers every box
// with its default. An exception that escapes the reader fails the check.
Outcome run_reader(const std::function<void()>& reader);

// Runs a kernel as run_reader runs a reader, with the numerical routines'
// error boxes left out of the session: a kernel may rightly give one per
// point (a spline evaluated outside its breakpoints), beyond the answers
// a reader's session holds.
Outcome run_kernel(const std::function<void()>& kernel);

// Reports a broken promise of a reader and aborts.
[[noreturn]] void fail(const std::string& what);
inline void expect(bool holds, const std::string& what) {
  if (!holds) fail(what);
}

}  // namespace fuzz

// Defines the entry `name`: a function of `input` registered under it.
#define VORN_FUZZ_ENTRY(name)                                              \
  static void fuzz_entry_##name(fuzz::Bytes input);                       \
  static const fuzz::Registration fuzz_registration_##name(#name, fuzz_entry_##name); \
  static void fuzz_entry_##name(fuzz::Bytes input)
