// Feeds arbitrary bytes, in two pieces, to the reader of hand-over messages.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/instance_message.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)fw::decodeInstanceMessageBody(bytes);

    // The first byte picks where the stream is cut, as the socket may cut it.
    const std::size_t cut = size == 0 ? 0 : static_cast<std::size_t>(data[0]) * size / 256;
    fw::InstanceMessageReader reader;
    reader.feed(bytes.substr(0, cut));
    const auto status = reader.feed(bytes.substr(cut));

    fw::InstanceMessageReader whole;
    require(whole.feed(bytes) == status);

    if (status == fw::InstanceMessageReader::Status::Complete) {
        // What was accepted reads back the same after encoding it again.
        require(!reader.message().args.empty());
        const auto frame = fw::encodeInstanceMessage(reader.message());
        require(frame.ok());
        fw::InstanceMessageReader again;
        require(again.feed(frame.value()) == fw::InstanceMessageReader::Status::Complete);
        require(again.message() == reader.message());
    }
    return 0;
}
