#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace fw::detail {

// What lets the program take the foreground for a further launch: the startup notification
// id and the activation token its launcher gave it, and the X server time the launch took
// itself when it had no startup id.
struct LaunchActivation {
    std::optional<std::string> startupId;
    std::optional<std::string> activationToken;
    std::optional<std::uint32_t> launchTime = std::nullopt;
};

// The X server time of the user action the launch was for: the startup id's, which the
// launcher took at that action, else the launch's own; nullopt when neither has one.
std::optional<std::uint32_t> activationTime(const LaunchActivation& activation);

// The further launch's right to the foreground, handed to this instance for as long as the
// grant lives (on the UI thread, around the handling of that launch): focus requests made
// meanwhile use it. Its end completes the launch's startup notification.
class ActivationGrant {
public:
    explicit ActivationGrant(LaunchActivation activation);
    ~ActivationGrant();
    ActivationGrant(const ActivationGrant&) = delete;
    ActivationGrant& operator=(const ActivationGrant&) = delete;

    // The grant in force, or nullptr.
    static const LaunchActivation* current();

private:
    LaunchActivation m_activation;
    const LaunchActivation* m_previous;
};

// Raises the top-level window and gives it the focus, as of the granted launch's user
// action when there is one.
void raiseAndFocus(QWidget& window);

}  // namespace fw::detail
