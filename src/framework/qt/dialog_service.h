#pragma once

#include <string_view>

#include "framework/plugin.h"

namespace fw {

// The dialog service "dialog": the toolkit's open and save dialogs and its message box,
// shown on the UI thread, modal to the calling window. A cancelled dialog answers null.
class DialogService final : public Plugin {
public:
    std::string_view name() const override { return "dialog"; }
    bool handle(CommandCall& call) override;
};

}  // namespace fw
