#include "toolkit_arguments.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "framework/platform_choice.h"
#include "x11_display.h"

namespace fw::detail {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

ToolkitArguments::ToolkitArguments(int argc, char** argv) : m_arguments(argv, argv + argc) {
    const SessionFacts facts{
        .qpaPlatform = variable("QT_QPA_PLATFORM"),
        .waylandDisplay = variable("WAYLAND_DISPLAY"),
        .sessionType = variable("XDG_SESSION_TYPE"),
        .platformArgument = namesPlatform(std::vector<std::string_view>(m_arguments.begin(), m_arguments.end())),
    };
    switch (choosePlatform(facts, x11::displayReachable)) {
    case PlatformChoice::X11:
        if (m_arguments.empty()) m_arguments.emplace_back();  // the toolkit reads options after the program path
        m_arguments.insert(m_arguments.begin() + 1, {"-platform", "xcb"});
        break;
    case PlatformChoice::WaylandOnly:
        std::fprintf(stderr,
                     "no X display answers in this Wayland session: running on Wayland, where the projection "
                     "window's place and focus, the main window's place and a further launch's focus are the "
                     "compositor's\n");
        std::fflush(stderr);
        break;
    case PlatformChoice::Toolkit:
        break;
    }
    for (auto& argument : m_arguments) m_pointers.push_back(argument.data());
    m_pointers.push_back(nullptr);
    m_argc = static_cast<int>(m_arguments.size());
}

}  // namespace fw::detail
