#pragma once
// A tiny HTTP server for probe tests: one thread on 127.0.0.1, an ephemeral port, one
// connection at a time. It reads each request's head and answers it with a fixed text (or,
// silent, never answers and holds the connection until the client hangs up). It serves at
// most kMaxConnections connections and stops by itself after kLifetime, whatever happens.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::probe_test {

class LoopbackHttpServer {
 public:
  static constexpr int kMaxConnections = 16;
  static constexpr auto kLifetime = std::chrono::seconds(30);

  // `response` is written as it stands; empty = silent.
  explicit LoopbackHttpServer(std::string response) : response_(std::move(response)) {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listen_, 4) != 0 || getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) close(listen_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool running() const { return port_ != 0; }
  std::string url(std::string_view path = "/generate_204") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  void SetResponse(std::string response) {
    std::lock_guard lock(mutex_);
    response_ = std::move(response);
  }

  int requests() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requestLines_.size());
  }
  std::vector<std::string> requestLines() const {
    std::lock_guard lock(mutex_);
    return requestLines_;
  }
  // Waits (bounded) until a request has come in.
  bool WaitForRequest(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return !requestLines_.empty(); });
  }
  // Waits (bounded) for a client to hang up on a connection the server still held open.
  bool WaitForHangUp(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return hangUps_ > 0; });
  }

  static std::string Reply(int status, std::string_view reason, std::string_view body = {},
                           std::string_view extraHeaders = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           std::string(extraHeaders) + "\r\n" + std::string(body);
  }

  // A loopback port nothing listens on: bound for a moment, then released.
  static int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port = ntohs(addr.sin_port);
    close(fd);
    return port;
  }

 private:
  void Serve() {
    const auto deadline = std::chrono::steady_clock::now() + kLifetime;
    for (int served = 0; served < kMaxConnections && !stop_ && std::chrono::steady_clock::now() < deadline;) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ++served;
      Handle(client, deadline);
      close(client);
    }
  }

  void Handle(int client, std::chrono::steady_clock::time_point deadline) {
    std::string head;
    char buf[1024];
    bool requestRead = false;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      ssize_t n = read(client, buf, sizeof buf);
      if (n <= 0) {  // the client hung up
        if (requestRead) {
          std::lock_guard lock(mutex_);
          ++hangUps_;
          changed_.notify_all();
        }
        return;
      }
      if (requestRead) continue;  // silent: whatever else comes is ignored
      head.append(buf, static_cast<size_t>(n));
      if (head.size() > 16384) return;
      if (head.find("\r\n\r\n") == std::string::npos) continue;
      requestRead = true;
      std::string response;
      {
        std::lock_guard lock(mutex_);
        requestLines_.push_back(head.substr(0, head.find("\r\n")));
        response = response_;
        changed_.notify_all();
      }
      if (response.empty()) continue;  // silent: hold the connection until the client gives up
      (void)!write(client, response.data(), response.size());
      shutdown(client, SHUT_WR);
      return;
    }
  }

  std::string response_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> requestLines_;
  int hangUps_ = 0;
  std::thread thread_;
};

}  // namespace engine::probe_test
