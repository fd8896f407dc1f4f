#pragma once

#include "framework/app_handle.h"
#include "framework/json.h"
#include "framework/result.h"

namespace projection {

// Null while a window labelled "projection" exists (a hidden one counts); it does nothing
// to that window.
fw::Result<fw::Json> cover_projection(const fw::AppHandle& app);

}  // namespace projection
