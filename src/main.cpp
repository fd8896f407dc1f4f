#include <cstdlib>
#include <unistd.h>

#include "host/run.h"

int main(int argc, char** argv) {
    // The web engine's sandbox cannot run as root; a root session gets the engine without it.
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    host::run(argc, argv);
}
