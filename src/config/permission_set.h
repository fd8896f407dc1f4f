#pragma once

#include "framework/acl.h"

// The permissions of the application's windows: `main` a broad set of the framework's
// commands, `projection` only the event commands; the file-system scope reaches every path.
fw::PermissionSet permission_set();
