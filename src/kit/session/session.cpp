// Scripted sessions, the transcript and the controlled exit.
#include "kit/session/session.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

#include "kit/session/kit_internal.h"

namespace kit {
namespace {

// Process-wide session state: the parsed script with its read cursor `next` and a push-back queue
// `unread` that is read first, the transcript's destination (a file path, or `test_transcript`
// while `test_session` is set), and a test's exit handler and user-event switch.
struct Session {
  bool initialised = false;
  bool scripted = false;
  std::vector<internal::ScriptLine> lines;
  size_t next = 0;
  std::deque<internal::ScriptLine> unread;
  std::string transcript_path;
  bool test_session = false;
  std::string test_transcript;
  std::function<void(int, const std::string&)> on_exit;
  bool user_events = false;
};

Session& session() {
  static Session s;
  return s;
}

void LoadScriptText(Session& s, const std::string& text) {
  s.lines.clear();
  s.next = 0;
  s.unread.clear();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // Accepts CR LF endings by dropping the trailing CR.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const size_t first = raw.find_first_not_of(" \t");
    // Blank lines and comment lines are skipped, but `number` has already counted them, so a
    // mismatch report names the line as it stands in the file.
    if (first == std::string::npos || raw[first] == '#') continue;
    internal::ScriptLine line;
    line.raw = raw;
    line.number = number;
    const std::string body = raw.substr(first);
    const size_t blank = body.find_first_of(" \t");
    line.keyword = body.substr(0, blank);
    // Only the first blank separates: everything after it, blanks included, stays in `rest`, and a
    // keyword alone leaves `rest` empty.
    if (blank != std::string::npos) line.rest = body.substr(blank + 1);
    s.lines.push_back(line);
  }
}

// Reads the environment only on the first call. Later calls return the state as it is, so changes
// made by BeginTestSession are not overwritten.
Session& initialised_session() {
  Session& s = session();
  if (s.initialised) return s;
  // Set before the script is read, so that ControlledExit, which calls back in here, does not
  // start the load again.
  s.initialised = true;
  if (const char* path = std::getenv("VORN_KIT_TRANSCRIPT"); path && *path) {
    s.transcript_path = path;
  }
  if (const char* path = std::getenv("VORN_KIT_SCRIPT"); path && *path) {
    s.scripted = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      s.lines.clear();
      std::fprintf(stderr, "vorn: cannot read the script %s\n", path);
      ControlledExit(4, std::string("cannot read the script ") + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    LoadScriptText(s, text.str());
  }
  return s;
}

}  // namespace

// A test session collects lines in memory and ignores the file. Otherwise the file is reopened in
// append mode for each line and closed again; with no path set, nothing is written.
void TranscriptLine(const std::string& line) {
  Session& s = initialised_session();
  if (s.test_session) {
    s.test_transcript += line + "\n";
    return;
  }
  if (s.transcript_path.empty()) return;
  std::ofstream out(s.transcript_path, std::ios::binary | std::ios::app);
  out << line << '\n';
}

void IDebug(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  TranscriptLine("debug: " + text);
}

void IDebugInteger(const std::string& text, int value) { IDebug(text + " " + std::to_string(value)); }

bool ScriptActive() { return initialised_session().scripted; }

// UnwindOnFailure runs first, so an unwinding status leaves before anything is written. Then come
// the message, the exit line and the test handler, which throws in tests and so never reaches the
// flushes or _Exit. _Exit skips static destructors and atexit handlers.
[[noreturn]] void ControlledExit(int status, const std::string& message) {
  internal::UnwindOnFailure(status, message);
  Session& s = initialised_session();
  if (!message.empty()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    TranscriptLine("fatal: " + message);
  }
  // Status 3 with no message is what NextScriptLine raises when the script runs out.
  if (status == 3 && message.empty()) {
    TranscriptLine("exit: script exhausted");
  } else {
    TranscriptLine("exit: " + std::to_string(status));
  }
  if (s.on_exit) s.on_exit(status, message);
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

// Calls initialised_session first, so the environment is read before being overridden. The given
// text replaces any script loaded from VORN_KIT_SCRIPT.
void BeginTestSession(const std::string& script_text,
                      std::function<void(int, const std::string&)> on_exit, bool user_events) {
  Session& s = initialised_session();
  s.user_events = user_events;
  s.test_session = true;
  s.scripted = true;
  s.test_transcript.clear();
  s.on_exit = std::move(on_exit);
  LoadScriptText(s, script_text);
  internal::ClearEvents();
  internal::ResetEnables();
}

std::string TestTranscript() { return initialised_session().test_transcript; }

void EndTestSessionDialogs();  // dialog.cpp
void EndTestSessionEditor();   // editor.cpp

// Undoes BeginTestSession and clears dialog and editor state. `initialised` stays true, so the
// environment is not read again and `transcript_path` is kept.
void EndTestSession() {
  Session& s = initialised_session();
  EndTestSessionDialogs();
  EndTestSessionEditor();
  internal::ForgetFront();
  internal::ClearEvents();
  internal::ResetEnables();
  internal::g_quiet = false;
  internal::g_from_script = false;
  s.test_session = false;
  s.user_events = false;
  s.scripted = false;
  s.on_exit = nullptr;
  s.lines.clear();
  s.unread.clear();
  s.next = 0;
  s.test_transcript.clear();
}

namespace internal {

bool ScriptMode() { return initialised_session().scripted; }

bool TestTakesUserEvents() { return initialised_session().user_events; }

// Pushed-back lines come first. Past the end of the script the program exits with status 3. A
// `windows` line is consumed here by writing the window report and reading on, so no caller ever
// receives one.
ScriptLine NextScriptLine() {
  Session& s = initialised_session();
  if (!s.unread.empty()) {
    ScriptLine line = s.unread.front();
    s.unread.pop_front();
    return line;
  }
  for (;;) {
    if (s.next >= s.lines.size()) ControlledExit(3);
    const ScriptLine& line = s.lines[s.next++];
    // A look at the windows, wherever the program waits.
    if (line.keyword != "windows") return line;
    TranscribeWindows();
  }
}

// Pushed to the front, so the line unread last is the next one read.
void UnreadScriptLine(const ScriptLine& line) { initialised_session().unread.push_front(line); }

[[noreturn]] void ScriptMismatch(const std::string& expected, const ScriptLine& line) {
  const std::string text = "script: expected " + expected + ", found \"" + line.raw +
                           "\" (line " + std::to_string(line.number) + ")";
  std::fprintf(stderr, "%s\n", text.c_str());
  TranscriptLine(text);
  ControlledExit(4);
}

// Cuts a comment at the first " #" and clears a text starting with '#', then trims blanks and tabs
// at both ends. Example: "12  # ok" gives "12", and "  " gives "".
std::string WithoutComment(const std::string& rest) {
  std::string text = rest;
  if (const size_t hash = text.find(" #"); hash != std::string::npos) text.erase(hash);
  if (!text.empty() && text.front() == '#') text.clear();
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Accepts only text that strtol consumes in full in base 10, so "12x" and "" return false and
// leave `value` unchanged.
bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return false;
  value = static_cast<int>(parsed);
  return true;
}

// argc and argv are static because QApplication keeps references to them. InstallHelpKey runs on
// every call, whether or not the application was just created.
void EnsureApplication() {
  if (!QApplication::instance()) {
    static int argc = 1;
    static char name[] = "vorn";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  InstallHelpKey();
}

// Windows-1252 between 0x80 and 0x9F; the rest is Latin-1. Unassigned bytes
// keep their C1 code so that they survive a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes one UTF-16 unit. Bytes 0x80 to 0x9F go through kCp1252High and every other
// byte keeps its own value, so the result has one character per input byte.
QString ToQt(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text.append(QChar(byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte)));
  }
  return text;
}

// Reverses ToQt. Codes below 0x80 and from 0xA0 to 0xFF become their own byte, other codes are
// looked up in kCp1252High, and a code not found there becomes '?'.
std::string FromQt(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (const QChar ch : text) {
    const char16_t code = ch.unicode();
    if (code < 0x80 || (code >= 0xA0 && code < 0x100)) {
      bytes.push_back(static_cast<char>(code));
      continue;
    }
    char out = '?';
    for (int i = 0; i < 32; ++i) {
      if (kCp1252High[i] == code) out = static_cast<char>(0x80 + i);
    }
    bytes.push_back(out);
  }
  return bytes;
}

}  // namespace internal
}  // namespace kit
