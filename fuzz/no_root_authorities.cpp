// The fuzz targets parse; they never open a connection, so they carry no root list.
#include "update/root_authorities.h"

std::span<const unsigned char> built_in_root_authorities() { return {}; }
