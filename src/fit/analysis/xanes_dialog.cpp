// XANES: dialog 120, where the user models a normalised edge by hand as
// an atomic background plus one Lorentzian, sees the model and residuals
// in three pictures, and reads the residual sums and the feature's area.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/comdir.h"
#include "core/blocks/eqini.h"
#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/searched.h"
#include "core/console/errbox.h"
#include "core/files/rdmux.h"
#include "core/files/rnwini.h"
#include "core/files/textfile.h"
#include "core/startup/failure.h"
#include "fit/analysis/analysis.h"
#include "fit/analysis/xanes.h"
#include "kit/dialogs/chooser.h"
#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/session/message.h"
#include "numeric/callor.h"
#include "numeric/csakm.h"
#include "numeric/numfmt.h"
#include "plot/plcurv.h"

namespace fit {
namespace {

constexpr int kDialog = 120;
constexpr int kPoints = static_cast<int>(core::kMaxPoints);
constexpr int kArcTangent = 1, kFromFile = 2;        // kinds of background (list 1139)
constexpr int kAnalytical = 1, kNumerical = 2;       // kinds of feature area (list 1140)
const char* const kNotNormalised = "Only normalized data can be used in XANES analysis,";
const char* const kFilter = ".INI file|*.INI|";
constexpr int kChooserFlags = 42;

// The model's parameters: they outlive the command.
struct XanesParameters {
  float low = 0, high = 1, skew = 1, background_shift = 0;
  float height = 0, width = 1, peak_shift = 0;
  float area = 0, error = 0;
};
XanesParameters parameters;

// What one run of the command holds besides.
struct Xanes {
  int n = 0;
  std::vector<float> x = std::vector<float>(kPoints), y = std::vector<float>(kPoints);
  float background_start = 0, background_end = 0, xanes_start = 0, xanes_end = 0;
  float lower_bound = 0, upper_bound = 0;  // L and U of the background range
  int background_kind = kArcTangent, xanes_kind = kAnalytical;
  std::string chooser_path;                // the last path chosen
  std::vector<float> file_breaks, file_coef; // spline of the background file

