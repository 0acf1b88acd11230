// One request at a time on a thread of its own, so that the dialog never waits for a reply.
#pragma once

#include <functional>
#include <thread>

#include "platform/window/window.h"

namespace playback {

// The playback client's requests wait for their reply for as long as the recorder takes (up to
// ten minutes). The dialog hands each one to the runner instead: the work runs on the runner's
// thread, and when it is done the window is posted `done_message`; the dialog's handler for it
// calls Finish(), which joins the thread and runs the continuation on the dialog's thread.
// Dialog thread only, except the work itself.
class RequestRunner {
 public:
  RequestRunner(platform::Window& window, uint32_t done_message)
      : m_window(window), m_doneMessage(done_message) {}
  ~RequestRunner();  // joins; the caller has made the work end first (by disconnecting)
  RequestRunner(const RequestRunner&) = delete;
  RequestRunner& operator=(const RequestRunner&) = delete;

  // False, starting nothing, while another request runs.
  bool Run(std::function<void()> work, std::function<void()> then);
  bool Busy() const { return m_thread.joinable(); }
  // After the done message, with the message's wparam: joins the finished thread and runs its
  // continuation. A message of a request abandoned meanwhile is ignored.
  // False when the message was not the running request's.
  bool Finish(uintptr_t request);
  // Joins a running request without its continuation (the dialog is closing and has ended the
  // connection, which ends every wait).
  void Abandon();

 private:
  platform::Window& m_window;
  const uint32_t m_doneMessage;
  std::thread m_thread;
  std::function<void()> m_then;
  uintptr_t m_request = 0;  // numbers the requests, so a late done message finds its own
};

}  // namespace playback
