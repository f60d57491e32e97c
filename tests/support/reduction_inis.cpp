/*
 * Builds a measurement .INI and its journal from a raw spectrum with the program's own file layer.
 * It points COMDIR at the work folder and reads three columns into fixed 4096-point buffers. It
 * then fills EQINI with a transmission setup and writes both files through WNWINI and Crjou.
 * Finally it restores COMDIR and EQINI from copies taken at the start.
 */
#include "support/reduction_inis.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "core/blocks/comdir.h"
#include "core/blocks/eqini.h"
#include "core/files/crjou.h"
#include "core/files/rdraw.h"
#include "core/files/wnwini.h"
#include "numeric/caldsp.h"

int write_reduction_ini(const RawSpectrum& spectrum, const std::string& work_dir) {
  // Copies of the directories and of every EQINI parameter, taken before anything is changed and
  // put back at the end.
  const core::Comdir saved_dirs = core::COMDIR;
  const std::vector<std::int32_t> saved_ipar(std::begin(core::EQINI.IPAR), std::end(core::EQINI.IPAR));
  const std::vector<float> saved_rpar(std::begin(core::EQINI.RPAR), std::end(core::EQINI.RPAR));
  const core::FixedText<4> saved_xtal = core::EQINI.XTAL;
  core::COMDIR.WRKDIR = work_dir;
  core::COMDIR.LENWRK = static_cast<std::int32_t>(work_dir.size());

  // The buffers are sized to capacity; only the first read.points entries hold data.
  constexpr std::size_t kPoints = 4096;
  std::vector<float> energy(kPoints), i0(kPoints), it(kPoints), monitor1(kPoints), monitor2(kPoints);
  const std::string path = std::string(VORN_REALDATA_DIR) + "/raw/" + spectrum.raw_name;
  const core::RawRead read = core::read_raw_columns(path, spectrum.header_lines, {1, 2, 3, 3, 0, 0, 0, 0}, 3,
                                                    core::ipar::kTransmission, core::ipar::kMonitorNone,
                                                    {energy, i0, it, monitor1, monitor2});
  // A failed read throws before EQINI is cleared or any file is written.
  if (!read.status.ok) throw std::runtime_error(read.status.message);

  std::int32_t* p = core::EQINI.IPAR;
  float* r = core::EQINI.RPAR;
  // Every parameter is zeroed first, so no value left by an earlier test reaches the written file.
  std::fill(p, p + core::kIparSize, 0);
  std::fill(r, r + core::kRparSize, 0.0f);
  p[core::ipar::kExperiment] = core::ipar::kTransmission;
  p[core::ipar::kMonitor] = core::ipar::kMonitorNone;
  p[core::ipar::kSource] = 1;
  p[core::ipar::kReflection] = 111;
  p[core::ipar::kFileCount] = 1;
  p[core::ipar::kPoints] = read.points;
  p[core::ipar::kStep] = core::ipar::kStepNone;
  // The d-spacing comes from CALDSP for the same reflection, 111, that was just stored in IPAR.
  r[core::rpar::kDSpacing] = numeric::CALDSP(1, 111);
  core::EQINI.XTAL = "Si  ";
  // WNWINI takes a third signal column; an all-zero one is passed for it.
  const std::vector<float> signal3(kPoints, 0.0f);
  core::WNWINI(spectrum.ini_name, spectrum.raw_name, energy, i0, it, signal3, std::span(core::EQINI.IPAR),
               std::span(core::EQINI.RPAR), core::EQINI.XTAL);
  const std::array<std::string, 4> experiments = {"Transmission", "Fluorescence", "Fluorescence", "MuX"};
  const std::vector<std::string> sources(11, "NSLS");
  // Only the first read.points energies go to the journal, not the whole 4096-entry buffer.
  core::Crjou(core::journal_of(spectrum.ini_name), spectrum.raw_name, {}, experiments, sources,
              std::span(energy).first(static_cast<std::size_t>(read.points)), {});

  core::COMDIR = saved_dirs;
  std::copy(saved_ipar.begin(), saved_ipar.end(), core::EQINI.IPAR);
  std::copy(saved_rpar.begin(), saved_rpar.end(), core::EQINI.RPAR);
  core::EQINI.XTAL = saved_xtal;
  return read.points;
}
