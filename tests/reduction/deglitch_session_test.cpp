// Whole DeGlitch sessions on the Cu foil at step 2: a raised point
// repaired, a step found, points thrown away, and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/datcal.h"
#include "core/files/numfmt.h"
#include "reduction/reduction_session.h"

namespace {

// Brings the Cu foil through the first two steps, each closed by RETURN and choice 0, so the
// sandbox sits at step 2 before DeGlitch opens.
const std::string kToEdge = command(40016, "CU.INI") + "key 13\nline 0\nline\n" +
                            command(40017, "CU.INI") + "key 13\nline 0\nline\n";
const std::string kDeglitch = command(40018, "CU.INI");
// Choice 0 and an empty line leave the DeGlitch menu.
const std::string kExit = "line 0\nline\n";

// Matches any line that ends with `line` and is followed by a newline, so a last line without its
// newline is not found.
bool has_line(const std::string& text, const std::string& line) {
  return text.find(line + "\n") != std::string::npos;
}

// Each search restarts one character past the previous hit, so overlapping parts count separately:
// "aa" in "aaa" counts 2.
int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// y = MuX minus pre-edge with the corrections, as the later steps derive it.
std::vector<float> corrected_y(const StoredMeasurement& m) {
  // DATCAL fills up to 4096 points; y is then cut to ipar[5], the number of points stored.
  std::vector<float> x(4096), y(4096);
  core::DATCAL(m.energy, m.signal1, m.signal2, std::span<const std::int32_t, 64>(m.ipar.data(), 64),
               std::span<const float, 96>(m.rpar.data(), 96), 3, 3, x, y);
  y.resize(static_cast<std::size_t>(m.ipar[5]));
  return y;
}

// MuX = ln(I0 / It) raised by `by` at points first..last (1-based).
void raise_mux(StoredMeasurement& m, int first, int last, float by) {
  // Indices are 1-based, so point `first` is signal1[first - 1]; scaling by exp(by) shifts the
  // logarithm by exactly `by`.
  for (int i = first; i <= last; ++i) m.signal1[i - 1] *= std::exp(by);
}

// The Cu foil at step 2, and y before any damage.
struct EdgeFixture {
  // Each fixture has its own sandbox, so tests do not share files.
  ReductionSandbox sandbox{kCopperFoil};
  std::vector<float> untouched;
  EdgeFixture() {
    const auto session = sandbox.run(kToEdge);
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    // Taken right after step 2 and before any test alters the data, so it is the reference for
    // undamaged values.
    untouched = corrected_y(sandbox.load());
  }
};

// Marks point 300 alone as bad and repairs it by the spline with two good neighbours on each side,
// then accepts with RETURN and choice 0.
const std::string kSplineAt300 = "line 3\nbox no\nline\nline 300\nbox no\nline 2\nline 2\nline 2\nkey 13\nline 0\n";
// Option 4 with point 400 records a step there.
const std::string kJumpAt400 = "line 4\nline 400\nkey 13\nline 0\n";

TEST(DeGlitch, RepairsARaisedPointByTheSplineAndSavesOneEntryAtStep2) {
  EdgeFixture fixture;
  // Raising MuX at point 300 by 0.05 makes it a glitch the spline must undo.
  fixture.sandbox.change([](StoredMeasurement& m) { raise_mux(m, 300, 300, 0.05f); });
  // The journal before the run, so `added` below is exactly what this session wrote.
  const std::string journal = fixture.sandbox.bytes("CU.JOU");
  const auto session = fixture.sandbox.run(kDeglitch + kSplineAt300 + kExit);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const StoredMeasurement m = fixture.sandbox.load();
  EXPECT_EQ(m.ipar[6], 2);
  // ipar[12] counts the modification entries; entry j keeps its point in ipar[12 + j] and its new
  // value in rpar[23 + j].
  ASSERT_EQ(m.ipar[12], 1);
  EXPECT_EQ(m.ipar[13], 300);
  // The spline through 2 + 2 neighbours against the undamaged value.
  EXPECT_NEAR(m.rpar[24], fixture.untouched[299], 0.005 * std::fabs(fixture.untouched[299]));
  // The stored value is what DATCAL now yields at point 300 (index 299).
  EXPECT_EQ(corrected_y(m)[299], m.rpar[24]);
  const std::string added = fixture.sandbox.bytes("CU.JOU").substr(journal.size());
  EXPECT_TRUE(added.starts_with(" MODIFY                  ")) << added;
  // Two newlines: the MODIFY header and one DEGLITCH line.
  EXPECT_EQ(count_of(added, "\n"), 2) << added;
  EXPECT_EQ(count_of(added, "\n    DEGLITCH: Obs. no.  300 changed from"), 1) << added;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has_line(t, "console: Bad data point:    300"));
  EXPECT_TRUE(has_line(t, "console: *** The files CU.INI and CU.JOU were updated. ***"));
}

