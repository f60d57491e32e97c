// Binding of the reduction folder's menu commands to the dispatch table,
// one routine per group of commands; the program's main calls them all.
#pragma once

namespace reduction {

// Binds the commands of Convert: raw beamline files to .INI, FEFF chi.dat to .CHI.
void bind_import_commands();

// Binds the commands of the Reduction menu: PreEdge, Edge Position, Background, Normalize, Calculate EXAFS.
void bind_reduction_commands();

// Binds the commands of Average: measurements, EXAFS files and transforms.
void bind_average_commands();

// Binds the commands of the Reduction menu: DeGlitch and Multiple (reduction with a template).
void bind_repair_commands();

}  // namespace reduction
