// The single-instance guard. The game asks for a named lock; only one process
// of the user holds it at a time, and it vanishes with the process. A second
// start finds the first one's window (FindWindow gives a handle standing for
// it) and asks it to come to the front (SetForegroundWindow).
//
// The real lock is an flock'd file in the user's runtime directory
// ($XDG_RUNTIME_DIR, else a private /tmp/velmora-<uid>), taken atomically,
// with a UNIX socket beside it on which the holder hears raise requests.
#pragma once
#include <string>
#include <vector>

namespace plat {

struct InstanceMutex;
// Null when another process holds the lock `name` (CP932).
InstanceMutex* CreateInstanceMutex(const char* name);
// Releases and closes the lock; null is ignored.
void ReleaseInstanceMutex(InstanceMutex* mutex);

class InstanceLock {
 public:
  explicit InstanceLock(const std::string& name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this object now holds the lock (atomic against other processes
  // and other InstanceLock objects).
  bool Acquire();
  void Release();
  bool held() const { return lockFd_ >= 0; }
  // How many raise requests arrived since the last call (never blocks).
  int TakeRaiseRequests();

  // Whether some process holds the lock `name`.
  static bool HeldElsewhere(const std::string& name);
  // Asks the holder of `name` to raise its window; false when none listens.
  static bool SendRaise(const std::string& name);
  // Where the lock and socket files live; empty when no safe place exists.
  static std::string Directory();

 private:
  std::string lockPath_, socketPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::vector<int> clients_;
};

}  // namespace plat
