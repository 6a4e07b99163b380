// Owns a test service and installs it for the lifetime of the object;
// `Install(nullptr)` restores the default service afterwards.
#pragma once
#include <utility>

namespace plat {

template <class Service, auto Install>
class ScopedService {
 public:
  template <class... Args>
  explicit ScopedService(Args&&... args) : service_(std::forward<Args>(args)...) {
    Install(&service_);
  }
  ~ScopedService() { Install(nullptr); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

  Service& operator*() { return service_; }
  Service* operator->() { return &service_; }

 private:
  Service service_;
};

}  // namespace plat