TEST(DeGlitch, FindsAStepAndKeepsEveryValueWhenPointsAreThrownAway) {
  EdgeFixture fixture;
  const int n = fixture.sandbox.points();
  fixture.sandbox.change([n](StoredMeasurement& m) {
    raise_mux(m, 300, 300, 0.05f);
    // Every point from 401 to the end is raised by the same 0.05, a step at 400 rather than a
    // glitch.
    raise_mux(m, 401, n, 0.05f);
  });
  const auto repaired = fixture.sandbox.run(kDeglitch + kSplineAt300 + kJumpAt400 + kExit);
  ASSERT_EQ(repaired.status, 0) << repaired.transcript << repaired.errors;
  const StoredMeasurement before = fixture.sandbox.load();
  ASSERT_EQ(before.ipar[12], 2);
  // A step entry stores its point negated, after the spline entry at 300; rpar[25] holds the step,
  // within 0.05 squared of 0.05.
  EXPECT_EQ(before.ipar[14], -400);
  EXPECT_NEAR(before.rpar[25], 0.05f, 0.05f * 0.05f);
  EXPECT_TRUE(has_line(fixture.sandbox.bytes("CU.JOU"),
                       "    DEJUMP  :  NJUMP =  400     JUMP =" + core::format_F(before.rpar[25], 10, 6)));

  // Removes 3 points starting at point 10, so points 10, 11 and 12 go.
  const auto removed = fixture.sandbox.run(kDeglitch + "line 3\nbox no\nline 3\nline 10\nbox no\nline 1\n" + kExit);
  ASSERT_EQ(removed.status, 0) << removed.transcript << removed.errors;
  EXPECT_TRUE(has_line(removed.transcript, "console: Observation nos.   10 ..   12 have been removed."));
  // 609 left after removing 3 means the measurement had 612 points.
  EXPECT_TRUE(has_line(removed.transcript, "console: The number of observations now is  609."));
  EXPECT_TRUE(has_line(fixture.sandbox.bytes("CU.JOU"), "    DEGLITCH: Observation nos.   10 ..   12 removed."));
  const StoredMeasurement after = fixture.sandbox.load();
  EXPECT_EQ(after.ipar[5], n - 3);
  ASSERT_EQ(after.ipar[12], 2);
  // Entries above the removed range move down by 3 and keep their sign: 300 becomes 297 and -400
  // becomes -397.
  EXPECT_EQ(after.ipar[13], 297);
  EXPECT_EQ(after.ipar[14], -397);
  const std::vector<float> y_before = corrected_y(before), y_after = corrected_y(after);
  for (int i = 0; i < n - 3; ++i) {
    // Points 1 to 9 keep their index; every later point sits 3 further on in the old arrays.
    const int old = i < 9 ? i : i + 3;
    ASSERT_EQ(after.energy[i], before.energy[old]);
    EXPECT_EQ(y_after[i], y_before[old]) << "point " << i + 1;
  }
  // The step is gone: the corrected curve runs on smoothly past point 400.
  EXPECT_NEAR(y_after[397] - y_after[396], fixture.untouched[400] - fixture.untouched[399], 0.0025f);
}

