#pragma once

#include <span>

#include "framework/assets.h"

// The built pages, compressed into the program at build time (the source is generated
// from the page build's output folder).
fw::AssetTable embedded_assets();

// The PNG image that stands for the executable's icon group: the largest image of the
// bundle's icons (generated from the icon file at build time).
std::span<const unsigned char> embedded_window_icon_png();
