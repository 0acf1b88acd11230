// The bridge's HTTP side over libmicrohttpd: the camera list, the page, snapshots and MJPEG
// streams of the registry's feeds, behind basic authentication when credentials are set.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/basic_auth.h"
#include "bridge/feed_registry.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace bridge {

struct ServerSettings {
  std::string bindAddress = "127.0.0.1";  // dotted IPv4, or "localhost"
  uint16_t port = 8080;                   // 0: any free port (Port() tells which)
  // When set, every request must carry them; the caller requires them for any address that
  // is not a loopback one.
  std::optional<Credentials> credentials;
  // The longest a request waits for the recorder: its login, its camera list, a picture.
  uint32_t waitMs = 20000;
  // Connections served at once (each has a thread); more are refused until one ends.
  unsigned connectionLimit = 128;
  // A connection that moves no byte for this long is closed: a viewer that stopped reading
  // costs nothing beyond it.
  unsigned idleTimeoutSeconds = 15;
};

class HttpServer {
 public:
  // Listens and serves `registry`, which must outlive the server. Null with the reason in
  // `error` when the address cannot be had.
  static std::unique_ptr<HttpServer> Start(ServerSettings settings, FeedRegistry& registry,
                                           std::string* error);
  ~HttpServer();  // Stop()
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  uint16_t Port() const { return m_port; }
  // Ends every stream and closes every connection; returns once their threads have ended.
  void Stop();
  bool Stopping() const { return m_stopping.load(); }
  // The library's request callback, on the request's connection thread: queues one answer.
  int Handle(MHD_Connection* connection, const char* url, const char* method);

 private:
  HttpServer(ServerSettings settings, FeedRegistry& registry);
  bool Authorised(MHD_Connection* connection) const;
  int ServeCameraList(MHD_Connection* connection, bool page);
  int ServeSnapshot(MHD_Connection* connection, int camera);
  int ServeStream(MHD_Connection* connection, int camera, bool head);

  ServerSettings m_settings;
  FeedRegistry& m_registry;
  MHD_Daemon* m_daemon = nullptr;
  uint16_t m_port = 0;
  std::atomic<bool> m_stopping{false};
};

}  // namespace bridge
