#include "install_gate.h"

namespace update {

InstallGate::Pass::Pass(InstallGate& gate) : m_gate(gate) {
    std::lock_guard lock(m_gate.m_mutex);
    if (m_gate.m_state != State::Open) return;
    m_gate.m_state = State::Installing;
    m_held = true;
}

InstallGate::Pass::~Pass() {
    if (!m_held) return;
    std::lock_guard lock(m_gate.m_mutex);
    m_gate.m_state = State::Open;
}

void InstallGate::Pass::keepClosed() {
    if (!m_held) return;
    std::lock_guard lock(m_gate.m_mutex);
    m_gate.m_state = State::Closed;
    m_held = false;
}

std::shared_ptr<InstallGate> process_install_gate() {
    static const auto gate = std::make_shared<InstallGate>();
    return gate;
}

}  // namespace update
