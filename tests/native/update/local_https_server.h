#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/temp_folder.h"
#include "local_http_server.h"

namespace testing_support {

// Test-only certificates made with the openssl program in a folder of their own.
class TestCertificates {
public:
    // A root authority made here, outside every built-in list.
    bool makeRoot(const std::string& name) {
        return run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj '/CN=" +
                   name + " (test only)' -addext basicConstraints=critical,CA:TRUE "
                          "-addext keyUsage=critical,keyCertSign,cRLSign -keyout '" + file(name + ".key") +
                   "' -out '" + file(name + ".pem") + "'");
    }
    // A certificate for 127.0.0.1 issued by the root `rootCert`/`rootKey`, as "server.pem"
    // with its key "server.key".
    bool makeServer(const std::string& rootCert, const std::string& rootKey) {
        m_folder.write("server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        return run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 -keyout '" +
                   file("server.key") + "' -out '" + file("server.csr") + "'") &&
               run("openssl x509 -req -days 2 -in '" + file("server.csr") + "' -CA '" + rootCert + "' -CAkey '" +
                   rootKey + "' -CAcreateserial -CAserial '" + file("serial") + "' -extfile '" +
                   file("server.ext") + "' -out '" + file("server.pem") + "'");
    }
    // The name under which OpenSSL looks for `cert` in a certificate folder ("1a2b3c4d.0").
    std::string hashedName(const std::string& cert) {
        const std::string out = file("hash.txt");
        if (!run("openssl x509 -hash -noout -in '" + cert + "' > '" + out + "'")) return {};
        std::ifstream in(out);
        std::string hash;
        in >> hash;
        return hash + ".0";
    }
    std::string file(const std::string& name) const { return (m_folder.path() / name).string(); }
    const std::filesystem::path& folder() const { return m_folder.path(); }

private:
    static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
    TempFolder m_folder;
};

// An https server on the loopback, openssl's s_server serving the files of a folder with
// the certificate and key given.
class LocalHttpsServer {
public:
    LocalHttpsServer(const std::filesystem::path& served, const std::string& cert, const std::string& key) {
        { LocalHttpServer probe; m_port = probe.port(); }
        m_child = ::fork();
        if (m_child == 0) {
            if (::chdir(served.c_str()) != 0) ::_exit(1);
            const std::string accept = "127.0.0.1:" + std::to_string(m_port);
            ::execlp("openssl", "openssl", "s_server", "-quiet", "-WWW", "-accept", accept.c_str(), "-cert",
                     cert.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once it takes connections (a few seconds at most).
        for (int i = 0; i < 200 && !m_ready; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(m_port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            m_ready = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~LocalHttpsServer() {
        if (m_child > 0) {
            ::kill(m_child, SIGTERM);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    bool ready() const { return m_ready; }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    int m_port = 0;
    pid_t m_child = -1;
    bool m_ready = false;
};

}  // namespace testing_support
