#pragma once
// The real HTTP transport: libcurl's multi interface, driven by the loop through rt::Http. Owned by
// rt::Http; called only on the loop thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "rt/net/HttpTransport.h"

namespace rt {

class CurlTransport final : public HttpTransport {
public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  // Implements HttpTransport.
  void start(HttpRequestId id, const HttpRequest& request, HttpTransferCallbacks callbacks) override;
  void cancel(HttpRequestId id) override;

  // Implements LoopSource.
  void poll() override;
  double nextDeadlineMs() const override;
  bool wait(double timeoutMs) override;

  struct Transfer;

private:
  struct Unstarted {
    HttpRequestId id;
    HttpTransferCallbacks callbacks;
    std::string error;
  };

  void deliverProgress();
  void deliverCompletions();
  // Ends the transfers that have gone their stall limit without a byte.
  void endStalled();
  // The transfer taken out of the set and out of curl's hands; null when it is not there.
  std::unique_ptr<Transfer> take(HttpRequestId id);
  static void finish(std::unique_ptr<Transfer> transfer, HttpTransferResult result);

  CURLM* multi_ = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
  // Requests curl would not take; they fail on the next poll, never inside start().
  std::vector<Unstarted> unstarted_;
};

}  // namespace rt
