#include "instance_message.h"

#include "json.h"

namespace fw {

Result<std::string> encodeInstanceMessage(const InstanceMessage& message) {
    Json body = Json::object();
    body["args"] = message.args;
    body["cwd"] = message.cwd;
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
    if (!json.is_object() || json.size() != 2) return error("not an object with args and cwd");

    const auto args = json.find("args");
    const auto cwd = json.find("cwd");
    if (args == json.end() || cwd == json.end()) return error("args or cwd missing");
    if (!args->is_array() || args->empty()) return error("args is not a non-empty array");
    if (!cwd->is_string()) return error("cwd is not a text");

    InstanceMessage message;
    message.args.reserve(args->size());
    for (const auto& arg : *args) {
        if (!arg.is_string()) return error("an argument is not a text");
        message.args.push_back(arg.get<std::string>());
    }
    message.cwd = cwd->get<std::string>();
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
