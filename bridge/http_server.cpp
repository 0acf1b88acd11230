// Requests, responses and the MJPEG reader of the HTTP side.
#include "bridge/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <poll.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "bridge/mjpeg_parts.h"
#include "bridge/pages.h"
#include "bridge/routes.h"

namespace bridge {

namespace {

constexpr char kRealm[] = "tavix-bridge";
// How often a stream that waits for a picture looks whether its viewer or the server has
// gone.
constexpr auto kStreamCheck = std::chrono::milliseconds(250);
// The most bytes the library asks a stream for at once.
constexpr size_t kStreamBlock = 64 * 1024;

int Queue(MHD_Connection* connection, unsigned status, const std::string& type,
          const std::string& body) {
  MHD_Response* response = MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type.c_str());
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  const int result = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return result;
}

int QueueText(MHD_Connection* connection, unsigned status, const std::string& text) {
  return Queue(connection, status, "text/plain; charset=utf-8", text + "\n");
}

// The answer to a request whose feed gave no picture: why, with the status that says it.
int QueueNoPicture(MHD_Connection* connection, const FeedStatus& status, uint32_t wait_ms) {
  switch (status.state) {
    case FeedState::kNotOffered:
      return QueueText(connection, MHD_HTTP_NOT_FOUND, status.reason);
    case FeedState::kRefused:
      return QueueText(connection, MHD_HTTP_BAD_GATEWAY, "the recorder: " + status.reason);
    case FeedState::kStopped:
      return QueueText(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "the bridge is stopping");
    default:
      break;
  }
  std::string text = "no picture from the recorder within " + std::to_string(wait_ms / 1000) + " s";
  if (!status.reason.empty()) text += " (the recorder: " + status.reason + ")";
  return QueueText(connection, MHD_HTTP_GATEWAY_TIMEOUT, text);
}

// True when the peer has closed its side of `fd` or the connection broke.
bool PeerGone(int fd) {
  if (fd < 0) return false;
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// One viewer of one stream, owned by its response.
struct StreamViewer {
  const HttpServer* server;
  Watch watch;
  MjpegParts parts;
  int fd;
  // While the recorder is away, the last picture goes out again this often: the connection
  // would otherwise count as idle and be closed just as the pictures come back. A viewer that
  // reads nothing takes none of it and is closed all the same.
  std::chrono::milliseconds keepAlive;
  Clock::time_point lastPart;
};

ssize_t ReadStream(void* cls, uint64_t /*position*/, char* out, size_t max) {
  auto* v = static_cast<StreamViewer*>(cls);
  while (v->parts.PartDone()) {
    if (v->server->Stopping()) return MHD_CONTENT_READER_END_OF_STREAM;
    // The newest picture, whatever came between: a viewer that cannot keep up skips pictures.
    const CameraFeed::Wait wait =
        v->watch->WaitForPicture(v->parts.LastSequence(), Clock::now() + kStreamCheck);
    if (wait.picture) {
      v->parts.Begin(wait.picture);
      v->lastPart = Clock::now();
      break;
    }
    if (IsFinal(wait.status.state)) return MHD_CONTENT_READER_END_OF_STREAM;
    if (Clock::now() - v->lastPart >= v->keepAlive) {
      v->parts.Repeat();
      v->lastPart = Clock::now();
      break;
    }
    // While the recorder is away the stream sends nothing; a viewer that leaves meanwhile
    // would otherwise keep its feed, and the recorder connection, for as long as that lasts.
    if (PeerGone(v->fd)) return MHD_CONTENT_READER_END_WITH_ERROR;
  }
  return static_cast<ssize_t>(v->parts.Fill(out, max));
}

void FreeStream(void* cls) {
  delete static_cast<StreamViewer*>(cls);
}

MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                     const char* /*version*/, const char* /*upload*/, size_t* upload_size,
                     void** /*context*/);

}  // namespace

HttpServer::HttpServer(ServerSettings settings, FeedRegistry& registry)
    : m_settings(std::move(settings)), m_registry(registry) {}

std::unique_ptr<HttpServer> HttpServer::Start(ServerSettings settings, FeedRegistry& registry,
                                              std::string* error) {
  std::unique_ptr<HttpServer> server(new HttpServer(std::move(settings), registry));
  const ServerSettings& s = server->m_settings;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(s.port);
  const std::string host = s.bindAddress == "localhost" ? "127.0.0.1" : s.bindAddress;
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
    *error = "not a dotted IPv4 address: " + s.bindAddress;
    return nullptr;
  }
  // A thread per connection: a stream's reader waits for its camera's next picture on it,
  // and a slow viewer slows only its own thread.
  const unsigned flags =
      MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL;
  server->m_daemon = MHD_start_daemon(flags, s.port, nullptr, nullptr, &OnRequest, server.get(),
                                      MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
                                      MHD_OPTION_CONNECTION_LIMIT, s.connectionLimit,
                                      MHD_OPTION_CONNECTION_TIMEOUT, s.idleTimeoutSeconds,
                                      MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u, MHD_OPTION_END);
  if (!server->m_daemon) {
    *error = "cannot listen on " + s.bindAddress + ":" + std::to_string(s.port);
    return nullptr;
  }
  const MHD_DaemonInfo* info = MHD_get_daemon_info(server->m_daemon, MHD_DAEMON_INFO_BIND_PORT);
  server->m_port = info ? info->port : s.port;
  return server;
}

