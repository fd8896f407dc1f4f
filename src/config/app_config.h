#pragma once

#include "framework/config.h"

// The application configuration compiled into the program: identity, the one window
// definition, build and bundle data, updater settings, page environment.
fw::AppConfig app_config();

// The package information handed to the framework with the configuration.
fw::PackageInfo package_info();
