#include "cover_projection.h"

namespace projection {

fw::Result<fw::Json> cover_projection(const fw::AppHandle& app) {
    if (app.window("projection")) return fw::Json(nullptr);
    return fw::error("não há janela de projeção");
}

}  // namespace projection