HttpServer::~HttpServer() {
  Stop();
}

void HttpServer::Stop() {
  m_stopping = true;
  if (m_daemon) MHD_stop_daemon(m_daemon);
  m_daemon = nullptr;
}

bool HttpServer::Authorised(MHD_Connection* connection) const {
  if (!m_settings.credentials) return true;
  char* password = nullptr;
  char* user = MHD_basic_auth_get_username_password(connection, &password);
  const bool accepted = user && password && m_settings.credentials->Accepts(user, password);
  if (password) {
    sodium_memzero(password, std::strlen(password));
    MHD_free(password);
  }
  if (user) MHD_free(user);
  return accepted;
}

int HttpServer::Handle(MHD_Connection* connection, const char* url, const char* method) {
  const bool head = std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
  if (!head && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0) {
    MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    const int result = MHD_queue_response(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response);
    MHD_destroy_response(response);
    return result;
  }
  if (!Authorised(connection)) {
    const std::string body = "authentication required\n";
    MHD_Response* response = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
    const int result = MHD_queue_basic_auth_fail_response(connection, kRealm, response);
    MHD_destroy_response(response);
    return result;
  }
  const Route route = ParseRoute(url);
  switch (route.kind) {
    case RouteKind::kIndex:
      return ServeCameraList(connection, true);
    case RouteKind::kCameraList:
      return ServeCameraList(connection, false);
    case RouteKind::kSnapshot:
      return ServeSnapshot(connection, route.camera);
    case RouteKind::kStream:
      return ServeStream(connection, route.camera, head);
    case RouteKind::kNotFound:
      break;
  }
  return QueueText(connection, MHD_HTTP_NOT_FOUND, "no such page");
}

int HttpServer::ServeCameraList(MHD_Connection* connection, bool page) {
  FeedStatus failure;
  const auto deadline = Clock::now() + std::chrono::milliseconds(m_settings.waitMs);
  const auto cameras = m_registry.Cameras(deadline, &failure);
  if (!cameras) {
    if (failure.state == FeedState::kRefused || failure.state == FeedState::kNotOffered) {
      return QueueText(connection, MHD_HTTP_BAD_GATEWAY, "the recorder: " + failure.reason);
    }
    return QueueNoPicture(connection, failure, m_settings.waitMs);
  }
  if (page) return Queue(connection, MHD_HTTP_OK, "text/html; charset=utf-8", IndexPage(*cameras));
  return Queue(connection, MHD_HTTP_OK, "application/json", CameraListJson(*cameras));
}

int HttpServer::ServeSnapshot(MHD_Connection* connection, int camera) {
  Watch watch = m_registry.Acquire(camera);
  if (!watch) return QueueText(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "the bridge is stopping");
  // The next picture decoded, not one kept from before the request.
  const CameraFeed::Wait wait = watch->WaitForPicture(
      watch->LatestSequence(), Clock::now() + std::chrono::milliseconds(m_settings.waitMs));
  if (!wait.picture) return QueueNoPicture(connection, wait.status, m_settings.waitMs);
  const std::vector<uint8_t>& jpeg = wait.picture->jpeg;
  return Queue(connection, MHD_HTTP_OK, "image/jpeg", std::string(jpeg.begin(), jpeg.end()));
}

int HttpServer::ServeStream(MHD_Connection* connection, int camera, bool head) {
  if (head) return Queue(connection, MHD_HTTP_OK, MjpegContentType(), "");
  auto viewer = std::make_unique<StreamViewer>();
  viewer->server = this;
  viewer->watch = m_registry.Acquire(camera);
  if (!viewer->watch) {
    return QueueText(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "the bridge is stopping");
  }
  // The status line waits for the first picture, so that a recorder's refusal can still be
  // told as one; later losses only pause the stream.
  const CameraFeed::Wait first = viewer->watch->WaitForPicture(
      viewer->watch->LatestSequence(), Clock::now() + std::chrono::milliseconds(m_settings.waitMs));
  if (!first.picture) return QueueNoPicture(connection, first.status, m_settings.waitMs);
  viewer->parts.Begin(first.picture);
  viewer->lastPart = Clock::now();
  viewer->keepAlive = std::chrono::milliseconds(
      std::clamp<uint32_t>(m_settings.idleTimeoutSeconds * 1000 / 3, 250, 5000));
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  viewer->fd = info ? info->connect_fd : -1;

  MHD_Response* response = MHD_create_response_from_callback(
      MHD_SIZE_UNKNOWN, kStreamBlock, &ReadStream, viewer.get(), &FreeStream);
  if (!response) return MHD_NO;
  viewer.release();  // the response owns it now and frees it with FreeStream
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, MjpegContentType().c_str());
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  const int result = MHD_queue_response(connection, MHD_HTTP_OK, response);
  MHD_destroy_response(response);
  return result;
}

namespace {

MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                     const char* /*version*/, const char* /*upload*/, size_t* upload_size,
                     void** /*context*/) {
  // The bridge takes no request bodies; one that comes is left unread and the connection
  // closed after the answer.
  *upload_size = 0;
  return static_cast<MHD_Result>(static_cast<HttpServer*>(cls)->Handle(connection, url, method));
}

}  // namespace

}  // namespace bridge
