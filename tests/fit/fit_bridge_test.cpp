// The fit on the model block: the Cu foil put into FITMOD and FITWRK,
// its ranges prepared, checked, refined and stored back.
#include "fit/engine/fit_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/files/channel.h"
#include "cu_foil.h"
#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"

namespace {

// The Cu foil's model and data in blocks of their own (FITWRK is large).
struct CuFoilBlocks {
  // CuFoilFit supplies the Cu data, the r grid, the data's transform, the reference tables and a
  // model the engine fits directly.
  CuFoilFit engine;
  fit::Fitmod model;
  std::unique_ptr<fit::Fitwrk> work = std::make_unique<fit::Fitwrk>();

  CuFoilBlocks() {
    const std::size_t n = engine.cu.k.size();
    // Data arrays are copied point by point, so their length n sets NPTDAT, and every error is
    // fixed at 0.001.
    std::copy(engine.cu.k.begin(), engine.cu.k.end(), work->KDAT);
    std::copy(engine.cu.chi.begin(), engine.cu.chi.end(), work->CHIDAT);
    std::fill(work->ERRDAT, work->ERRDAT + n, 0.001);
    std::copy(engine.r.begin(), engine.r.end(), work->RGRID);
    std::copy(engine.data_ft.begin(), engine.data_ft.end(), work->FTDAT);
    const ReferenceTables& feff = engine.feff;
    // The reference tables go into row 1, the index that NPREF[1] and REFDST[1] also use for shell
    // 1.
    std::copy(feff.amplitude_breaks.begin(), feff.amplitude_breaks.end(), work->AMPBRK[1]);
    std::copy(feff.amplitude_coef.begin(), feff.amplitude_coef.end(), work->AMPCOF[1]);
    std::copy(feff.phase_breaks.begin(), feff.phase_breaks.end(), work->PHABRK[1]);
    std::copy(feff.phase_coef.begin(), feff.phase_coef.end(), work->PHACOF[1]);
    model.NPREF[1] = static_cast<int>(feff.k.size());
    model.NPTDAT = static_cast<int>(n);
    model.NRTOT = 401;
    model.NSHELL = 1;
    model.FITTYP = fit::fittype::kChiInR;
    model.KMIN = 3, model.KMAX = 14, model.RMIN = 1.7, model.RMAX = 2.9, model.KWEIGHT = 2;
    // Slot 0 holds the data's k span and slot 2 the reference's k span, both taken from the first
    // and last grid points.
    model.RELKLO[0] = engine.cu.k.front(), model.RELKHI[0] = engine.cu.k.back();
    model.RELKLO[2] = feff.k.front(), model.RELKHI[2] = feff.k.back();
    model.REFDST[1] = 2.5478;
    model.backsc(1) = "Cu";
    model.reffil(1) = "CUFEFF.REF";
    model.DATFIL = "CU10K.CHI";
    // The engine's model is 0-based by shell and by parameter, while the block is 1-based, hence
    // the j - 1.
    for (int j = 1; j <= 8; ++j) {
      model.param(j, 1) = engine.model.param[0][j - 1];
      model.lower(j, 1) = engine.model.lower[0][j - 1];
      model.upper(j, 1) = engine.model.upper[0][j - 1];
      model.free_flag(j, 1) = engine.model.free[0][j - 1];
    }
  }
};

TEST(FitBridge, TheBlocksGiveTheEnginesResult) {
  CuFoilBlocks blocks;
  fit::prepare_ranges(blocks.model, *blocks.work);
  // prepare_ranges sets 1-based range indices. Each must be the engine's 0-based index plus one,
  // and NRFIT must equal its r-point count.
  EXPECT_EQ(blocks.model.IK1, blocks.engine.data.ik1 + 1);
  EXPECT_EQ(blocks.model.IK2, blocks.engine.data.ik2 + 1);
  EXPECT_EQ(blocks.model.IKR1, blocks.engine.data.ikr1 + 1);
  EXPECT_EQ(blocks.model.IKR2, blocks.engine.data.ikr2 + 1);
  EXPECT_EQ(blocks.model.IR1, blocks.engine.data.ir1 + 1);
  EXPECT_EQ(blocks.model.NRFIT, blocks.engine.data.n_r());

  TemporaryWorkDir dirs;
  // Channel 4 is opened on a log file because FITMUL is given unit 4 to write to. It is closed
  // after the fit.
  ASSERT_TRUE(core::open_channel(4, dirs.work("CU.LOG"), true));
  ScriptedKit session("");
  // With an empty script, CHKRNG must return 1, finding nothing to list and not pausing.
  EXPECT_EQ(fit::CHKRNG(blocks.model, *blocks.work), 1);
  fit::BlockFit fit;
  fit::fit_data_from_blocks(blocks.model, *blocks.work, 0, fit);
  fit::ShellModel shells = fit::to_shell_model(blocks.model);
  int weight = 0;
  fit::FITMUL(fit.data, shells, weight, 4, fit::fit_texts(blocks.model));
  core::close_channel(4);
  fit::store_parameters(shells, blocks.model);

  // The engine fits its own copy directly. Parameters 3 to 6 of the block fit must then be exactly
  // equal.
  fit::refine_model(blocks.engine.data, blocks.engine.model, blocks.engine.work);
  for (int j = 3; j <= 6; ++j)
    EXPECT_EQ(blocks.model.param(j, 1), blocks.engine.model.param[0][j - 1]) << j;
}

TEST(FitBridge, FitmulOnTheBlocksStoresTheFit) {
  CuFoilBlocks blocks;
  fit::prepare_ranges(blocks.model, *blocks.work);
  TemporaryWorkDir dirs;
  ASSERT_TRUE(core::open_channel(4, dirs.work("CU.LOG"), true));
  ScriptedKit session("");
  // This FITMUL overload takes the blocks themselves and stores the fitted parameters, free count
  // and iterations back into the model.
  const fit::FitOutcome outcome = fit::FITMUL(blocks.model, *blocks.work, 0, 4);
  fit::write_results(4, blocks.model, outcome);
  core::close_channel(4);
  EXPECT_EQ(blocks.model.NFREE, 4);
  EXPECT_EQ(blocks.model.NITER, outcome.evaluations);
  EXPECT_NEAR(blocks.model.param(5, 1), 2.546, 0.001);
  EXPECT_EQ(blocks.model.param(2, 1), blocks.model.param(3, 1)) << "no lambda: Ncor = N";
  const std::string log = TemporaryWorkDir::read(dirs.work("CU.LOG"));
  EXPECT_NE(log.find(" Results: "), std::string::npos);
  EXPECT_NE(log.find(" r-space fit CU10K.CHI"), std::string::npos) << log;
}

TEST(FitBridge, RangeCheckListsAndPauses) {
  CuFoilBlocks blocks;
  blocks.model.KMIN = 2.0;
  blocks.model.lower(6, 1) = -20.0;  // removes k² 5.2 > kmin²
  fit::prepare_ranges(blocks.model, *blocks.work);
  // The script answers the pause with one line. The transcript then shows what was listed, the
  // prompt and the entry.
  ScriptedKit session("line\n");
  // CHKRNG returns 0 once it has listed a limit that may cause trouble.
  EXPECT_EQ(fit::CHKRNG(blocks.model, *blocks.work), 0);
  // The reference starts at k 0: only the shell's E0 limit is listed.
  EXPECT_EQ(session.transcript(),
            "console: Shell    1, E0 shift : lower limit may cause crash during fit.\n"
            "prompt: Press <RETURN> to continue... \n"
            "entered: \n");
}

}  // namespace