  std::span<const float> xs() const { return std::span(x).first(n); }
  std::span<float> column(int c) { return std::span(core::EQINI.YCOL[c - 1]).first(n); }
  std::array<int, core::kMaxCurves> counts() const {
    std::array<int, core::kMaxCurves> c;
    c.fill(n);
    return c;
  }
};

// The chooser "Select XANES file" on .INI files, starting at `path`;
// `name` becomes the chosen file's whole name. A name longer than an
// .INI name may be is refused, naming the limit, and so is a pick beside
// another file of that name in the work directory; the chooser opens
// again. False when the user cancels.
bool choose_xanes_file(std::string& path, std::string& name) {
  for (;;) {
    std::string chosen = path;
    kit::WSelectFile(kFilter, kChooserFlags, chosen, "Select XANES file");
    if (kit::WInfoDialog(4) != 1) return false;
    name = core::file_part(chosen);
    if (!core::name_fits(name, core::kFileNameLength)) continue;
    path = chosen;
    // The measurement is read from the work directory by its name, so a
    // pick elsewhere beside another file of that name there is refused.
    if (core::picked_is_read(chosen, core::work_path(name))) return true;
  }
}

std::string trimmed(const std::string& text) { return numeric::without_trailing_blanks(text); }

void arctangent_background(Xanes& s) {
  const XanesParameters& p = parameters;
  numeric::CALATN(s.xs(), s.column(2), p.low, p.high, p.background_shift, p.skew);
}

void lorentzian(Xanes& s) {
  const XanesParameters& p = parameters;
  numeric::CALLOR(s.xs(), s.column(4), p.peak_shift, p.width, p.height);
}

void file_stretch(Xanes& s) {
  file_background_stretch(s.xs(), s.background_start, s.background_end, parameters.background_shift,
                          {s.file_breaks, s.file_coef}, s.column(2));
}

// The three pictures and the two residual sums (XANPLT).
void XANPLT(Xanes& s) {
  const std::span<const float> xcol(&core::EQINI.XCOL[0][0], core::kMaxCurves * core::kMaxPoints);
  const std::span<const float> ycol(&core::EQINI.YCOL[0][0], core::kMaxCurves * core::kMaxPoints);
  const std::array<int, core::kMaxCurves> counts = s.counts();
  const std::span<const float> y = s.column(1);
  std::span<float> background = s.column(2), feature = s.column(3), peak = s.column(4), extra = s.column(5);
  const bool analytical = s.xanes_kind == kAnalytical;

  kit::IGrSelect(kit::kTargetPicture, 2008);
  kit::IGrAreaClear();
  for (int j = 0; j < s.n; ++j) extra[j] = background[j] + peak[j];
  plot::PLCURV(xcol, ycol, 5, counts, std::array<int, 5>{1, 1, 0, 0, analytical ? 1 : 0}, " ", "Energy (eV)", "MuX",
               s.background_start, s.background_end);
  kit::WDialogPutReal(1147, static_cast<float>(residual_sum(s.xs(), y, background, s.background_start,
                                                            s.background_end)));

  kit::IGrSelect(kit::kTargetPicture, 2010);
  kit::IGrAreaClear();
  for (int j = 0; j < s.n; ++j) {
    feature[j] = y[j] - background[j];
    extra[j] = feature[j] - peak[j];
  }
  plot::PLCURV(xcol, ycol, 5, counts, std::array<int, 5>{0, 0, 1, analytical ? 1 : 0, 0}, " ", "Energy (eV)", "MuX",
               s.xanes_start, s.xanes_end);
  kit::WDialogPutReal(1148, static_cast<float>(residual_sum(s.xs(), feature, peak, s.xanes_start, s.xanes_end)));

  kit::IGrSelect(kit::kTargetPicture, 2009);
  kit::IGrAreaClear();
  if (analytical)
    plot::PLCURV(xcol.subspan(4 * core::kMaxPoints), ycol.subspan(4 * core::kMaxPoints), 1, counts,
                 std::array<int, 1>{1}, " ", "Energy (eV)", "MuX", s.xanes_start, s.xanes_end);
}

void numerical_area(Xanes& s) {
  int status = 0;
  XANGRD(s.xs(), s.column(3), s.xanes_start, s.xanes_end, parameters.area, parameters.error, status);
}

void put_area() {
  kit::WDialogPutReal(1149, parameters.area);
  kit::WDialogPutReal(1156, parameters.error);
}

void back_to_arctangent(Xanes& s) {
  s.background_kind = kArcTangent;
  kit::WDialogPutOption(1139, 1);
}

// "Data from File" chosen in list 1139: a second normalised measurement
// becomes the background.
void read_background_file(Xanes& s) {
  std::string name;
  if (!choose_xanes_file(s.chooser_path, name)) return back_to_arctangent(s);
  core::FixedText<14> title;
  std::vector<float> xb(kPoints), yb(kPoints);
  if (core::RDMUX(trimmed(name), title, xb, yb, 3, 4) != core::kIniRead) return back_to_arctangent(s);
  if (core::EQINI.IPAR[core::ipar::kStep] < core::ipar::kStepNormalised) {
    core::ERRBOX(kNotNormalised);
    return back_to_arctangent(s);
  }
  const int nb = std::clamp(core::EQINI.IPAR[core::ipar::kPoints], 0, kPoints);
  if (nb < 2) {
    // A background spline needs two points at least.
    core::ERRBOX(trimmed(name) + " holds fewer than two points.");
    return back_to_arctangent(s);
  }
  std::vector<float> breaks(nb), coef(4 * static_cast<std::size_t>(nb));
  numeric::CSAKM(std::span(xb).first(nb), std::span(yb).first(nb), breaks, coef);
  // The background range narrows to what both measurements cover; the
  // fields show it when next left.
  s.lower_bound = std::max(s.x[0], xb[0]);
  s.upper_bound = std::min(s.x[s.n - 1], xb[nb - 1]);
  s.background_start = std::max(s.background_start, s.lower_bound);
  s.background_end = std::min(s.background_end, s.upper_bound);
  s.file_breaks = std::move(breaks);
  s.file_coef = std::move(coef);
  file_stretch(s);
  kit::WDialogPutString(1155, trimmed(name));
  XANPLT(s);
  for (int field : {1143, 1144, 1145}) kit::WDialogFieldState(field, kit::kFieldDisabled);
}

// The action for the field the user has left.
void field_left(Xanes& s, int field) {
  XanesParameters& p = parameters;
  switch (field) {
    case 1139:
      kit::WDialogGetMenu(1139, s.background_kind);
      if (s.background_kind == kFromFile) {
        read_background_file(s);
      } else {
        for (int f : {1143, 1144, 1145}) kit::WDialogFieldState(f, kit::kFieldEnabled);
        kit::WDialogPutString(1155, "ArcTangent");
      }
      break;
    case 1143: case 1144: case 1145: case 1146:
      kit::WDialogGetReal(1146, p.background_shift);
      if (s.background_kind == kArcTangent) {
        kit::WDialogGetReal(1143, p.low);
        kit::WDialogGetReal(1144, p.high);
        kit::WDialogGetReal(1145, p.skew);
        arctangent_background(s);
      } else {
        file_stretch(s);
      }
      XANPLT(s);
      break;
    case 1141: case 1142:
      kit::WDialogGetReal(1141, s.background_start);
      s.background_start = std::max(s.background_start, s.lower_bound);
      kit::WDialogPutReal(1141, s.background_start);
      kit::WDialogGetReal(1142, s.background_end);
      s.background_end = std::min(s.background_end, s.upper_bound);
      kit::WDialogPutReal(1142, s.background_end);
      if (s.background_kind == kFromFile) file_stretch(s);
      XANPLT(s);
      break;
    case 1140:
      kit::WDialogGetMenu(1140, s.xanes_kind);
      if (s.xanes_kind == kNumerical) {
        for (int f : {1150, 1151, 1152}) kit::WDialogFieldState(f, kit::kFieldDisabled);
        numerical_area(s);
      } else {
        for (int f : {1150, 1151, 1152}) kit::WDialogFieldState(f, kit::kFieldEnabled);
        p.area = lorentzian_area(p.height, p.width);
        p.error = 0;
      }
      put_area();
      break;
    case 1150: case 1151: case 1152: {
      float width = p.width;
      kit::WDialogGetReal(1151, width);
      // A width of 0 or below has no Lorentzian: the field keeps the last one.
      if (!(width > 0)) {
        kit::WDialogPutReal(1151, p.width);
        break;
      }
      p.width = width;
      kit::WDialogGetReal(1150, p.height);
      kit::WDialogGetReal(1152, p.peak_shift);
      p.area = lorentzian_area(p.height, p.width);
      kit::WDialogPutReal(1149, p.area);
      lorentzian(s);
      XANPLT(s);
      break;
    }
    case 1137: case 1138:
      kit::WDialogGetReal(1137, s.xanes_start);
      kit::WDialogGetReal(1138, s.xanes_end);
      XANPLT(s);
      if (s.xanes_kind == kNumerical) {
        numerical_area(s);
        put_area();
      }
      break;
    default:
      break;
  }
}

// The message types the dialog acts on; the states found come back at its end.
class MessageEnables {
 public:
  MessageEnables() {
    for (int type = 1; type <= kit::kMessageTypes; ++type) {
      const bool wanted = type == kit::kPushButton || type == kit::kExpose || type == kit::kCloseRequest ||
                          type == kit::kFieldChanged;
      kit::WMessageEnable(type, wanted ? 1 : 0);
    }
  }

