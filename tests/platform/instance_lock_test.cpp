// The per-user single-instance lock: atomic, gone with its process, and the
// raise request a second start sends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/instance_lock.h"
#include "tests/harness/util/temp_dir.h"

using plat::InstanceLock;

namespace {

struct LockFixture : ::testing::Test {
  testing_support::TempDir dir;
  std::string saved;
  void SetUp() override {
    // Copied, since the setenv below may invalidate the pointer. Unset and empty both leave
    // `saved` empty, and TearDown then unsets the variable.
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) saved = v;
    // A directory for each test keeps its locks apart from those of other tests and of a running
    // game.
    setenv("XDG_RUNTIME_DIR", dir.str().c_str(), 1);
  }
  void TearDown() override {
    if (saved.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }
  }
};

TEST_F(LockFixture, OneHolderAtATime) {
  InstanceLock first("\x83\xC3");
  InstanceLock second("\x83\xC3");
  ASSERT_EQ(InstanceLock::Directory(), dir.str());
  EXPECT_FALSE(InstanceLock::HeldElsewhere("\x83\xC3"));
  ASSERT_TRUE(first.Acquire());
  EXPECT_TRUE(InstanceLock::HeldElsewhere("\x83\xC3"));
  // The lock excludes a second object even within one process.
  EXPECT_FALSE(second.Acquire());
  first.Release();
  EXPECT_TRUE(second.Acquire());
}

TEST_F(LockFixture, RaiseRequestsReachTheHolder) {
  InstanceLock holder("game");
  EXPECT_FALSE(InstanceLock::SendRaise("game"));  // nobody listens yet
  ASSERT_TRUE(holder.Acquire());
  EXPECT_EQ(holder.TakeRaiseRequests(), 0);
  EXPECT_TRUE(InstanceLock::SendRaise("game"));
  EXPECT_TRUE(InstanceLock::SendRaise("game"));
  // Requests add up until taken, and taking them resets the count to 0.
  EXPECT_EQ(holder.TakeRaiseRequests(), 2);
  EXPECT_EQ(holder.TakeRaiseRequests(), 0);
}

TEST_F(LockFixture, TheLockVanishesWithItsProcess) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock("game");
    // _exit skips the destructors, so nothing but the end of the process gives up the lock, and
    // the child does not delete the directory the parent still uses.
    _exit(lock.Acquire() ? 0 : 1);  // ends without releasing
  }
  int status = 0;
  // The child must be gone before the parent tries the lock; its status 0 shows that it did hold
  // it.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  InstanceLock mine("game");
  EXPECT_TRUE(mine.Acquire());  // the stale socket file is replaced too
  EXPECT_TRUE(InstanceLock::SendRaise("game"));
  EXPECT_EQ(mine.TakeRaiseRequests(), 1);
}

}  // namespace
