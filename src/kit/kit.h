// The platform layer in one include: windows, menus, the console editor,
// messages, boxes, choosers, help, dialogs and grids, graphics and
// toolbars, and the session.
#pragma once
#include "kit/dialogs/chooser.h"
#include "kit/dialogs/dialog.h"
#include "kit/windows/editor.h"
#include "kit/session/failure.h"
#include "kit/graphics/graphics.h"
#include "kit/dialogs/grid.h"
#include "kit/windows/help.h"
#include "kit/session/message.h"
#include "kit/dialogs/msgbox.h"
#include "kit/session/os.h"
#include "kit/graphics/pgraph.h"
#include "kit/resources/resources.h"
#include "kit/session/session.h"
#include "kit/windows/toolbar.h"
#include "kit/windows/window.h"
