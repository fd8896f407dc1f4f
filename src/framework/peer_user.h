#pragma once

#include <optional>

#include <sys/types.h>

namespace fw {

// The user id of the process at the other end of a connected local socket, as the kernel
// recorded it when the connection was made; nullopt when it cannot be read.
std::optional<uid_t> peerUser(int socketDescriptor);

// Whether that process runs as this user; false when it cannot be told.
bool peerIsThisUser(int socketDescriptor);

}  // namespace fw
