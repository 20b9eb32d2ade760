// The instrument's end of a serial line: a new pseudo-terminal whose other end the program
// opens by path, or a real serial device for a null-modem cable.
#pragma once

#include <string>

namespace sim {

// Owns the descriptors; moving hands them on, destruction (or Close) closes them.
class SimLine {
 public:
  // A pseudo-terminal whose far end is raw 9600 8N1 before this returns. Throws
  // std::system_error when the system has no pseudo-terminal to give.
  static SimLine OpenPseudoTerminal();
  // A serial device set to raw 9600 8N1. Throws std::system_error when it cannot be opened.
  static SimLine OpenDevice(const std::string& path);

  SimLine(SimLine&& other) noexcept;
  SimLine& operator=(SimLine&& other) noexcept;
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;
  ~SimLine();

  // Non-blocking descriptor that carries the instrument's side of the line; -1 once closed.
  int Fd() const { return fd_; }
  // The path the program opens.
  const std::string& Path() const { return path_; }
  // Bytes sent that the far end has not read yet; always 0 for a real device, which cannot tell.
  std::size_t UnreadAtFarEnd() const;
  // Pulls the plug: for a pseudo-terminal the far end sees a hang-up and the path vanishes,
  // while its number stays taken until the line is destroyed, so that the path of a
  // vanished port never leads to another program's pseudo-terminal.
  void Close();

 private:
  SimLine(int fd, int keptFarEnd, std::string path);

  int fd_ = -1;
  // Our own descriptor of the far end, held so that the program closing its descriptor
  // between two exchanges never hangs the line up.
  int keptFarEnd_ = -1;
  std::string path_;
};

}  // namespace sim
