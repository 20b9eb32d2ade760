// The class library the program is written against: the application object, windows and
// dialogs with routing tables, data exchange and painting. Built on the dialog layer; no
// toolkit shows through.
#pragma once

#include "platform/classlib/cmd_target.h"
#include "platform/classlib/dialog.h"
#include "platform/classlib/paint_dc.h"
#include "platform/classlib/winapp.h"
#include "platform/classlib/wnd.h"
