// WorkerThread: std::thread with a pollable end.
#include "platform/worker_thread.h"

#include <system_error>

namespace platform {

WorkerThread::~WorkerThread() { Join(); }

bool WorkerThread::Start(std::function<uint32_t()> body) {
  // A thread that has ended but was not joined is still joinable, so a restart needs Join first.
  if (m_thread.joinable()) return false;
  // Cleared before the thread exists; cleared afterwards, it could overwrite the true stored by a
  // body that returns at once.
  m_ended.store(false, std::memory_order_release);
  try {
    m_thread = std::thread([this, body = std::move(body)] {
      // Stored before m_ended, so whoever sees HasEnded() true also reads the final exit code.
      m_exitCode.store(body(), std::memory_order_release);
      m_ended.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    m_ended.store(true, std::memory_order_release);
    return false;
  }
  return true;
}

void WorkerThread::Join() {
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

}  // namespace platform
