// RequestRunner.
#include "playback/dialog/request_runner.h"

#include <system_error>

namespace playback {

RequestRunner::~RequestRunner() {
  Abandon();
}

bool RequestRunner::Run(std::function<void()> work, std::function<void()> then) {
  if (m_thread.joinable()) return false;
  const uintptr_t request = ++m_request;
  try {
    m_thread = std::thread([this, request, work = std::move(work)] {
      work();
      m_window.Post(m_doneMessage, request);
    });
  } catch (const std::system_error&) {
    return false;  // no thread to be had: the action is not taken
  }
  m_then = std::move(then);
  return true;
}

bool RequestRunner::Finish(uintptr_t request) {
  if (!m_thread.joinable() || request != m_request) return false;
  m_thread.join();
  std::function<void()> then = std::move(m_then);
  m_then = nullptr;
  if (then) then();
  return true;
}

void RequestRunner::Abandon() {
  if (m_thread.joinable()) m_thread.join();
  m_then = nullptr;
}

}  // namespace playback
