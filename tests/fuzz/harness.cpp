// Fuzzing the readers of outside files: scratch folders, sessions, checks.
#include "harness.h"

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/blocks/comdir.h"
#include "core/console/errbox.h"
#include "core/files/clock.h"
#include "core/startup/failure.h"
#include "kit/session/session.h"
#include "numeric/report.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The program's fatal path outside a command: unwinds to run_reader.
struct Refusal {
  std::string message;
};

// Boxes a reader may show in one call before the session runs dry; a
// reader that asks for more is waiting for a user who is not there.
constexpr int kBoxAnswers = 64;

std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> table;
  return table;
}

fs::path& scratch_root() {
  static fs::path root;
  return root;
}

void set_directory(core::FixedText<255>& directory, std::int32_t& length, const fs::path& folder) {
  const std::string path = folder.string() + "/";
  directory = path;
  length = static_cast<std::int32_t>(path.size());
}

// Memory-backed storage when the machine has it: a reader runs thousands
// of times a second.
fs::path scratch_base() {
  if (const char* chosen = std::getenv("VORN_FUZZ_SCRATCH")) return chosen;
  std::error_code error;
  if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

void remove_scratch() {
  std::error_code ignored;
  if (!scratch_root().empty()) fs::remove_all(scratch_root(), ignored);
}

// The numerical routines' reports: boxes go to the session, lines and
// pauses nowhere, the fatal path unwinds.
void connect_reporter() {
  numeric::Reporter& reporter = numeric::reporter();
  reporter.console_line = [](const std::string&) {};
  reporter.press_return = [](int) {};
  reporter.error_box = [](const std::string& routine, const std::string& text) { core::ERRTXT(routine, text); };
  reporter.vorn_error_box = [](const std::string& text) { core::ERRBOX(text); };
  reporter.standard_output = [](const std::string&) {};
  // As the program: the fatal path goes through the kit's controlled exit,
  // which inside run_command ends only the command.
  reporter.fatal = [](const std::string& message) { kit::ControlledExit(2, message); };
}

void begin_session() {
  std::string script;
  for (int i = 0; i < kBoxAnswers; ++i) script += "box default\n";
  kit::BeginTestSession(script, [](int status, const std::string& message) {
    if (status == 2) throw Refusal{message};
    fail("the reader waited for the user beyond " + std::to_string(kBoxAnswers) + " boxes (status " +
         std::to_string(status) + "): " + message);
  });
}

}  // namespace

const std::map<std::string, Entry>& entries() { return registry(); }

Registration::Registration(const char* name, Entry entry) { registry()[name] = entry; }

void prepare() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A folder of this run's own, under a name no other run has.
  std::string pattern = (scratch_base() / "vorn-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder: " + pattern);
  scratch_root() = pattern;
  for (const char* folder : {"work", "data", "ref"}) fs::create_directories(scratch_root() / folder);
  std::atexit(remove_scratch);
  set_directory(core::COMDIR.WRKDIR, core::COMDIR.LENWRK, scratch_root() / "work");
  set_directory(core::COMDIR.DATDIR, core::COMDIR.LENDAT, scratch_root() / "data");
  set_directory(core::COMDIR.REFDIR, core::COMDIR.LENREF, scratch_root() / "ref");
  connect_reporter();
  core::set_clock([] { return core::ClockTime{2026, 12, 14, 12, 0, 0}; });
  // The kit's application lives from the first box on: make it now, so
  // that it is no part of what one input allocates.
  begin_session();
  core::ERRBOX("Fuzzing starts.");
  kit::EndTestSession();
}

void clear_folders() {
  for (const char* folder : {"work", "data", "ref"}) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch_root() / folder, error))
      fs::remove_all(entry.path(), error);
  }
}

std::string work_file(const std::string& name) { return (scratch_root() / "work" / name).string(); }
std::string data_file(const std::string& name) { return (scratch_root() / "data" / name).string(); }
std::string ref_file(const std::string& name) { return (scratch_root() / "ref" / name).string(); }

void write_file(const std::string& path, Bytes bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  expect(static_cast<bool>(out), "cannot write the scratch file " + path);
}

void write_file(const std::string& path, const std::string& text) {
  write_file(path, Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string read_back(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

std::int32_t Split::int32_at(std::size_t offset) const {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{parameters.at(offset + i)} << (8 * i);
  return static_cast<std::int32_t>(value);
}

Split split_parameters(Bytes input, std::size_t n) {
  Split split;
  const std::size_t taken = std::min(n, input.size());
  split.file = input.first(input.size() - taken);
  split.parameters.assign(input.end() - static_cast<std::ptrdiff_t>(taken), input.end());
  split.parameters.resize(n, 0);
  return split;
}

std::vector<float> float_values(Bytes bytes, std::size_t limit) {
  std::vector<float> values;
  for (std::size_t at = 0; at + 4 <= bytes.size() && values.size() < limit; at += 4) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) word |= std::uint32_t{bytes[at + i]} << (8 * i);
    values.push_back(std::bit_cast<float>(word));
  }
  return values;
}

std::vector<Curve> curves_of(const std::vector<float>& values, std::size_t curves) {
  std::vector<Curve> result(curves);
  const std::size_t pairs = values.size() / 2;
  std::size_t next = 0;
  for (std::size_t c = 0; c < curves; ++c) {
    const std::size_t length = pairs / curves + (c < pairs % curves ? 1 : 0);
    for (std::size_t i = 0; i < length; ++i, ++next) {
      result[c].x.push_back(values[2 * next]);
      result[c].y.push_back(values[2 * next + 1]);
    }
  }
  return result;
}

Outcome run_reader(const std::function<void()>& reader) {
  Outcome outcome;
  begin_session();
  try {
    // As a command runs it: a failure shows its box and returns false.
    // The dispatcher would also end the command on an exception that
    // escaped; for a reader that is a fault, not a refusal.
    outcome.refused = !core::run_command([&] {
      try {
        reader();
      } catch (const std::exception& error) {
        fail(std::string("an exception escaped: ") + error.what());
      }
    });
  } catch (const Refusal& refusal) {
    // The controlled exit outside a command.
    outcome.refused = true;
    outcome.refusal = refusal.message;
  }
  const std::string transcript = kit::TestTranscript();
  kit::EndTestSession();
  for (std::size_t start = 0, end; start < transcript.size(); start = end + 1) {
    end = transcript.find('\n', start);
    if (end == std::string::npos) end = transcript.size();
    if (transcript.compare(start, 5, "box: ") == 0) outcome.boxes.push_back(transcript.substr(start, end - start));
  }
  return outcome;
}

Outcome run_kernel(const std::function<void()>& kernel) {
  numeric::Reporter& reporter = numeric::reporter();
  // Put back however the kernel ends.
  struct MutedBoxes {
    numeric::Reporter& reporter;
    decltype(numeric::Reporter::error_box) shown = reporter.error_box;
    ~MutedBoxes() { reporter.error_box = shown; }
  } muted{reporter};
  reporter.error_box = [](const std::string&, const std::string&) {};
  return run_reader(kernel);
}

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
