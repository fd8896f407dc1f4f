#include "instance_message.h"

#include <limits>

#include "json.h"

namespace fw {

namespace {

// Startup ids and tokens end up inside window-system messages: no line breaks, no NULs.
bool isActivationText(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

}  // namespace

Result<std::string> encodeInstanceMessage(const InstanceMessage& message) {
    Json body = Json::object();
    body["args"] = message.args;
    body["cwd"] = message.cwd;
    if (message.startupId && isActivationText(*message.startupId)) body["startupId"] = *message.startupId;
    if (message.activationToken && isActivationText(*message.activationToken))
        body["activationToken"] = *message.activationToken;
    if (message.launchTime && *message.launchTime != 0) body["launchTime"] = *message.launchTime;
    // Arguments that are not valid UTF-8 travel with the bad bytes replaced rather than
    // failing the whole hand-over.
    const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kInstanceMessageMaxBodyBytes)
        return error("the launch's arguments are too large to hand over");

    const auto length = static_cast<std::uint32_t>(text.size());
    std::string frame;
    frame.reserve(kInstanceMessageHeaderBytes + text.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.push_back(static_cast<char>((length >> shift) & 0xFFu));
    frame += text;
    return frame;
}

Result<InstanceMessage> decodeInstanceMessageBody(std::string_view body) {
    const Json json = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return error("not JSON");
    if (!json.is_object()) return error("not an object with args and cwd");
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key != "args" && key != "cwd" && key != "startupId" && key != "activationToken" && key != "launchTime")
            return error("unknown member " + key);
    }

    const auto args = json.find("args");
    const auto cwd = json.find("cwd");
    if (args == json.end() || cwd == json.end()) return error("args or cwd missing");
    if (!args->is_array() || args->empty()) return error("args is not a non-empty array");
    if (!cwd->is_string()) return error("cwd is not a text");

    const auto activationText = [&](const char* key) -> Result<std::optional<std::string>> {
        const auto member = json.find(key);
        if (member == json.end()) return std::optional<std::string>{};
        if (!member->is_string() || !isActivationText(member->get_ref<const std::string&>()))
            return error(std::string(key) + " is not a non-empty text without control characters");
        return std::optional<std::string>{member->get<std::string>()};
    };
    auto startupId = activationText("startupId");
    if (!startupId) return error(startupId.error());
    auto activationToken = activationText("activationToken");
    if (!activationToken) return error(activationToken.error());

    std::optional<std::uint32_t> launchTime;
    if (const auto member = json.find("launchTime"); member != json.end()) {
        // A fraction, or a whole number past 64 bits, parses as a floating-point number.
        const bool wholeInRange = member->is_number_unsigned() && member->get<std::uint64_t>() >= 1 &&
                                  member->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
        if (!wholeInRange) return error("launchTime is not a whole number from 1 to 4294967295");
        launchTime = static_cast<std::uint32_t>(member->get<std::uint64_t>());
    }

    InstanceMessage message;
    message.args.reserve(args->size());
    for (const auto& arg : *args) {
        if (!arg.is_string()) return error("an argument is not a text");
        message.args.push_back(arg.get<std::string>());
    }
    message.cwd = cwd->get<std::string>();
    message.startupId = std::move(startupId.value());
    message.activationToken = std::move(activationToken.value());
    message.launchTime = launchTime;
    return message;
}

InstanceMessageReader::Status InstanceMessageReader::feed(std::string_view bytes) {
    if (m_status != Status::NeedMore) {
        if (!bytes.empty()) m_status = Status::Invalid;
        return m_status;
    }
    m_buffer.append(bytes);

    if (!m_haveLength) {
        if (m_buffer.size() < kInstanceMessageHeaderBytes) return m_status;
        std::uint32_t length = 0;
        for (std::size_t i = 0; i < kInstanceMessageHeaderBytes; ++i)
            length = (length << 8) | static_cast<unsigned char>(m_buffer[i]);
        // Refuse an oversized frame before any of its body is kept.
        if (length == 0 || length > kInstanceMessageMaxBodyBytes) {
            m_buffer.clear();
            return m_status = Status::Invalid;
        }
        m_bodyLength = length;
        m_haveLength = true;
        m_buffer.erase(0, kInstanceMessageHeaderBytes);
    }

    if (m_buffer.size() < m_bodyLength) return m_status;
    if (m_buffer.size() > m_bodyLength) {
        m_buffer.clear();
        return m_status = Status::Invalid;
    }

    auto decoded = decodeInstanceMessageBody(m_buffer);
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    if (!decoded) return m_status = Status::Invalid;
    m_message = std::move(decoded.value());
    return m_status = Status::Complete;
}

}  // namespace fw
