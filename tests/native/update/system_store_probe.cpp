// Makes one request in a mount namespace of its own, in which the system's certificate
// store (/etc/ssl/certs) is the folder given: once with the program's client, once with a
// client on the system's defaults, which shows that the store was in place.
//   system_store_probe <url> <store folder>
// Prints "program: ok" or the client's text, then "system: ok" or libcurl's text. Exit code
// 77 when no namespace can be made here (not root).
#include <curl/curl.h>
#include <sched.h>
#include <sys/mount.h>

#include <iostream>

#include "update/http_client.h"

namespace {

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(argv[2], "/etc/ssl/certs", nullptr, MS_BIND, nullptr) != 0)
        return 77;

    const auto program = update::http_get(argv[1]);
    std::cout << "program: " << (program ? std::string("ok") : program.error()) << "\n";

    CURL* h = curl_easy_init();
    curl_easy_setopt(h, CURLOPT_URL, argv[1]);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode code = curl_easy_perform(h);
    curl_easy_cleanup(h);
    std::cout << "system: " << (code == CURLE_OK ? "ok" : curl_easy_strerror(code)) << "\n";
    return 0;
}
