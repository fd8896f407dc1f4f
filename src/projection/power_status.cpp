#include "power_status.h"

namespace projection {

namespace {

template <class T>
fw::Json orNull(const std::optional<T>& value) {
    return value ? fw::Json(*value) : fw::Json(nullptr);
}

}  // namespace

fw::Json to_json(const PowerStatus& status) {
    fw::Json json = fw::Json::object();
    json["display"] = orNull(status.display);
    json["sleep"] = orNull(status.sleep);
    json["saver"] = orNull(status.saver);
    json["battery"] = orNull(status.battery);
    return json;
}

}  // namespace projection
