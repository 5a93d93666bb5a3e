#include "datastore/core/interruption.h"

#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "datastore/core/error.h"
#include "datastore/core/sql.h"

namespace sorel::interruption {
namespace {

std::atomic<int> signalReceived{0};
std::atomic<isc_db_handle> watched{0};
std::atomic<int> running{0};
int wakePipe[2] = {-1, -1};
std::mutex reactionMutex;
std::function<void()> reaction;

// Only async-signal-safe work here: record the signal and wake the watcher.
void handle(int number) {
  signalReceived.store(number);
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
}

// Cancels the running statement from outside the signal handler, where calling the engine is
// allowed, then lets the program react.
void watcher() {
  for (;;) {
    char byte = 0;
    const auto got = ::read(wakePipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    isc_db_handle db = watched.load();
    if (db != 0 && running.load() > 0) {
      ISC_STATUS_ARRAY status{};
      fb_cancel_operation(status, &db, fb_cancel_raise);
    }
    std::function<void()> react;
    {
      const std::lock_guard<std::mutex> lock(reactionMutex);
      react = reaction;
    }
    if (react) react();
  }
}

// The engine starts shutting itself down on these signals; refused here, the program ends in
// its own order (statement cancelled, transaction rolled back, attachment closed).
int refuseSignalShutdown(const int reason, const int, void*) {
  return reason == fb_shutrsn_signal ? 1 : 0;
}

}  // namespace

void install() {
  static const bool started = [] {
    if (::pipe(wakePipe) != 0) return false;
    for (const int fd : wakePipe) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(wakePipe[1], F_SETFL, O_NONBLOCK);
    std::thread(watcher).detach();
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
    return true;
  }();
  if (!started) return;
  struct sigaction action {};
  action.sa_handler = handle;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : {SIGINT, SIGTERM}) sigaction(number, &action, nullptr);
}

void watch(const QSqlDatabase& db) {
  watched.store(attachmentHandle(db));
}

Watch::Watch(unsigned int attachment) : previous_(watched.exchange(attachment)) {}

Watch::~Watch() {
  watched.store(previous_);
}

// A signal that came before the statement started would find nothing to cancel: the statement
// is not started at all.
Running::Running() {
  check();
  ++running;
}

Running::~Running() {
  --running;
}

void onSignal(std::function<void()> react) {
  const std::lock_guard<std::mutex> lock(reactionMutex);
  reaction = std::move(react);
}

int received() {
  return signalReceived.load();
}

void check() {
  if (const int number = received())
    throw Error(QStringLiteral("Programme interrompu (signal %1) : l'opération en cours a été "
                               "annulée sans rien valider.")
                    .arg(QString::fromLatin1(number == SIGINT ? "SIGINT" : "SIGTERM")));
}

}  // namespace sorel::interruption
