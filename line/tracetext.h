// Formatted trace texts of the line layer: at most 99 bytes, cut at a character boundary.
#pragma once

#include <cstddef>

constexpr std::size_t kTraceTextBytes = 99;  // FormatString's bound for the layer's trace texts
