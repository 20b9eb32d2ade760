// The class library the program is written against: the application object, windows and
// dialogs with routing tables, data exchange and painting. Built on the dialog layer; no
// toolkit shows through.
#pragma once

#include "platform/window/cmd_target.h"
#include "platform/window/dialog.h"
#include "platform/window/paint_dc.h"
#include "platform/window/winapp.h"
#include "platform/window/wnd.h"
