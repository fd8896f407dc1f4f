#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "framework/result.h"

namespace update {

// The largest body the client takes: a few times the largest plausible executable.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{512} << 20;

// How the client is made. The program uses the defaults: no time-out, proxies from the
// environment. Server certificates must lead to one of the root authorities built into the
// program (root_authorities.h); the system's store is never consulted.
struct HttpSettings {
    std::optional<std::chrono::milliseconds> timeout;  // the whole request
    std::size_t maxBodyBytes = kMaxBodyBytes;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    std::string url;  // after redirects
};

// GET without extra headers, following up to 10 redirects, the whole body in memory.
// Failures carry the client's texts: "builder error", "error sending request for url (…)",
// "error following redirect for url (…)", "request or response body error for url (…)",
// "error decoding response body for url (…)"; a body past the size limit fails with "o
// ficheiro excede o limite de 512 MiB". An answer with a status from 400 comes back even when
// its body breaks off, as its body is not wanted.
fw::Result<HttpResponse> http_get(std::string_view url, const HttpSettings& settings = {});

// The failure for a status from 400 to 599 ("HTTP status client error (404 Not Found) for
// url (…)"); every other status passes.
fw::Result<void> error_for_status(const HttpResponse& response);

// "404 Not Found": the code and its standard reason phrase.
std::string status_text(long status);

}  // namespace update
