// The plot window's event loop and the small services around a plot:
// entering an x range, picking a point, saving the graph or its numbers.
#pragma once
#include <span>
#include <string>

namespace plot {

// Event codes of PLEVNT.
inline constexpr int kLeavePlot = 0;
inline constexpr int kRedraw = 7;
inline constexpr int kSaveData = 40010;
inline constexpr int kEnterRange = 40026;
inline constexpr int kGraphicalZoom = 40027;

// The status a plot routine gives when the user left the plot with the
// Escape key: the console's escape status.
inline constexpr int kPlotEscaped = 1;

// Serves the plot window until the user leaves the plot (a key, the OK
// button, a close request: code 0), the window was exposed or resized
// (7: cleared, to be drawn again), or asked for Save Data, Enter Range or
// Graphical zoom (their command ids). Save Graph, Page Setup, Print and
// Help are served here. Save Graph, Save Data and Print are enabled while
// the plot is open and greyed when it is left.
void PLEVNT(int& code);
// The same; `escaped` tells whether the plot was left with the Escape key
// (false for any other way out or any other code).
void PLEVNT(int& code, bool& escaped);

// Console dialogue for a new x range: shows DLO..DHI and the present
// XMIN, XMAX and asks for both; they change only when both answers are
// complete and XMIN < XMAX. `status` is the last answer's (1 escape).
void ASKXRG(float dlo, float dhi, float& xmin, float& xmax, int& status);

// Waits for a left click in the plot window and returns the point in the
// plot units of the graph drawn last; everything else meanwhile is
// dropped.
void PLPICK(float& x, float& y);

// "Save Plot" of the plot dialogs: the save dialog in the work directory,
// then the drawing selected last as a PNG, BMP or PCX file (save_image).
// The status then tells how that save went: "Status: the plot was saved"
// or "Status: the plot was not saved"; a cancelled dialog leaves it.
void SAVEPLOT();

// Saves the drawing selected last as the image `name` (IGrSaveImage);
// one that was not written (write-protected among them) is said in the
// error box with the reason, and false returned.
bool save_image(const std::string& name);

// "Save Data" of the plot dialogs: the flagged curves of XCOL and YCOL
// over XMIN..XMAX as .ASC columns, named by `legends`.
void PLSDAT(int ncurv, std::span<const int> flags, std::span<const int> n_points,
            std::span<const std::string> legends, float xmin, float xmax);

}  // namespace plot