// Points are thrown away only while the reduction keeps its 8 points: 7
// left is refused at the method menu, 8 is taken, and DeGlitch opens on
// the 8 again; a measurement of 7 is refused at the start.
TEST(DeGlitch, KeepsThePointsTheReductionNeeds) {
  EdgeFixture fixture;
  // 20 points: at most 50 points are modified at once.
  const int n = 20;
  // Only the point count drops to 20; the arrays keep their values beyond it.
  fixture.sandbox.change([n](StoredMeasurement& stored) { stored.ipar[5] = n; });
  // throw_away(count) removes `count` points starting at point 1.
  const auto throw_away = [](int count) {
    return "line 3\nbox no\nline " + std::to_string(count) + "\nline 1\nbox no\nline 1\n";
  };
  // Removing 13 of 20 would leave 7 and is refused; then 12 are removed, leaving 8; a second
  // DeGlitch then opens on those 8 and is left by Escape and choice 5.
  const auto session = fixture.sandbox.run(kDeglitch + throw_away(n - 7) + "line 4\n" + throw_away(n - 8) + kExit +
                                           kDeglitch + "line 1\nline \\ESCAPE\nline 5\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has_line(t, "console: Not thrown away: 7 observations would be left;\n"
                          "console: the reduction needs at least 8."))
      << t;
  EXPECT_TRUE(has_line(t, "console: The number of observations now is    8.")) << t;
  const StoredMeasurement m = fixture.sandbox.load();
  ASSERT_EQ(m.ipar[5], 8);
  std::vector<float> x(4096), unused(4096);
  // The EMIN, EMAX prompt must span the first and eighth x, proving DeGlitch reopened on exactly 8
  // points.
  core::DATCAL(m.energy, m.signal1, m.signal2, std::span<const std::int32_t, 64>(m.ipar.data(), 64),
               std::span<const float, 96>(m.rpar.data(), 96), 3, 3, x, unused);
  EXPECT_TRUE(has_line(t, "console: Choose EMIN, EMAX between" + core::format_F(x[0], 9, 2) + " and" +
                              core::format_F(x[7], 9, 2)))
      << t;

  fixture.sandbox.change([](StoredMeasurement& stored) { stored.ipar[5] = 7; });
  // With 7 points DeGlitch stops at once, so CU.INI must stay byte for byte.
  const std::string ini = fixture.sandbox.bytes("CU.INI");
  const auto seven = fixture.sandbox.run(kDeglitch + "line\n");
  ASSERT_EQ(seven.status, 0) << seven.transcript << seven.errors;
  EXPECT_TRUE(has_line(seven.transcript, "console: CU.INI has too few points.")) << seven.transcript;
  EXPECT_EQ(fixture.sandbox.bytes("CU.INI"), ini);
}

