// The HTTP mode's start, announcement and stop.
#include "bridge/serve.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "bridge/feed_registry.h"
#include "bridge/http_server.h"

namespace bridge {

int RunServer(const BridgeOptions& options, const sigset_t& stop_signals) {
  FeedRegistry registry(options.feed, std::chrono::seconds(options.lingerSeconds));
  if (!registry.Start()) {
    std::fprintf(stderr, "tavix-bridge: cannot start a thread\n");
    return kExitFailed;
  }
  ServerSettings settings;
  settings.bindAddress = options.listen.host;
  settings.port = options.listen.port;
  settings.waitMs = options.feed.connectTimeoutMs;
  if (!options.httpUser.empty()) {
    settings.credentials = Credentials::Make(options.httpUser, options.httpPassword);
    if (!settings.credentials) {
      std::fprintf(stderr, "tavix-bridge: no random bytes for the credentials\n");
      return kExitFailed;
    }
  }
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(std::move(settings), registry, &error);
  if (!server) {
    std::fprintf(stderr, "tavix-bridge: %s\n", error.c_str());
    return kExitFailed;
  }
  if (!options.portFile.empty()) {
    std::ofstream(options.portFile) << server->Port() << "\n";
  }
  std::printf("tavix-bridge: serving http://%s:%u/ for the recorder %s:%s%s\n",
              options.listen.host.c_str(), server->Port(), options.feed.host.c_str(),
              options.feed.port.c_str(), options.httpUser.empty() ? "" : " (basic authentication)");
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stop_signals, &signal);
  server->Stop();
  registry.StopAll();
  return kExitOk;
}

}  // namespace bridge
