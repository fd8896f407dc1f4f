#include "http_client.h"

#include <curl/curl.h>

#include "root_authorities.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace update {

namespace {

constexpr long kMaxRedirects = 10;

std::string forUrl(std::string_view what, std::string_view url) {
    return std::string(what) + " for url (" + std::string(url) + ")";
}

bool globalInit() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

// The body as it arrives, within its limit. Nothing may throw through the client's C code:
// a failed allocation stops the transfer like a body that breaks off.
struct BodySink {
    std::string* body;
    std::size_t limit;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto& sink = *static_cast<BodySink*>(target);
    const size_t n = size * count;
    if (n > sink.limit - std::min(sink.limit, sink.body->size())) {
        sink.tooLarge = true;
        return 0;
    }
    try {
        sink.body->append(data, n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return n;
}

std::string limitText(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Only absolute http and https addresses with a host are requests this client makes.
enum class UrlCheck { Ok, Unparsable, BadScheme };

UrlCheck checkUrl(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return UrlCheck::Unparsable;
    char* scheme = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return UrlCheck::Unparsable;
    const std::string s = scheme;
    curl_free(scheme);
    return (s == "http" || s == "https") ? UrlCheck::Ok : UrlCheck::BadScheme;
}

// The client reads the proxy variables itself, except HTTP_PROXY in upper case (which it
// leaves alone for the sake of CGI programs); a desktop program takes it like the others.
// NO_PROXY still applies to it.
std::optional<std::string> upperCaseHttpProxy(const std::string& url) {
    if (!url.starts_with("http:") && !url.starts_with("HTTP:")) return std::nullopt;
    if (const char* lower = std::getenv("http_proxy"); lower && *lower) return std::nullopt;
    const char* upper = std::getenv("HTTP_PROXY");
    if (!upper || !*upper) return std::nullopt;
    return std::string(upper);
}

}  // namespace

std::string status_text(long status) {
    static const std::pair<long, const char*> reasons[] = {
        {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"}, {200, "OK"}, {201, "Created"},
        {202, "Accepted"}, {203, "Non Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"},
        {206, "Partial Content"}, {207, "Multi-Status"}, {208, "Already Reported"}, {226, "IM Used"},
        {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
        {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
        {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
        {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
        {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"}, {414, "URI Too Long"},
        {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"}, {417, "Expectation Failed"},
        {418, "I'm a teapot"}, {421, "Misdirected Request"}, {422, "Unprocessable Entity"}, {423, "Locked"},
        {424, "Failed Dependency"}, {426, "Upgrade Required"}, {428, "Precondition Required"},
        {429, "Too Many Requests"}, {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
        {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"}, {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"},
        {508, "Loop Detected"}, {510, "Not Extended"}, {511, "Network Authentication Required"},
    };
    for (const auto& [code, reason] : reasons)
        if (code == status) return std::to_string(status) + " " + reason;
    return std::to_string(status) + " <unknown status code>";
}

fw::Result<HttpResponse> http_get(std::string_view urlText, const HttpSettings& settings) {
    const std::string url(urlText);
    if (!globalInit()) return fw::error("builder error");
    switch (checkUrl(url)) {
        case UrlCheck::Unparsable: return fw::error("builder error");
        case UrlCheck::BadScheme: return fw::error(forUrl("builder error", url));
        case UrlCheck::Ok: break;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return fw::error("builder error");

    HttpResponse response;
    BodySink sink{&response.body, settings.maxBodyBytes};
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // An announced length past the limit is refused before the body comes.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    if (settings.timeout) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout->count()));
    // Only the built-in roots: no bundle file or folder of the system's, whatever the
    // environment names.
    const auto roots = built_in_root_authorities();
    curl_blob rootsBlob{const_cast<unsigned char*>(roots.data()), roots.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &rootsBlob);
    curl_easy_setopt(h, CURLOPT_PROXY_CAINFO_BLOB, &rootsBlob);
    curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(h, CURLOPT_PROXY_CAINFO, nullptr);
    curl_easy_setopt(h, CURLOPT_PROXY_CAPATH, nullptr);
    const auto proxy = upperCaseHttpProxy(url);
    if (proxy) curl_easy_setopt(h, CURLOPT_PROXY, proxy->c_str());

    CURLcode code = CURLE_OK;
    try {
        code = curl_easy_perform(h);
    } catch (const std::bad_alloc&) {
        return fw::error(forUrl("request or response body error", url));
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    char* effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective ? effective : url;

    if (code == CURLE_OK) return response;
    // The texts name the address of the request that failed, the last one after redirects.
    if (code == CURLE_TOO_MANY_REDIRECTS) return fw::error(forUrl("error following redirect", response.url));
    // A failure once the final answer has begun is a failure of its body.
    const bool answered = response.status >= 200 && (response.status < 300 || response.status >= 400);
    if (!answered) return fw::error(forUrl("error sending request", response.url));
    // An error status is known before its body, which nobody reads: the answer stands.
    if (response.status >= 400) return response;
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return fw::error("o ficheiro excede o limite de " + limitText(settings.maxBodyBytes));
    if (code == CURLE_BAD_CONTENT_ENCODING) return fw::error(forUrl("error decoding response body", response.url));
    return fw::error(forUrl("request or response body error", response.url));
}

fw::Result<void> error_for_status(const HttpResponse& response) {
    if (response.status >= 400 && response.status <= 499)
        return fw::error(forUrl("HTTP status client error (" + status_text(response.status) + ")", response.url));
    if (response.status >= 500 && response.status <= 599)
        return fw::error(forUrl("HTTP status server error (" + status_text(response.status) + ")", response.url));
    return {};
}

}  // namespace update
