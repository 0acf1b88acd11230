// A joinable worker thread whose end can be polled, as the teardown polls exit codes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace platform {

class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread();  // joins
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts `body` on a new thread. False when a thread is already running or cannot start.
  bool Start(std::function<uint32_t()> body);

  bool Started() const { return m_thread.joinable(); }
  // True once the body has returned (or when no thread was started).
  bool HasEnded() const { return m_ended.load(std::memory_order_acquire); }
  // The body's return value; meaningful once HasEnded().
  uint32_t ExitCode() const { return m_exitCode.load(std::memory_order_acquire); }
  // Waits for the thread to end and releases it. Never call from the thread itself.
  void Join();

 private:
  std::thread m_thread;
  std::atomic<bool> m_ended{true};
  std::atomic<uint32_t> m_exitCode{0};
};

}  // namespace platform
