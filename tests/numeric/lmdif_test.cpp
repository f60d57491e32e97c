#include "numeric/lmdif.h"

#include <cminpack.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A least-squares problem: residuals f(x) of m equations in n parameters.
struct Problem {
  const char* name;
  int m, n;
  std::vector<double> start;
  std::function<void(const double* x, double* f)> residuals;
};

// One call of the residual function as the minimiser made it.
struct Call {
  int flag;
  std::vector<double> x;
  bool operator==(const Call&) const = default;
};

Problem rosenbrock() {
  return {"Rosenbrock", 2, 2, {-1.2, 1.0}, [](const double* x, double* f) {
            f[0] = 10.0 * (x[1] - x[0] * x[0]);
            f[1] = 1.0 - x[0];
          }};
}

// y = a·exp(-b·t) + c on 20 points with a little deterministic noise.
Problem exponential_decay() {
  return {"exponential decay", 20, 3, {1.0, 0.5, 0.0}, [](const double* x, double* f) {
            for (int i = 0; i < 20; ++i) {
              const double t = 0.25 * i;
              const double y = 2.5 * std::exp(-1.3 * t) + 0.4 + 0.01 * std::sin(7.0 * i);
              f[i] = x[0] * std::exp(-x[1] * t) + x[2] - y;
            }
          }};
}

// Powell's singular function: a Jacobian singular at the solution.
Problem powell_singular() {
  return {"Powell singular", 4, 4, {3.0, -1.0, 0.0, 1.0}, [](const double* x, double* f) {
            f[0] = x[0] + 10.0 * x[1];
            f[1] = std::sqrt(5.0) * (x[2] - x[3]);
            f[2] = (x[1] - 2.0 * x[2]) * (x[1] - 2.0 * x[2]);
            f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
          }};
}

struct Settings {
  double ftol = 1e-10, xtol = 1e-10, gtol = 0.0;
  int maxfev = 2000;
  double epsfcn = 0.0;
  int mode = 1;
  double factor = 100.0;
  int nprint = 0;
  std::vector<double> diag;  // for mode 2
};

// What one minimisation returns, with every call it made.
struct Outcome {
  int info = -99, nfev = -1;
  std::vector<double> x, fvec, fjac, qtf;
  std::vector<int> ipvt;
  std::vector<Call> calls;
};

// Outputs sized for the problem, x at its start.
Outcome starting_outcome(const Problem& p) {
  Outcome out;
  out.x = p.start;
  out.fvec.assign(p.m, 0.0);
  out.fjac.assign(p.m * p.n, 0.0);
  out.qtf.assign(p.n, 0.0);
  out.ipvt.assign(p.n, 0);
  return out;
}

Outcome run_bounded(const Problem& p, const Settings& s, std::vector<double> lower,
                    std::vector<double> upper,
                    std::function<void(int& flag, const Call&)> intervene = nullptr) {
  Outcome out = starting_outcome(p);
  std::vector<double> diag = s.diag.empty() ? std::vector<double>(p.n, 0.0) : s.diag;
  std::vector<double> wa1(p.n), wa2(p.n), wa3(p.n), wa4(p.m);
  auto fcn = [&](int, int, std::span<const double> x, std::span<double> f, int& flag) {
    out.calls.push_back({flag, std::vector<double>(x.begin(), x.end())});
    if (flag != 0) p.residuals(x.data(), f.data());
    if (intervene) intervene(flag, out.calls.back());
  };
  numeric::bounded::lmdif(fcn, p.m, p.n, out.x, lower, upper, out.fvec, s.ftol, s.xtol, s.gtol,
                          s.maxfev, s.epsfcn, diag, s.mode, s.factor, s.nprint, out.info,
                          out.nfev, out.fjac, p.m, out.ipvt, out.qtf, wa1, wa2, wa3, wa4);
  return out;
}

