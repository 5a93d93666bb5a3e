#pragma once

#include <QSqlDatabase>
#include <functional>

namespace sorel::interruption {

// SIGINT and SIGTERM end both programs cleanly: the signal is recorded, the statement running on
// the watched connection is cancelled, and the next database call throws Error, so every open
// Transaction rolls back and the connection is closed on the way out. The embedded engine puts
// its own handlers on these signals (they would shut the engine down under the program, which
// then runs on a dead connection or hangs while closing it): install() refuses that shutdown
// through the engine's confirmation callback and is called again after each connection opens,
// so our handlers are the ones in place.
void install();

// The connection whose running statement a signal cancels.
void watch(const QSqlDatabase& db);

// For its lifetime, the attachment (a handle of the client library) whose running statement a
// signal cancels; the connection watched before is watched again after.
class Watch {
 public:
  explicit Watch(unsigned int attachment);
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

 private:
  unsigned int previous_;
};

// Marks a statement running on the watched connection for its lifetime: only such a statement is
// cancelled (a cancellation asked while none runs would strike the next call, even the closing).
// Throws Error instead when a signal already came: there would be nothing to cancel yet.
class Running {
 public:
  Running();
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

// Called (on a thread of its own) after each signal, once the running statement is cancelled.
void onSignal(std::function<void()> reaction);

// The signal received, 0 when none.
int received();

// Throws Error when a signal has been received.
void check();

}  // namespace sorel::interruption
