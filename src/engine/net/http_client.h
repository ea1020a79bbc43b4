// HttpClient: the game's HTTP(S) client on the libcurl multi interface. Requests never block: each
// one is handed to curl and answered through a Completion<HttpResult> that a coroutine awaits; the
// owner (the `Net` service) calls poll() once a frame on the main thread, which moves the transfers
// on and completes the finished ones. Several requests may be in flight at once; each has its own
// total time-out (12 s unless told) and a size limit on the answer. TLS peers and host names are always verified, redirects are not
// followed and only http and https URLs are accepted.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/completion.h"

namespace vt {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Whole header lines, "name: value".
    std::vector<std::string> headers;
    std::string body;
    double timeout_seconds = 12.0;
};

struct HttpResult {
    // The HTTP status; 0 when no HTTP answer came (not started, connection failed, timed out).
    int status = 0;
    std::string body;
    // Why no answer came (curl's message), empty otherwise. Never holds header values.
    std::string error;
};

class HttpClient {
public:
    static constexpr double DEFAULT_TIMEOUT = 12.0;
    // An answer body larger than this is refused (status 0): nothing the game asks for comes near.
    static constexpr size_t MAX_ANSWER_BYTES = 8u << 20;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request. The completion is already set (status 0) when it cannot be started.
    Completion<HttpResult> request(const HttpRequest& req);
    // Moves transfers on and completes the finished ones (call once a frame).
    void poll();
    size_t in_flight() const { return _transfers.size(); }
    // Ends every transfer now; their completions get status 0.
    void cancel_all();

    // Answers every later request at once from a function instead of the network (fuzzing the
    // game's answer handlers); its answers are held to the same size limit. Empty: the network again.
    using Responder = std::function<HttpResult(const HttpRequest&)>;
    void set_responder(Responder responder) { _responder = std::move(responder); }

private:
    struct Transfer;
    void _finish(void* easy, int curl_code);
    void* _multi = nullptr;
    Responder _responder;
    std::map<void*, std::unique_ptr<Transfer>> _transfers;
};

// Percent-encodes everything but the unreserved characters (letters, digits, "-._~").
std::string url_encode(std::string_view text);

}  // namespace vt
