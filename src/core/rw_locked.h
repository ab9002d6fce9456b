#pragma once
// A value behind a reader-writer lock. Hold a guard only to copy data in or out.

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace dw {

template <class T>
class RwLocked {
 public:
  template <class... Args>
  explicit RwLocked(Args&&... args) : value_(std::forward<Args>(args)...) {}

  class ReadGuard {
   public:
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_; }

   private:
    friend class RwLocked;
    ReadGuard(std::shared_mutex& m, const T& v) : lock_(m), value_(&v) {}
    std::shared_lock<std::shared_mutex> lock_;
    const T* value_;
  };

  class WriteGuard {
   public:
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }

   private:
    friend class RwLocked;
    WriteGuard(std::shared_mutex& m, T& v) : lock_(m), value_(&v) {}
    std::unique_lock<std::shared_mutex> lock_;
    T* value_;
  };

  ReadGuard read() const { return ReadGuard(mutex_, value_); }
  WriteGuard write() { return WriteGuard(mutex_, value_); }

 private:
  mutable std::shared_mutex mutex_;
  T value_;
};

}  // namespace dw
