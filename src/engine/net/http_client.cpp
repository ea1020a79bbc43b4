#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace vt {

namespace {

// curl's global set-up is process-wide and not thread-safe; do it once, before the first client.
void init_curl_once() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// Refusing the bytes (a short count) makes curl end the transfer with a write error.
size_t collect_body(char* data, size_t size, size_t n, void* user) {
    auto* body = static_cast<std::string*>(user);
    if (size * n > HttpClient::MAX_ANSWER_BYTES - body->size()) return 0;
    body->append(data, size * n);
    return size * n;
}

bool method_allowed(const std::string& m) {
    return m == "GET" || m == "POST" || m == "PUT" || m == "PATCH" || m == "DELETE" || m == "HEAD";
}

}  // namespace

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body_out;
    std::string body_in;
    char error[CURL_ERROR_SIZE] = {};
    Completion<HttpResult> done;
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

HttpClient::HttpClient() {
    init_curl_once();
    _multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Waiters are not woken here: whoever awaits a request dies with the tree that owns this client.
    for (auto& [easy, t] : _transfers) curl_multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
    _transfers.clear();
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

Completion<HttpResult> HttpClient::request(const HttpRequest& req) {
    Completion<HttpResult> failed;
    auto fail = [&](const char* why) {
        log_warn("http: request not started (%s)", why);
        failed.set(HttpResult{0, "", why});
        return failed;
    };
    if (_responder) {
        HttpResult r = _responder(req);
        if (r.body.size() > MAX_ANSWER_BYTES) r = HttpResult{0, "", "answer too large"};
        Completion<HttpResult> answered;
        answered.set(std::move(r));
        return answered;
    }
    if (!_multi) return fail("no curl");
    if (!method_allowed(req.method)) return fail("unsupported method");
    if (!starts_with(req.url, "http://") && !starts_with(req.url, "https://")) return fail("not an http(s) URL");

    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return fail("no curl handle");
    CURL* e = t->easy;
    t->body_out = req.body;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A connection per request: curl silently re-sends a request whose reused connection died, and a
    // POST sent twice could make two accounts or redeem twice.
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    double timeout = std::isfinite(req.timeout_seconds) && req.timeout_seconds > 0 ? req.timeout_seconds
                                                                                      : DEFAULT_TIMEOUT;
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000.0));
    // A declared length over the limit is refused before any of the body arrives.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_ANSWER_BYTES));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body_in);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    if (req.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (req.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        // The body is sent for every other method, empty included (a length of 0, never chunked).
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body_out.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body_out.size()));
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& h : req.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), e) != CURLM_OK) return fail("multi refused");
    Completion<HttpResult> done = t->done;
    _transfers.emplace(e, std::move(t));
    return done;
}

void HttpClient::poll() {
    if (!_multi || _transfers.empty()) return;
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    // Collect first, complete after: a completion resumes coroutines that may start new requests.
    std::vector<std::pair<void*, int>> finished;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE) finished.emplace_back(m->easy_handle, static_cast<int>(m->data.result));
    for (auto& [easy, code] : finished) _finish(easy, code);
}

void HttpClient::_finish(void* easy, int curl_code) {
    auto it = _transfers.find(easy);
    if (it == _transfers.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    _transfers.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
    HttpResult r;
    if (curl_code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        r.body = std::move(t->body_in);
    } else if (curl_code == CURLE_WRITE_ERROR || curl_code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "answer too large";
        log_warn("http: answer refused: larger than %zu bytes", MAX_ANSWER_BYTES);
    } else {
        r.error = t->error[0] ? t->error : curl_easy_strerror(static_cast<CURLcode>(curl_code));
        log_debug("http: no answer (%s)", r.error.c_str());
    }
    Completion<HttpResult> done = t->done;
    t.reset();
    done.set(std::move(r));
}

void HttpClient::cancel_all() {
    while (!_transfers.empty()) _finish(_transfers.begin()->first, CURLE_ABORTED_BY_CALLBACK);
}

std::string url_encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace vt
