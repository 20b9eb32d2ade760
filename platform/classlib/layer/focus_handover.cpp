// The focus handover on the dialog layer: nothing to do. The layer takes Enter, Escape and F1
// at the dialog whether or not a control has the focus, and leaves a disabled control's dialog
// without one, as Windows does.
#include "platform/classlib/focus_handover.h"

void HandOverFocusBeforeDisabling(HWND) {}
