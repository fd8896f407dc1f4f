#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace fw {

// What a further launch hands to the running instance: its argument list (program path
// first) and its working folder.
struct InstanceMessage {
    std::vector<std::string> args;
    std::string cwd;

    bool operator==(const InstanceMessage&) const = default;
};

// On the wire: a four-byte big-endian body length, then the body, a JSON object
// {"args": [text, ...], "cwd": text}. The running instance answers one acknowledgement
// byte once it has the whole message.
inline constexpr std::size_t kInstanceMessageHeaderBytes = 4;
inline constexpr std::size_t kInstanceMessageMaxBodyBytes = 1024 * 1024;
inline constexpr char kInstanceMessageAck = '\x06';

// The whole frame; an error when the body would exceed the bound.
Result<std::string> encodeInstanceMessage(const InstanceMessage& message);

// Checks the body's shape strictly: an object with exactly the two members, `args` a
// non-empty array of texts, `cwd` a text.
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
