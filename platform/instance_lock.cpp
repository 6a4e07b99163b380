/*
 * Keeps one running instance per name with an exclusive flock on a file, which the kernel drops
 * with the holder's last descriptor, even after a crash. Acquire takes the lock first and only
 * then replaces the socket beside it, so a process that is refused never touches the holder's
 * socket. A second process calls SendRaise, and the holder picks the request up when it polls
 * TakeRaiseRequests. Both sides build the same paths from Directory and Stem.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window.h"

namespace plat {

struct InstanceMutex {
  std::string name;
};

InstanceMutex* CreateInstanceMutex(const char* name) {
  std::string n = name ? name : "";
  if (!GetWindowSystem().AcquireInstance(n)) return nullptr;
  return new InstanceMutex{n};
}

void ReleaseInstanceMutex(InstanceMutex* mutex) {
  if (!mutex) return;
  GetWindowSystem().ReleaseInstance(mutex->name);
  delete mutex;
}

namespace {

// A directory only this user can write into.
bool PrivateDir(const std::string& dir) {
  struct stat st;
  // lstat does not follow links, so a symlink standing in for the directory is refused.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // 022 covers the write bits of group and others: mode 0700 passes, 0770 leaves 020 and fails.
  return st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

std::string Stem(const std::string& name) {
  std::string out = "velmora-";
  char hex[3];
  for (unsigned char c : name) {
    // Two hex digits per byte keep separators and CP932 bytes out of the file name and distinct
    // names distinct: "A/" gives "velmora-412f".
    std::snprintf(hex, sizeof hex, "%02x", c);
    out += hex;
  }
  return out;
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // The path must be shorter than sun_path, so that a zero byte from the memset ends it.
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size());
  return true;
}

int OpenLockFile(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

std::string InstanceLock::Directory() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg && PrivateDir(xdg)) return xdg;
  std::string dir = "/tmp/velmora-" + std::to_string(geteuid());
  // The result is ignored because the directory usually exists from an earlier start; PrivateDir
  // decides.
  mkdir(dir.c_str(), 0700);
  return PrivateDir(dir) ? dir : std::string();
}

InstanceLock::InstanceLock(const std::string& name) {
  std::string dir = Directory();
  if (dir.empty()) return;
  lockPath_ = dir + "/" + Stem(name) + ".lock";
  socketPath_ = dir + "/" + Stem(name) + ".sock";
}

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire() {
  if (held()) return true;
  if (lockPath_.empty()) return true;  // nowhere safe to lock: run unguarded
  int fd = OpenLockFile(lockPath_);
  if (fd < 0) return true;
  // The lock belongs to this open of the file, so a second InstanceLock in the same process is
  // refused too.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  lockFd_ = fd;
  sockaddr_un addr;
  if (!FillAddress(socketPath_, &addr)) return true;
  unlink(socketPath_.c_str());  // a stale socket of a holder that died
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ >= 0 &&
      (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 8) != 0)) {
    // The lock is kept without a socket; TakeRaiseRequests then reports 0.
    close(listenFd_);
    listenFd_ = -1;
  }
  return true;
}

void InstanceLock::Release() {
  for (int fd : clients_) close(fd);
  clients_.clear();
  // The socket goes while the lock is still held; after unlocking, the unlink could remove the
  // next holder's new socket.
  if (listenFd_ >= 0) {
    close(listenFd_);
    listenFd_ = -1;
    unlink(socketPath_.c_str());
  }
  if (lockFd_ >= 0) {
    close(lockFd_);  // drops the flock
    lockFd_ = -1;
  }
}

int InstanceLock::TakeRaiseRequests() {
  if (listenFd_ < 0) return 0;
  for (;;) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid()) {
      close(fd);
      continue;
    }
    clients_.push_back(fd);
  }
  int requests = 0;
  for (auto it = clients_.begin(); it != clients_.end();) {
    char buf[16];
    ssize_t n = recv(*it, buf, sizeof buf, MSG_DONTWAIT);
    // A client that has connected but not yet written stays in clients_; end of stream or another
    // error drops it uncounted.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      ++it;  // not arrived yet; look again next time
      continue;
    }
    if (n >= 5 && std::memcmp(buf, "raise", 5) == 0) ++requests;
    close(*it);
    it = clients_.erase(it);
  }
  return requests;
}

bool InstanceLock::HeldElsewhere(const std::string& name) {
  std::string dir = Directory();
  if (dir.empty()) return false;
  int fd = open((dir + "/" + Stem(name) + ".lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A shared lock fails against the holder's exclusive one, yet two probes at once do not mistake
  // each other for a holder.
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return held;
}

bool InstanceLock::SendRaise(const std::string& name) {
  std::string dir = Directory();
  sockaddr_un addr;
  if (dir.empty() || !FillAddress(dir + "/" + Stem(name) + ".sock", &addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // MSG_NOSIGNAL makes a holder that hangs up a failed send instead of a SIGPIPE.
  bool ok =
      connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && send(fd, "raise", 5, MSG_NOSIGNAL) == 5;
  close(fd);
  return ok;
}

}  // namespace plat
