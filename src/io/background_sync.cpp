#include "io/background_sync.h"

#include <linux/aio_abi.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace {
// The kernel's asynchronous I/O calls, which the C library does not wrap.
long IoSetup(unsigned n, aio_context_t* context) { return ::syscall(SYS_io_setup, n, context); }
long IoDestroy(aio_context_t context) { return ::syscall(SYS_io_destroy, context); }
long IoSubmit(aio_context_t context, long n, iocb** requests) { return ::syscall(SYS_io_submit, context, n, requests); }
long IoGetEvents(aio_context_t context, long least, long most, io_event* events, timespec* timeout) {
  return ::syscall(SYS_io_getevents, context, least, most, events, timeout);
}

// One context for the process, made on first use and kept: taking one down
// waits for the kernel (tens of milliseconds), longer than a sync behind
// saves. The sync that has a request in it owns it until it takes the result.
std::atomic<aio_context_t> sharedContext{0};
std::atomic<bool> contextUnavailable{false};
std::atomic<const ToBackgroundSync*> contextOwner{nullptr};

aio_context_t SharedContext() {
  if (aio_context_t made = sharedContext.load(std::memory_order_acquire)) return made;
  if (contextUnavailable.load(std::memory_order_relaxed)) return 0;
  aio_context_t fresh = 0;
  if (IoSetup(1, &fresh) != 0) {
    contextUnavailable.store(true, std::memory_order_relaxed);
    return 0;
  }
  aio_context_t expected = 0;
  if (sharedContext.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) return fresh;
  IoDestroy(fresh);  // another thread made one first
  return expected;
}
}  // namespace

void ToBackgroundSync::Start(int fd) {
  if (unavailable_ || fd < 0) return;
  if (pending_) Reap(false);
  if (pending_ || unavailable_) return;
  const aio_context_t context = SharedContext();
  if (!context) {
    unavailable_ = true;
    return;
  }
  const ToBackgroundSync* none = nullptr;
  if (!contextOwner.compare_exchange_strong(none, this, std::memory_order_acq_rel)) return;  // another file's turn
  iocb request;
  std::memset(&request, 0, sizeof request);
  request.aio_fildes = static_cast<uint32_t>(fd);
  request.aio_lio_opcode = IOCB_CMD_FDSYNC;
  iocb* requests[1] = {&request};
  if (IoSubmit(context, 1, requests) == 1) {
    pending_ = true;
  } else {
    unavailable_ = true;  // an older kernel, a file the kernel cannot sync so, or a forked child
    contextOwner.store(nullptr, std::memory_order_release);
  }
}

void ToBackgroundSync::Reap(bool wait) {
  io_event event;
  timespec now{0, 0};
  long got;
  do {
    got = IoGetEvents(sharedContext.load(std::memory_order_acquire), 1, 1, &event, wait ? nullptr : &now);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return;  // still running
  pending_ = false;
  contextOwner.store(nullptr, std::memory_order_release);
  if (got < 0) {
    unavailable_ = true;
    failed_ = true;  // the sync can no longer be waited for: its outcome is unknown
  } else if (event.res == -EINVAL || event.res == -EOPNOTSUPP) {
    unavailable_ = true;  // not a file the kernel syncs this way
  } else if (event.res < 0) {
    failed_ = true;
  }
}

bool ToBackgroundSync::Finish() {
  if (pending_) Reap(true);
  const bool ok = !failed_;
  failed_ = false;
  return ok;
}
