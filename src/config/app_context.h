#pragma once

#include "framework/context.h"

// The application context: configuration, the asset table as the page source, the
// default window icon (none when it cannot be loaded), package information and the
// permission authority. Every input is a constant; a failing step throws, which ends
// the context thread abnormally.
fw::AppContext build_app_context(fw::AssetTable assets);

// The body of the context thread: the context that build_app_context makes.
fw::AppContext app_context_thread_body(fw::AssetTable assets);
