#include "app_context.h"

#include <utility>

#include "app_config.h"
#include "embedded_assets.h"
#include "permission_set.h"
#include "window_icon.h"

fw::AppContext build_app_context(fw::AssetTable assets) {
    fw::AppContext context;
    context.config = app_config();
    context.assets = assets;
    context.defaultWindowIcon = config::loadDefaultWindowIcon(embedded_window_icon_png());
    context.package = package_info();
    context.acl = fw::Acl(permission_set());
    return context;
}

fw::AppContext app_context_thread_body(fw::AssetTable assets) { return build_app_context(std::move(assets)); }
