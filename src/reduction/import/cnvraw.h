// reduction/import: raw beamline files to measurements (head analysis,
// energy axis, absorption) and FEFF chi.dat files to .CHI files.
//
// Convert, Datafile to VORN .INI file: a raw beamline file becomes a
// measurement (.INI, step 0) with its journal.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "reduction/import/raweng.h"

namespace reduction {

// The command: chooses the raw file, recognises its layout and opens the
// import dialog, in which the user checks the settings, reads, sees the
// signals and MuX, calibrates on a monitor and saves. The column table,
// crystal and energy unit carry over to the next import.
void CNVRAW();

// Fills the import dialog from the import's state and EQINI.
void RAWDLG();

// The import dialog's two plots: I0 and signal, and sample (and monitor)
// MuX against energy; nothing without points.
void RAWPLT();

// Converts the energies read to eV, orders the points and merges runs of
// equal energy as the user answers in dialog 121; 1 when the user
// stopped (or the runs were too many to note), else 0.
int RAWENG();

// The same on given columns: converts the first `n` energies from `unit`
// (or from millidegrees), orders the points and merges runs of equal
// energy as the user answers in dialog 121; `n` and `notes` become those
// of the merged points. 1 when the user stopped (or the runs were too
// many to note), else 0.
int raw_energies(std::span<float> energy, const ImportColumns& columns, int& n, int unit, float d_spacing,
                 bool always_millidegrees, std::vector<std::int32_t>& notes);

}  // namespace reduction
