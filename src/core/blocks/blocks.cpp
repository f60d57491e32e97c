// The one definition of every shared block; all start zero (texts blank).
#include "core/blocks/comdir.h"
#include "core/blocks/eqini.h"
#include "core/blocks/exawrk.h"
#include "core/blocks/fftcom.h"
#include "core/blocks/ininam.h"
#include "core/blocks/machid.h"
#include "core/blocks/pltwin.h"
#include "core/blocks/splwrk.h"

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
