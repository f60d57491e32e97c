// The one definition of every shared block; all start zero (texts blank).
#include "core/comdir.h"
#include "core/eqini.h"
#include "core/exawrk.h"
#include "core/fftcom.h"
#include "core/ininam.h"
#include "core/machid.h"
#include "core/pltwin.h"
#include "core/splwrk.h"

namespace core {

Machid MACHID;
Comdir COMDIR;
int PLTWIN = 0;
int CONWIN = 0;
Eqini EQINI;
Ininam ININAM;
Fftcom FFTCOM;
Splwrk SPLWRK;
Exawrk EXAWRK;

}  // namespace core
