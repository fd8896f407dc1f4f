#pragma once

#include <nlohmann/json.hpp>

namespace fw {

// Key order is part of several results the pages read (records keep the order in which
// they are written), so every JSON value of the framework is an ordered one.
using Json = nlohmann::ordered_json;

}  // namespace fw