Outcome run_unbounded(const Problem& p, const Settings& s) {
  Outcome out = starting_outcome(p);
  std::vector<double> diag = s.diag.empty() ? std::vector<double>(p.n, 0.0) : s.diag;
  std::vector<double> wa1(p.n), wa2(p.n), wa3(p.n), wa4(p.m);
  struct Context {
    const Problem* problem;
    Outcome* out;
  } context{&p, &out};
  auto fcn = [](void* raw, int, int n, const double* x, double* f, int flag) {
    auto* c = static_cast<Context*>(raw);
    c->out->calls.push_back({flag, std::vector<double>(x, x + n)});
    if (flag != 0) c->problem->residuals(x, f);
    return 0;
  };
  out.info = ::lmdif(fcn, &context, p.m, p.n, out.x.data(), out.fvec.data(), s.ftol, s.xtol,
                     s.gtol, s.maxfev, s.epsfcn, diag.data(), s.mode, s.factor, s.nprint,
                     &out.nfev, out.fjac.data(), p.m, out.ipvt.data(), out.qtf.data(), wa1.data(),
                     wa2.data(), wa3.data(), wa4.data());
  return out;
}

int counted_evaluations(const Outcome& o) {
  int count = 0;
  for (const Call& c : o.calls) count += c.flag != 0;
  return count;
}

// Without finite bounds the driver must be MINPACK's own, call for call.
TEST(BoundedLmdif, WithoutBoundsRepeatsMinpackCallForCall) {
  struct Case {
    Problem problem;
    Settings settings;
  };
  Settings printing;
  printing.nprint = 2;
  Settings scaled;
  scaled.mode = 2;
  scaled.diag = {1.0, 2.0, 0.5};
  scaled.factor = 1.0;
  Settings loose;
  loose.ftol = 1e-4;
  loose.xtol = 0.0;
  loose.maxfev = 15;
  const Case cases[] = {
      {rosenbrock(), Settings{}},         {rosenbrock(), printing},
      {exponential_decay(), Settings{}},  {exponential_decay(), scaled},
      {powell_singular(), Settings{}},    {powell_singular(), loose},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.problem.name) + ", mode " + std::to_string(c.settings.mode) +
                 ", nprint " + std::to_string(c.settings.nprint) + ", maxfev " +
                 std::to_string(c.settings.maxfev));
    const int n = c.problem.n;
    const Outcome ours = run_bounded(c.problem, c.settings, std::vector<double>(n, -kInfinity),
                                     std::vector<double>(n, kInfinity));
    const Outcome minpack = run_unbounded(c.problem, c.settings);
    EXPECT_GT(ours.info, 0);
    EXPECT_EQ(ours.info, minpack.info);
    EXPECT_EQ(ours.nfev, minpack.nfev);
    EXPECT_EQ(ours.nfev, counted_evaluations(ours)) << "nfev counts flags 1 and 2 only";
    EXPECT_TRUE(ours.calls == minpack.calls) << "the sequence of evaluated points differs";
    EXPECT_EQ(ours.x, minpack.x);
    EXPECT_EQ(ours.fvec, minpack.fvec);
    EXPECT_EQ(ours.fjac, minpack.fjac);
    EXPECT_EQ(ours.ipvt, minpack.ipvt);
    EXPECT_EQ(ours.qtf, minpack.qtf);
  }
}

TEST(BoundedLmdif, RosenbrockReachesItsMinimum) {
  const Outcome o = run_bounded(rosenbrock(), Settings{}, {-kInfinity, -kInfinity},
                                {kInfinity, kInfinity});
  EXPECT_NEAR(o.x[0], 1.0, 1e-9);
  EXPECT_NEAR(o.x[1], 1.0, 1e-9);
}

