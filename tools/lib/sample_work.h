// Independent pieces of the sample game made on a few threads: each piece
// writes only its own result slot, so the output does not depend on the
// order in which they finish.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace tool {

// Runs work(0) .. work(count - 1), on at most `threads` threads (the
// machine is shared; a few are enough).
inline void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& work, unsigned threads = 4) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
  };
  std::vector<std::thread> pool;
  const std::size_t n = std::min<std::size_t>(threads, count);
  for (std::size_t t = 1; t < n; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

}  // namespace tool
