// What platform/serial/winserial.h declares beyond kernel32's calls, on Windows.
#include "platform/serial/winserial.h"

HANDLE g_hPort = nullptr;

// Windows keeps its list of COM ports current itself: a port plugged in is there at the next
// open, so there is no map to rebuild.
void RescanSerialPorts() {}