TEST(DeGlitch, LeavesTheFilesByteForByteWhenEscaped) {
  EdgeFixture fixture;
  fixture.sandbox.change([](StoredMeasurement& m) { raise_mux(m, 300, 300, 0.05f); });
  struct Case { const char* what; std::string script; };
  const Case cases[] = {
      {"escape at the menu after repairs", kSplineAt300 + kJumpAt400 + "line \\ESCAPE\n"},
      {"choice 5 after a removal", "line 3\nbox no\nline\nline 20\nbox no\nline 1\nline 5\n"},
      {"escape in the method menu, then Escape", "line 3\nbox no\nline\nline 300\nbox no\nline 4\nline 5\n"},
      {"dissatisfied, then Escape",
       "line 3\nbox no\nline\nline 300\nbox no\nline 3\nline 1\nline 1\nkey 13\nline 1\nline 4\nline 5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Snapshots are taken per case, so each case is compared with the files it started from.
    const std::string ini = fixture.sandbox.bytes("CU.INI"), journal = fixture.sandbox.bytes("CU.JOU");
    const auto session = fixture.sandbox.run(kDeglitch + c.script);
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_EQ(fixture.sandbox.bytes("CU.INI"), ini);
    EXPECT_EQ(fixture.sandbox.bytes("CU.JOU"), journal);
    // No point was clicked: the status bar is left alone.
    EXPECT_EQ(session.transcript.find("status: "), std::string::npos) << session.transcript;
  }
}

TEST(DeGlitch, RefusesWhatTheListOrTheDataCannotTake) {
  EdgeFixture fixture;
  // 49 entries: each replaces point 5 by its own value.
  fixture.sandbox.change([&](StoredMeasurement& m) {
    m.ipar[12] = 49;
    // The comma sets both halves of entry j: point 5 at ipar[12 + j] and its undamaged value at
    // rpar[23 + j].
    for (int j = 1; j <= 49; ++j) m.ipar[12 + j] = 5, m.rpar[23 + j] = fixture.untouched[4];
  });
  // With 49 entries one more repair fits, the polynomial one at point 300, and the later jump then
  // finds the list full.
  const auto session = fixture.sandbox.run(
      kDeglitch +
      // Two points: refused; then one point thrown into the spline at the
      // first point: no good point on its left.
      "line 3\nbox no\nline 2\nline 300\nbox ok\n"
      "line 3\nbox no\nline\nline 1\nbox no\nline 2\nline 4\n"
      // One point taken by a first-order polynomial (1 + 1 good points).
      "line 3\nbox no\nline\nline 300\nbox no\nline 3\nline 1\nline 1\nkey 13\nline 0\n"
      // The list is full: no jump.
      "line 4\nbox ok\n"
      "line 1\nline 20\nline 10\nline 10\nline 30\nkey 13\n" + kExit);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  // The 50-point box shows twice: once for the two-point selection and once for the jump on the
  // full list.
  EXPECT_EQ(count_of(t, "box: VORN error | Not more than 50 points can be modified -> ok"), 2) << t;
  EXPECT_TRUE(has_line(t, "console: No good data points on the left."));
  EXPECT_TRUE(has_line(t, "console: EMAX must be greater than EMIN!"));
  const StoredMeasurement m = fixture.sandbox.load();
  EXPECT_EQ(m.ipar[12], 50);
  // The one accepted repair is the 50th entry, at point 300.
  EXPECT_EQ(m.ipar[13 + 49], 300);
}

TEST(DeGlitch, RepairsThePointAtTheEdgeByAPolynomial) {
  EdgeFixture fixture;
  StoredMeasurement m = fixture.sandbox.load();
  // The point nearest E - E0 = 0.
  std::vector<float> x(4096), y(4096);
  core::DATCAL(m.energy, m.signal1, m.signal2, std::span<const std::int32_t, 64>(m.ipar.data(), 64),
               std::span<const float, 96>(m.rpar.data(), 96), 3, 3, x, y);
  int edge = 0;
  // The edge point is the one with the smallest |E - E0|, a 0-based index.
  for (int i = 0; i < fixture.sandbox.points(); ++i)
    if (std::fabs(x[i]) < std::fabs(x[edge])) edge = i;
  const std::string point = std::to_string(edge + 1);
  // Selects 3 points from 1-based point `edge`, so the edge point edge + 1 sits in the middle, and
  // repairs them by a third-order polynomial.
  const auto session = fixture.sandbox.run(kDeglitch + "line 3\nbox no\nline 3\nline " + std::to_string(edge) +
                                           "\nbox yes\nkey 13\nline 3\nline 4\nline 4\nline 3\nkey 13\nline 0\n" +
                                           kExit);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(has_line(session.transcript, "console:   3. Third order interpolation."));
  // Near the edge the menu offers third order but not fourth.
  EXPECT_FALSE(has_line(session.transcript, "console:   4. Fourth order interpolation."));
  m = fixture.sandbox.load();
  ASSERT_EQ(m.ipar[12], 3);
  // The second of the three entries is the edge point itself.
  EXPECT_EQ(m.ipar[14], edge + 1);
  for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isfinite(m.rpar[24 + j]));
  EXPECT_EQ(count_of(fixture.sandbox.bytes("CU.JOU"), "DEGLITCH: Obs. no."), 3);
  // All three replacements are finite, and no NaN reaches the journal.
  EXPECT_EQ(count_of(fixture.sandbox.bytes("CU.JOU"), "NaN"), 0);
}

