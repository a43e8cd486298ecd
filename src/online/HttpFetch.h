#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vm::devtools {

/// A web address split into its parts; only "http" and "https" are taken.
struct WebAddress {
    std::string scheme, host, port, target;
    /// Empty for any other scheme, an address without a host, or one with a user part.
    static std::optional<WebAddress> Parse(const std::string& url);
};

/// One GET request and its whole answer.
struct HttpAnswer {
    bool ok = false;  // a 2xx answer arrived whole
    int status = 0;
    std::string body;
    std::string error;
};

/// Fetches one address, following no redirect, within `timeout`; https checks the server's
/// certificate and name against the system's roots. Blocks the calling thread (run it off the main
/// thread); answers are at most `maxBytes` long.
HttpAnswer FetchHttp(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                     std::size_t maxBytes = 64u << 20);

}  // namespace vm::devtools