 private:
  kit::KeptMessageEnables kept_;
};

void end_dialog() {
  kit::WDialogSelect(kDialog);
  kit::WDialogHide();
  kit::WDialogUnload(kDialog);
}

// Reads the measurement and fills the dialog; false when the command ends.
bool start(Xanes& s) {
  s.chooser_path = core::data_path(core::COMDIR.WRKDIR, core::COMDIR.LENWRK, "");
  std::string name;
  if (!choose_xanes_file(s.chooser_path, name)) return false;
  core::FixedText<14> title;
  if (core::RDMUX(trimmed(name), title, s.x, s.y, 3, 4) != core::kIniRead) return false;
  if (core::EQINI.IPAR[core::ipar::kStep] < core::ipar::kStepNormalised) {
    core::ERRBOX(kNotNormalised);
    return false;
  }
  s.n = std::clamp(core::EQINI.IPAR[core::ipar::kPoints], 0, kPoints);
  if (s.n < 1) return false;
  kit::WDialogTitle("XANES analysis of " + trimmed(name));

  const float* r = core::EQINI.RPAR;
  const float e0 = r[core::rpar::kEdgeEnergy];
  s.background_start = r[core::rpar::kPreEdgeStart] - e0;
  s.background_end = r[core::rpar::kNormalisationEnergy];
  s.xanes_start = r[core::rpar::kPreEdgeEnd] - e0;
  s.xanes_end = r[core::rpar::kBackgroundMin];
  s.lower_bound = s.x[0];
  s.upper_bound = s.x[s.n - 1];

  XanesParameters& p = parameters;
  kit::WDialogPutString(1136, trimmed(name));
  kit::WDialogPutReal(1143, p.low);
  kit::WDialogPutReal(1144, p.high);
  kit::WDialogPutReal(1145, p.skew);
  kit::WDialogPutReal(1146, p.background_shift);
  kit::WDialogPutReal(1141, s.background_start);
  kit::WDialogPutReal(1142, s.background_end);
  kit::WDialogGetMenu(1139, s.background_kind);
  kit::WDialogPutReal(1137, s.xanes_start);
  kit::WDialogPutReal(1138, s.xanes_end);
  kit::WDialogPutReal(1151, p.width);
  kit::WDialogPutReal(1152, p.peak_shift);
  kit::WDialogGetMenu(1140, s.xanes_kind);
  kit::WDialogPutReal(1149, p.area);

  arctangent_background(s);
  for (int c = 0; c < static_cast<int>(core::kMaxCurves); ++c) std::copy_n(s.x.begin(), s.n, core::EQINI.XCOL[c]);
  const std::span<float> y = s.column(1), background = s.column(2), feature = s.column(3);
  std::copy_n(s.y.begin(), s.n, y.begin());
  // The feature's height starts as the largest excess over the background.
  p.height = -3.4028235e38f;
  for (int j = 0; j < s.n; ++j) {
    feature[j] = y[j] - background[j];
    p.height = std::max(p.height, feature[j]);
  }
  kit::WDialogPutReal(1150, p.height);
  lorentzian(s);
  XANPLT(s);
  return true;
}

}  // namespace

void XANFIT() {
  const MessageEnables enables;
  Xanes s;
  kit::WDialogLoad(kDialog);
  kit::WDialogSelect(kDialog);
  kit::WDialogShow(-1, -1, 0, 3);
  bool started = false;
  core::run_dialog_action([&] { started = start(s); });
  if (!started) return end_dialog();
  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    if ((type == kit::kPushButton && (record.value1 == 1 || record.value1 == 2)) || type == kit::kCloseRequest) {
      kit::WMessageEnable(kit::kFieldChanged, 0);
      return end_dialog();
    }
    if (type == kit::kExpose) {
      core::run_dialog_action([&] { XANPLT(s); });
    } else if (type == kit::kFieldChanged && record.value1 != record.value2) {
      // A background file that fails to read leaves the background as it was.
      if (!core::run_dialog_action([&] { field_left(s, record.value1); }) && record.value1 == 1139)
        back_to_arctangent(s);
    }
  }
}

}  // namespace fit
