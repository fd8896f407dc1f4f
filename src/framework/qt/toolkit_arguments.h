#pragma once

#include <string>
#include <vector>

namespace fw::detail {

// The command line the toolkit is made with: the program's own, led by the X11 platform in a
// Wayland session whose X display answers, since the window rules the program keeps are
// X11's. Nothing is put into the environment, so that a restart decides afresh and a program
// started from this one gets the session as it is. In a Wayland session without an X
// display, one line on standard error says that those rules are the compositor's there.
// The toolkit keeps a reference to both for its whole life, and takes its own options out.
class ToolkitArguments {
public:
    ToolkitArguments(int argc, char** argv);
    ToolkitArguments(const ToolkitArguments&) = delete;
    ToolkitArguments& operator=(const ToolkitArguments&) = delete;

    int& argc() { return m_argc; }
    char** argv() { return m_pointers.data(); }

private:
    std::vector<std::string> m_arguments;
    std::vector<char*> m_pointers;
    int m_argc = 0;
};

}  // namespace fw::detail
