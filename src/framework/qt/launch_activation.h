#pragma once

#include <optional>
#include <string>

class QWidget;

namespace fw::detail {

// What a further launch's launcher gave it so that the program may take the foreground: its
// startup notification id and its activation token.
struct LaunchActivation {
    std::optional<std::string> startupId;
    std::optional<std::string> activationToken;
};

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
