// Opens of device nodes, as inotify reports them: a watch on a node's inode counts every open
// through that inode, whichever path or hard link led to it, at no cost until it is read.
// inotify sees nothing else: an open through another node of the same device (made with
// mknod, as a container's --device does), a descriptor handed to a child or passed over a
// socket. And it merges two identical events in a row that nobody has read yet, so a count
// says "at least one open", not how many.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

namespace serial {

struct SeenOpens {
  std::map<int, int> opens;  // watch -> events of an open since the last read
  std::set<int> gone;        // watches the kernel removed: their node was deleted or unmounted
  bool overflow = false;     // the queue overflowed: any watched node may have been opened
};

class NodeOpens {
 public:
  NodeOpens();  // when the kernel refuses an inotify instance (its limit reached), Watch fails
  ~NodeOpens();
  NodeOpens(const NodeOpens&) = delete;
  NodeOpens& operator=(const NodeOpens&) = delete;

  // A watch on the inode `path` leads to (symlinks followed); nullopt when none could be added.
  std::optional<int> Watch(const std::string& path);

  // The events queued since the last call; does not wait.
  SeenOpens Take();

 private:
  int fd_ = -1;
};

}  // namespace serial
