// tavix-bridge: a recorder's cameras for browsers (HTTP, MJPEG) and video systems (RTSP).
#include <signal.h>

#include <cstdio>
#include <span>
#include <string>

#include "bridge/bridge_options.h"
#include "bridge/publish.h"
#include "bridge/serve.h"

int main(int argc, char** argv) {
  bridge::BridgeOptions options;
  std::string error;
  if (!bridge::ParseBridgeOptions(std::span<char* const>(argv + 1, argc - 1), &options, &error)) {
    std::fprintf(stderr, "tavix-bridge: %s\n", error.c_str());
    return bridge::kExitUsage;
  }
  if (options.help) {
    std::fputs(bridge::BridgeHelp(), stdout);
    return bridge::kExitOk;
  }
  // The stop signals are taken by sigwait on this thread only; every thread started later
  // inherits the mask. A viewer or a server that goes away mid-write must not end the program.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);
  if (!options.publishUrl.empty()) return bridge::RunPublish(options, stop);
  return bridge::RunServer(options, stop);
}
