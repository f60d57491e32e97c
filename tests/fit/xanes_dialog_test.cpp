// The three pictures of the XANES dialog saved as PNG images in process,
// for a look at what the user sees (written to the test's folder).
#include <gtest/gtest.h>

#include <filesystem>

#include "fit/analysis/analysis.h"
#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"
#include "xanes_inis.h"

namespace {

TEST(XanesDialog, ThreePicturesSaveAsPng) {
  // The chooser makes the chosen folder current, which is the test's
  // again afterwards; the images go to the test's own folder.
  const std::filesystem::path here = std::filesystem::current_path();
  TemporaryWorkDir dirs;
  write_xanes_ini(core::COMDIR.WRKDIR.trimmed(), "SYNTH.INI", {}, synthetic_measurement);
  // The true arctangent with a Lorentzian a little off, over -20..40 eV;
  // the script runs out with the dialog open.
  ScriptedKit session(
      "file SYNTH.INI\nfield 1145 0.8\nfield 1146 1.5\nfield 1150 0.5\nfield 1151 0.3\nfield 1152 3.5\n"
      "field 1141 -20\nfield 1142 40\nfield 1137 -20\nfield 1138 40\n");
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { fit::XANFIT(); }), 3) << session.transcript();
  kit::WDialogSelect(120);
  for (int field : {2008, 2009, 2010}) {
    const std::string name = dirs.work("xanes_" + std::to_string(field) + ".png");
    kit::IGrSelect(kit::kTargetPicture, field);
    kit::IGrSaveImage(name);
    const std::string bytes = TemporaryWorkDir::read(name);
    ASSERT_GT(bytes.size(), 1000u) << name;
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << name;
  }
  kit::WDialogUnload(120);
  std::filesystem::current_path(here);
}

}  // namespace
