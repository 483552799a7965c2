// Syncs a file that is still being written, behind the writer: an fdatasync
// is handed to the kernel's asynchronous I/O and runs while the writer goes
// on, so that the final fsync, which makes the whole file durable, finds
// little left to flush. The writer starts no thread; the kernel runs the sync.
//
// One such sync runs at a time in the process (a file whose turn it is not
// is simply not synced behind). It is a hint for speed, except for what it
// learns: an I/O error that a sync reports is kept, because the final fsync
// may no longer report an error that an earlier sync has already seen.
#pragma once

class ToBackgroundSync {
 public:
  ToBackgroundSync() = default;
  ToBackgroundSync(const ToBackgroundSync&) = delete;
  ToBackgroundSync& operator=(const ToBackgroundSync&) = delete;
  ~ToBackgroundSync() { Finish(); }

  // Starts a sync of fd's data written so far, unless one is still running
  // (or the system cannot run one: then nothing is done).
  void Start(int fd);
  // Waits for a running sync. False when a sync since the last Finish
  // reported an I/O error.
  bool Finish();

 private:
  // Takes the result of the running sync; waits for it when wait is set.
  void Reap(bool wait);

  bool pending_ = false;
  bool unavailable_ = false;
  bool failed_ = false;
};
