#pragma once

#include <memory>
#include <mutex>
#include <string_view>

namespace update {

// The refusal of an install while another one runs or its restart has begun.
inline constexpr std::string_view kInstallRunning = "já está a ser instalada uma atualização";

// One install at a time. A second install is refused rather than queued: it would repeat
// the same download, and after the first one's restart has begun it must not touch the
// files at all, so once an install asks for the restart the gate stays closed.
class InstallGate {
public:
    // Holds the gate while it lives; false when another install holds it or closed it.
    class Pass {
    public:
        explicit Pass(InstallGate& gate);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        explicit operator bool() const { return m_held; }
        // The restart has begun: the gate is never opened again.
        void keepClosed();

    private:
        InstallGate& m_gate;
        bool m_held = false;
    };

private:
    enum class State { Open, Installing, Closed };
    std::mutex m_mutex;
    State m_state = State::Open;
};

// The gate of this process.
std::shared_ptr<InstallGate> process_install_gate();

}  // namespace update
