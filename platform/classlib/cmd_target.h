// CCmdTarget: the base of every class-library object that a routing table serves.
#pragma once

#include "platform/classlib/afx_msgmap.h"

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  // The routing table of the most derived class, chained to its bases.
  virtual const MessageMap* GetMessageMap() const;
};
