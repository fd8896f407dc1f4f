#include "peer_user.h"

#include <sys/socket.h>
#include <unistd.h>

namespace fw {

std::optional<uid_t> peerUser(int socketDescriptor) {
    if (socketDescriptor < 0) return std::nullopt;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool peerIsThisUser(int socketDescriptor) {
    const auto uid = peerUser(socketDescriptor);
    return uid && *uid == ::geteuid();
}

}  // namespace fw
