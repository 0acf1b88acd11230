// Names of the connections, for test output and the program's log.
#include "sim/client_message.h"

namespace sim {

const char* ConnectionName(Connection connection) {
  switch (connection) {
    case Connection::kMain:
      return "main";
    case Connection::kMedia:
      return "media";
    case Connection::kEvent:
      return "event";
    case Connection::kControlFirst:
      return "control-first";
    case Connection::kControlSecond:
      return "control-second";
  }
  return "?";
}

}  // namespace sim
