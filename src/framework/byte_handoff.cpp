#include "byte_handoff.h"

#include <array>
#include <cerrno>
#include <system_error>

#include <sys/random.h>

namespace fw {

namespace {

constexpr std::size_t kNameBytes = 16;

// From the kernel's random source, as for a key: the name is all that guards the bytes.
std::string randomName() {
    std::array<unsigned char, kNameBytes> raw{};
    std::size_t have = 0;
    while (have < raw.size()) {
        const ssize_t got = getrandom(raw.data() + have, raw.size() - have, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        have += static_cast<std::size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    name.reserve(2 * raw.size());
    for (const unsigned char byte : raw) {
        name += kHex[byte >> 4];
        name += kHex[byte & 15];
    }
    return name;
}

bool isName(std::string_view text) {
    if (text.size() != 2 * kNameBytes) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

ByteHandoff::ByteHandoff(Clock clock, std::size_t maxHeldBytes)
    : m_clock(std::move(clock)), m_maxHeldBytes(maxHeldBytes) {}

std::optional<std::string> ByteHandoff::put(std::string bytes) {
    std::string name = randomName();
    const std::lock_guard lock(m_mutex);
    dropExpiredLocked();
    if (bytes.size() > m_maxHeldBytes - m_heldBytes) return std::nullopt;
    m_heldBytes += bytes.size();
    m_held.emplace(name, Held{std::move(bytes), m_clock() + kUnclaimedLifetime});
    return name;
}

std::optional<std::string> ByteHandoff::take(std::string_view name) {
    const std::lock_guard lock(m_mutex);
    dropExpiredLocked();
    const auto it = m_held.find(name);
    if (it == m_held.end()) return std::nullopt;
    std::string bytes = std::move(it->second.bytes);
    m_held.erase(it);
    m_heldBytes -= bytes.size();
    return bytes;
}

std::size_t ByteHandoff::heldBytes() const {
    const std::lock_guard lock(m_mutex);
    return m_heldBytes;
}

// Nothing runs on a timer: a page gone before it claimed its bytes leaves them until the
// next hand-over, which the limit bounds.
void ByteHandoff::dropExpiredLocked() {
    const auto now = m_clock();
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->second.until <= now) {
            m_heldBytes -= it->second.bytes.size();
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
}

std::string ByteHandoff::pathOf(std::string_view name) { return std::string(kPathPrefix) + std::string(name); }

std::optional<std::string_view> ByteHandoff::nameOfPath(std::string_view path) {
    if (!path.starts_with(kPathPrefix)) return std::nullopt;
    const std::string_view name = path.substr(kPathPrefix.size());
    if (!isName(name)) return std::nullopt;
    return name;
}

}  // namespace fw