// Bounds checked on every trial point; the difference steps of the
// Jacobian may cross a bound by one step, and the start is used as given.
TEST(BoundedLmdif, TrialPointsStayInsideTheBounds) {
  struct Case {
    const char* what;
    Problem problem;
    std::vector<double> lower, upper;
    std::vector<double> expected;  // the result, to kCreepTolerance
  };
  // A clamped step is shorter than the model's, so a fit pressed against a
  // bound creeps towards its optimum and stops on ftol a little short of it.
  constexpr double kCreepTolerance = 1e-2;
  const Case cases[] = {
      // The free minimum is at (1, 1); x0 <= 0.5 makes that bound active.
      {"active upper bound", rosenbrock(), {-kInfinity, -kInfinity}, {0.5, kInfinity},
       {0.5, 0.25}},
      // Decay rate pinned by equal bounds: a and c fit with b = 1.
      {"parameter pinned by equal bounds", exponential_decay(), {-kInfinity, 1.0, -kInfinity},
       {kInfinity, 1.0, kInfinity}, {}},
      // Starts at a = 1 below its lower bound 2; only trial points are moved.
      {"start outside the bounds", exponential_decay(), {2.0, 0.0, 0.0}, {3.0, 2.0, 1.0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = run_bounded(c.problem, Settings{}, c.lower, c.upper);
    ASSERT_GT(o.info, 0);
    ASSERT_FALSE(o.calls.empty());
    EXPECT_EQ(o.calls[0].x, c.problem.start) << "the first evaluation is at the start";
    bool first_jacobian = true;
    for (std::size_t k = 1; k < o.calls.size(); ++k) {
      const Call& call = o.calls[k];
      if (call.flag == 1) first_jacobian = false;
      for (int j = 0; j < c.problem.n; ++j) {
        if (call.flag == 1) {
          EXPECT_GE(call.x[j], c.lower[j]) << "trial " << k << " parameter " << j;
          EXPECT_LE(call.x[j], c.upper[j]) << "trial " << k << " parameter " << j;
        } else if (call.flag == 2 && first_jacobian) {
          // Around the start: the start itself or one difference step away.
          EXPECT_NEAR(call.x[j], c.problem.start[j], 1e-6 * std::max(1.0, std::fabs(c.problem.start[j])));
        } else if (call.flag == 2) {
          const double step = 1e-7 * std::max(1.0, std::fabs(call.x[j]));
          EXPECT_GE(call.x[j], c.lower[j] - step);
          EXPECT_LE(call.x[j], c.upper[j] + step);
        }
      }
    }
    for (int j = 0; j < c.problem.n; ++j) {
      EXPECT_GE(o.x[j], c.lower[j]);
      EXPECT_LE(o.x[j], c.upper[j]);
    }
    for (std::size_t j = 0; j < c.expected.size(); ++j) EXPECT_NEAR(o.x[j], c.expected[j], kCreepTolerance);
  }
}

TEST(BoundedLmdif, PinnedParameterTakesItsValueFromTheFirstTrialOn) {
  const Outcome o = run_bounded(exponential_decay(), Settings{}, {-kInfinity, 1.0, -kInfinity},
                                {kInfinity, 1.0, kInfinity});
  for (const Call& call : o.calls) {
    if (call.flag == 1 && &call != &o.calls.front()) {
      EXPECT_EQ(call.x[1], 1.0);
    }
  }
  EXPECT_EQ(o.x[1], 1.0);
}

TEST(BoundedLmdif, CrossedBoundsTakeTheLowerBelowAndTheUpperAbove) {
  // lower 2 > upper 1: a trial below 2 becomes 2, one above 1 (and not
  // below 2) becomes 1, so every trial point is 1 or 2.
  const Problem p{"one parameter", 1, 1, {0.0}, [](const double* x, double* f) { f[0] = x[0] - 5.0; }};
  Settings s;
  s.maxfev = 30;
  const Outcome o = run_bounded(p, s, {2.0}, {1.0});
  int trials = 0;
  for (std::size_t k = 1; k < o.calls.size(); ++k) {
    if (o.calls[k].flag != 1) continue;
    ++trials;
    EXPECT_TRUE(o.calls[k].x[0] == 1.0 || o.calls[k].x[0] == 2.0) << o.calls[k].x[0];
  }
  EXPECT_GT(trials, 0);
}

TEST(BoundedLmdif, NegativeFlagStopsAtOnceWithTheLastAcceptedPoint) {
  struct Case {
    const char* what;
    int stop_flag, stop_at;  // stop at call number stop_at with this flag
  };
  const Case cases[] = {{"in a trial evaluation", 1, 3}, {"inside the Jacobian", 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Problem p = exponential_decay();
    int seen = 0;
    const Outcome o = run_bounded(
        p, Settings{}, {-kInfinity, -kInfinity, -kInfinity}, {kInfinity, kInfinity, kInfinity},
        [&](int& flag, const Call& call) {
          if (call.flag == c.stop_flag && ++seen == c.stop_at) flag = -7;
        });
    EXPECT_EQ(o.info, -7);
    EXPECT_EQ(o.calls.back().flag, c.stop_flag) << "nothing is called after the stop";
    EXPECT_EQ(o.nfev, counted_evaluations(o));
    // x is the start or an accepted trial point, without a difference
    // step left in it: its residuals are the fvec returned.
    bool evaluated = false;
    for (const Call& call : o.calls) evaluated |= call.flag == 1 && call.x == o.x;
    EXPECT_TRUE(evaluated);
    std::vector<double> f(p.m);
    p.residuals(o.x.data(), f.data());
    EXPECT_EQ(f, o.fvec);
  }
}

TEST(BoundedLmdif, AnExceptionOfTheResidualsLeavesMinpackBeforeItGoesOn) {
  // A failure inside a fit command unwinds out of the residual function;
  // inside the difference Jacobian it must wait until MINPACK's C code has
  // returned, and no call may follow it.
  struct Stop {};
  struct Case {
    const char* what;
    int stop_flag, stop_at;
  };
  const Case cases[] = {{"in a trial evaluation", 1, 3}, {"inside the Jacobian", 2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int seen = 0, calls_after = 0;
    bool stopped = false;
    EXPECT_THROW(run_bounded(exponential_decay(), Settings{}, {-kInfinity, -kInfinity, -kInfinity},
                             {kInfinity, kInfinity, kInfinity},
                             [&](int&, const Call& call) {
                               if (stopped) ++calls_after;
                               if (call.flag == c.stop_flag && ++seen == c.stop_at) {
                                 stopped = true;
                                 throw Stop{};
                               }
                             }),
                 Stop);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(calls_after, 0);
  }
}

TEST(BoundedLmdif, ImproperInputReturnsCodeZeroWithoutEvaluating) {
  struct Case {
    const char* what;
    int m, n, ldfjac;
    Settings settings;
  };
  auto with = [](auto change) {
    Settings s;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"fewer residuals than parameters", 1, 2, 2, Settings{}},
      {"no parameter", 2, 0, 2, Settings{}},
      {"leading dimension below m", 2, 2, 1, Settings{}},
      {"negative ftol", 2, 2, 2, with([](Settings& s) { s.ftol = -1; })},
      {"negative xtol", 2, 2, 2, with([](Settings& s) { s.xtol = -1; })},
      {"negative gtol", 2, 2, 2, with([](Settings& s) { s.gtol = -1; })},
      {"no evaluation allowed", 2, 2, 2, with([](Settings& s) { s.maxfev = 0; })},
      {"zero factor", 2, 2, 2, with([](Settings& s) { s.factor = 0; })},
      {"mode 2 with a zero scale", 2, 2, 2, with([](Settings& s) {
         s.mode = 2;
         s.diag = {1.0, 0.0};
       })},
      {"the same, printing", 2, 2, 2, with([](Settings& s) {
         s.mode = 2;
         s.diag = {1.0, 0.0};
         s.nprint = 1;
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> x = {-1.2, 1.0}, lower(2, -kInfinity), upper(2, kInfinity), fvec(2),
                        diag = c.settings.diag.empty() ? std::vector<double>(2) : c.settings.diag,
                        fjac(4), qtf(2), wa1(2), wa2(2), wa3(2), wa4(2);
    std::vector<int> ipvt(2);
    std::vector<int> flags;
    int info = -99, nfev = -1;
    numeric::bounded::lmdif(
        [&](int, int, std::span<const double>, std::span<double>, int& flag) { flags.push_back(flag); },
        c.m, c.n, x, lower, upper, fvec, c.settings.ftol, c.settings.xtol, c.settings.gtol,
        c.settings.maxfev, 0.0, diag, c.settings.mode, c.settings.factor, c.settings.nprint, info,
        nfev, fjac, c.ldfjac, ipvt, qtf, wa1, wa2, wa3, wa4);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(nfev, 0);
    EXPECT_EQ(x, (std::vector<double>{-1.2, 1.0}));
    EXPECT_EQ(flags, c.settings.nprint > 0 ? std::vector<int>{0} : std::vector<int>{});
  }
}

}  // namespace
