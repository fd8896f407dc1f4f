#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace fw {

// What a further launch hands to the running instance: its argument list (program path
// first), its working folder, and what lets the program take the foreground: the startup
// notification id (DESKTOP_STARTUP_ID) and the activation token (XDG_ACTIVATION_TOKEN) its
// launcher gave it, each when it had one, and the X server time at which it was launched,
// which the launch took itself when it had no startup id to date the user's action.
struct InstanceMessage {
    std::vector<std::string> args;
    std::string cwd;
    std::optional<std::string> startupId = std::nullopt;
    std::optional<std::string> activationToken = std::nullopt;
    std::optional<std::uint32_t> launchTime = std::nullopt;

    bool operator==(const InstanceMessage&) const = default;
};

// On the wire: a four-byte big-endian body length, then the body, a JSON object
// {"args": [text, ...], "cwd": text} with, when present, "startupId": text,
// "activationToken": text and "launchTime": a whole number from 1 to 4294967295 (X server
// milliseconds). The running instance answers one acknowledgement byte once it has the
// whole message.
inline constexpr std::size_t kInstanceMessageHeaderBytes = 4;
inline constexpr std::size_t kInstanceMessageMaxBodyBytes = 1024 * 1024;
inline constexpr char kInstanceMessageAck = '\x06';

// The whole frame; an error when the body would exceed the bound. A startup id, token or
// launch time that is not a valid one (see below) is left out.
Result<std::string> encodeInstanceMessage(const InstanceMessage& message);

// Checks the body's shape strictly: an object with `args`, a non-empty array of texts, and
// `cwd`, a text, and no other members than `startupId` and `activationToken`, each a
// non-empty text without control characters, and `launchTime`, a whole number that is not
// 0 (CurrentTime, which would date nothing) and fits in 32 bits.
Result<InstanceMessage> decodeInstanceMessageBody(std::string_view body);

// Collects one frame from a byte stream. Once Invalid or Complete it stays so; bytes past
// the frame make it Invalid (one message per connection).
class InstanceMessageReader {
public:
    enum class Status { NeedMore, Complete, Invalid };

    Status feed(std::string_view bytes);
    Status status() const { return m_status; }
    // The message, once Complete.
    const InstanceMessage& message() const { return m_message; }

private:
    Status m_status = Status::NeedMore;
    std::string m_buffer;
    std::size_t m_bodyLength = 0;
    bool m_haveLength = false;
    InstanceMessage m_message;
};

}  // namespace fw