TEST(DeGlitch, SelectsTheBadPointsWithTwoClicksInEitherOrder) {
  EdgeFixture fixture;
  const auto session =
      fixture.sandbox.run(kDeglitch + "line 3\nbox yes\nkey 13\nclick 0.5 0.5\nclick 0.45 0.5\nbox no\nline 4\n"
                                      "line 2\nkey 13\nkey 13\nkey 13\nkey 13\nkey 13\nkey 13\nkey 13\nline 5\n" +
                          kDeglitch + "line 5\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has_line(t, "status: 1 Select first and last suspect point with mouse."));
  EXPECT_TRUE(has_line(t, "status: 1  "));
  const std::size_t first = t.find("status: 2 First point: "), last = t.find("status: 3 Last point: ");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  // 23 and 22 are the lengths of "status: 2 First point: " and "status: 3 Last point: ", so each
  // substr starts at the 4-digit number.
  const int clicked_first = std::stoi(t.substr(first + 23, 4)), clicked_last = std::stoi(t.substr(last + 22, 4));
  EXPECT_GT(clicked_first, clicked_last);
  // The report lists the lower point first, whatever order the clicks came in.
  EXPECT_TRUE(has_line(t, "console: Bad data points:" + core::format_I(clicked_last, 7) + " .." +
                              core::format_I(clicked_first, 7)))
      << t;
  // The points clicked are not shown once DeGlitch has ended.
  const std::size_t ended = t.rfind("console: Bad data points:");
  // After the last report each of the three status fields is cleared.
  for (const char* part : {"status: 1  \n", "status: 2  \n", "status: 3  \n"})
    EXPECT_NE(t.find(part, ended), std::string::npos) << part << "\n" << t;
  // A DeGlitch that picked nothing leaves the status bar alone.
  const std::size_t again = t.rfind("console: Options:");
  // The second DeGlitch, which picked nothing, begins at the last options menu.
  ASSERT_NE(again, std::string::npos);
  EXPECT_EQ(t.find("status: ", again), std::string::npos) << t;
}

// "Automatic plotting in parts": the whole range, then six parts. Escape
// on any plot of the series goes back to the options at once, on the
// whole range as on a part; RETURN goes on to the next plot.
TEST(DeGlitch, EscapeEndsThePlotsInPartsAndReturnGoesOn) {
  EdgeFixture fixture;
  // Each key is followed by `windows`, and each `front:` line it writes records the window in
  // front after that key.
  const std::string escape = "key 16777216\nwindows\n", enter = "key 13\nwindows\n";
  std::string every_plot;
  for (int i = 0; i < 7; ++i) every_plot += enter;
  // Three series: Escape on the whole range, RETURN twice and then Escape on the second part, and
  // RETURN through every plot.
  const auto session = fixture.sandbox.run(kDeglitch + "line 2\n" + escape +       // on the whole range
                                           "line 2\n" + enter + enter + escape +  // on the second part
                                           "line 2\n" + every_plot + "line 5\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  std::vector<std::string> waits;
  std::istringstream lines(session.transcript);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("front: ")) waits.push_back(line.substr(7));
  // 11 waits for the 11 keys: Console after the first Escape; Plot, Plot, Console for the second
  // series; six parts and then Console for the third.
  std::vector<std::string> expected = {"VORN Console", "VORN Plot", "VORN Plot", "VORN Console"};
  expected.insert(expected.end(), 6, "VORN Plot");
  expected.push_back("VORN Console");
  EXPECT_EQ(waits, expected) << session.transcript;
}

}  // namespace
