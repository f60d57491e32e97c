// The kit's 2-D graphics: drawing into the plot window or a picture field
// of a dialog, in graphics units (0..1 across the target, y upward), and
// saving the drawing as an image file.
//
// Every drawing target keeps its own image, which stays on the screen
// after the drawing routine returns and is what IGrSaveImage writes and
// IGrPrintImage prints. Texts are Windows-1252 bytes (0xC5 is the
// Angstrom sign).
#pragma once
#include <functional>
#include <span>
#include <string>

namespace kit {

// Drawing target types of IGrSelect.
constexpr int kTargetWindow = 1;   // id: the window's handle (0 the plot window)
constexpr int kTargetPicture = 3;  // id: a picture field of the current dialog

// Makes window `id` (type 1) or picture field `id` of the current dialog
// (type 3) the target of the drawing calls; the units of the graph last
// drawn there come back with it. Other types are ignored.
void IGrSelect(int type, int id);

// The current drawing target: query 1 its type (kTargetWindow or
// kTargetPicture), 2 its width and 3 its height in pixels; others 0.
int IGrInfoTarget(int query);

// Clears the whole target to the background (white).
void IGrAreaClear();

// The drawing of window `handle`, kept for the time after the routine
// that made it has stopped waiting on it: whenever the window's drawing
// takes another size (its frame dragged, or the script line `resize`),
// the kit clears it and calls `draw` with that window current and its
// drawing the target, so that the picture is drawn anew at that size;
// the current window and target and the pen, text and graph settings
// are as before afterwards. A picture stretched since it was drawn is
// drawn again at once. Any other drawing on the window, clearing it
// among them, forgets `draw`.
void IGrKeepDrawing(int handle, std::function<void()> draw);

// Lines in the current colour and line type: the pen moves to (x, y), or
// draws a line to it.
void IGrMoveTo(float x, float y);
void IGrLineTo(float x, float y);

// Rectangle with corners (x1, y1) and (x2, y2): outline or filled as set
// by IGrFillPattern.
void IGrRectangle(float x1, float y1, float x2, float y2);

// Marker number `marker` centred at (x, y): 1 plus, 2 cross, 3 circle,
// 4 square, 5 triangle, 6 diamond, 7 star; 0 and others a dot.
void IGrMarker(float x, float y, int marker);

// Colour by number 0..255 of the kit's palette (223 black, 31 red,
// 159 blue, 95 green, 1 near white, ...), or by name: the first of Red,
// Green, Blue, Black, White, Yellow, Cyan, Magenta, Grey whose name begins
// with `name` (case ignored, "BLA" black, "BLU" blue). An unknown name
// keeps the colour.
void IGrColourN(int number);
void IGrColour(const std::string& name);
// Red, green and blue (0..255 each) of palette number `number`.
void PaletteColour(int number, int& red, int& green, int& blue);

// Line type: 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 long dashes.
void IGrLineType(int type);

// Character settings for IGrCharOut and the graph texts: set "H" or "S",
// font number, spacing "F" (fixed) or "P" (proportional) are kept but all
// draw the same sans-serif font; size as width and height factors (1.0 a
// normal text); justification "L", "C" or "R" (first letter counts).
void IGrCharSet(const std::string& set);
void IGrCharFont(int font);
void IGrCharSpacing(const std::string& spacing);
void IGrCharSize(float width, float height);
void IGrCharJustify(const std::string& justify);

// Text whose left end, centre or right end (as justified) stands at x and
// whose middle height is at y.
void IGrCharOut(float x, float y, const std::string& text);
// The same, for texts in dialogs' pictures.
void WGrTextString(float x, float y, const std::string& text);

// Fill of rectangles: pattern 0 outline only, any other a solid fill.
// Density and direction are kept for callers that set them.
void IGrFillPattern(int pattern, int density, int direction);

// "N" normal drawing, "E" exclusive-or drawing (drawing the same figure
// twice restores what was there).
void IGrPlotMode(const std::string& mode);

// Mouse cursor over the drawing targets: 0 the pointer, 3 a cross-hair.
void WCursorShape(int shape);
// Query 1: the cursor shape in force; others 0.
int WInfoMouse(int query);

// Largest and smallest value of `values` (both 0 when it is empty).
void IRealMaxMin(std::span<const float> values, float& largest, float& smallest);

// Writes the current target's drawing to `name` (trailing blanks cut):
// a Windows bitmap when the name ends in ".BMP", a PNG image for ".PNG"
// (case ignored), else a PCX image, through the safe writer (replace_file:
// a temporary file renamed over the old one). A blank name writes nothing.
// A file that cannot be written (write-protected among them) is left as it
// was and sets InfoError. 0, or the error number of the failure (EPERM
// write-protected, EIO when the drawing could not be encoded), for
// write_failure_message.
int IGrSaveImage(const std::string& name);

}  // namespace kit

namespace kit {

// Prints the current target's drawing: the print dialog, then the drawing
// scaled to fit the page, in the orientation chosen in the page set-up;
// while none was chosen, a drawing wider than tall on a landscape page.
// In a scripted session the line "print FILE.pdf" answers the dialog by
// printing into that PDF file, "print cancel" cancels it.
void IGrPrintImage();

// Printer set-up: `option` 3 (and any other) shows the page set-up dialog
// of the printer that IGrPrintImage uses. In a scripted session the line
// "pagesetup portrait|landscape|cancel" answers it.
void WHardcopyOptions(int option);

}  // namespace kit
