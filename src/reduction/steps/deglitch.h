// DeGlitch: the console dialogue that repairs bad points and jumps of a
// measurement with plots, and throws points away.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace reduction {

// The menu command on the .INI named by INIFNM (step 2 or more): repairs
// and removals collect in memory and are saved with step 2 on Exit.
void DGLMEN();

// The working arrays of one DeGlitch run: n points of x = E - E0 and of y
// = MuX minus pre-edge with the corrections; y spans two columns of 4096
// values, the second of which is `proposed`: the new values shown beside
// y in the plots (y again at every return to the menu). `journal` gathers
// the lines that reach the journal on Exit.
struct RepairRun {
  std::string name;  // the raw file, the plots' title
  int n = 0;
  std::span<float> x, y, proposed;
  std::vector<std::string> journal;
};

// One repair of a point or a run of points: either recorded (correction
// entries in EQINI, y updated; returns removed = 0) or handed back as the
// points first .. first + removed - 1 (1-based) to throw away.
struct ThrowAway {
  int first = 0, removed = 0;
};
ThrowAway MODGLI(RepairRun& run);

// One jump correction: recorded in EQINI and applied to y.
void MODJMP(RepairRun& run);

// The deglitch plot of the whole range, then of six overlapping parts,
// until the user escapes.
void PLTPRT(RepairRun& run);

}  // namespace reduction
