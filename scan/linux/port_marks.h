// The ports this process has marked for its exclusive use (TIOCEXCL). A mark outlives its
// holder on a pseudo-terminal whose far side stays open, and every later open would call the
// port held by another program; a process that ends without waiting for its ports (a second
// stop) lifts their marks first through this list.
#pragma once

namespace scan {

// From open to close of a port whose open set the mark.
void RememberMarkedPort(int fd);
void ForgetMarkedPort(int fd);

// Lifts the mark of every port remembered, whatever their threads are doing. Safe in a signal
// handler.
void LiftPortMarks();

}  // namespace scan
