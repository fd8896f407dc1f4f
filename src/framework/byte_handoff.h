#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// Bytes a command hands to its page once, under a name nobody can guess. The page fetches
// them through the application's own scheme as an array buffer, so a file of tens of
// megabytes never crosses the web channel as text (which ties the UI thread up for seconds).
// Safe to use from any thread.
class ByteHandoff {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // A name the page does not claim within this time is dropped; the page claims it at once.
    static constexpr std::chrono::seconds kUnclaimedLifetime{60};
    // What the table holds at most, all names together.
    static constexpr std::size_t kMaxHeldBytes = std::size_t{1} << 30;
    // Where the scheme handler serves a name; no asset path starts with a dot.
    static constexpr std::string_view kPathPrefix = "/.bytes/";

    explicit ByteHandoff(Clock clock = std::chrono::steady_clock::now, std::size_t maxHeldBytes = kMaxHeldBytes);

    // Keeps the bytes and gives their name (32 hex digits, 128 random bits); nothing when
    // they would take the table past its limit.
    std::optional<std::string> put(std::string bytes);
    // The bytes of the name, once; nothing for a name unknown, already taken or expired.
    std::optional<std::string> take(std::string_view name);

    std::size_t heldBytes() const;
    std::size_t maxHeldBytes() const { return m_maxHeldBytes; }

    // The path on the application's origin that serves the name, and back; nothing for a
    // path that is not one of the table's.
    static std::string pathOf(std::string_view name);
    static std::optional<std::string_view> nameOfPath(std::string_view path);

private:
    struct Held {
        std::string bytes;
        std::chrono::steady_clock::time_point until;
    };
    void dropExpiredLocked();

    Clock m_clock;
    const std::size_t m_maxHeldBytes;
    mutable std::mutex m_mutex;
    std::map<std::string, Held, std::less<>> m_held;
    std::size_t m_heldBytes = 0;
};

}  // namespace fw
