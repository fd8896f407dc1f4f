#pragma once

#include <span>

// The root authorities that the update client trusts, as PEM certificates, built into the
// program from Debian's ca-certificates bundle (the source is generated at build time).
// Each program links one list: the shipped one, or the tests' one with their own root.
std::span<const unsigned char> built_in_root_authorities();
