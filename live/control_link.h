// The seam between the live session and the plain protocol's control channel.
//
// The session opens the control channel and logs in on it, but the channel itself belongs to
// the camera-control layer; the session reaches it only through this interface, and whoever
// creates the session supplies the factory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace live {

// The recorder's answer to the control channel's login.
enum class ControlLogin {
  kAccepted,
  kRefused,  // the recorder answered and refused the user name or password
  kFailed,   // no answer: the message could not be sent, or the channel closed or broke
};

class ControlLink {
 public:
  virtual ~ControlLink() = default;
  // 1 ready, 0 connected without the ready text, -1 failed.
  virtual int Connect() = 0;
  // Sends the login texts and reads the recorder's answer.
  virtual ControlLogin Login(const std::string& text1, const std::string& text2) = 0;
  // Any thread: ends every connect, read and write in progress and every later one, so the
  // session's teardown never waits on a recorder that stopped answering.
  virtual void Abort() = 0;
};

// Creates a control link to `host` on the two ports of the recorder's hello.
using ControlLinkFactory =
    std::function<std::unique_ptr<ControlLink>(const std::string& host, uint16_t first_port,
                                               uint16_t second_port)>;

}  // namespace live
