#pragma once

namespace sorel {

// While one lives, the transactions this thread starts do not wait for a row another desk holds:
// the write is refused at once as a conflict. Used to take a new row's number, where the next
// number is tried at once rather than waiting to learn that this one is gone.
class NoWaitScope {
 public:
  NoWaitScope();
  ~NoWaitScope();
  NoWaitScope(const NoWaitScope&) = delete;
  NoWaitScope& operator=(const NoWaitScope&) = delete;
};

// False inside a NoWaitScope of this thread.
bool waitsForOtherDesks();

}  // namespace sorel
