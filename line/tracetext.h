// Formatted trace text of the line layer: at most 99 bytes, cut at a character boundary.
#pragma once

#include <cstddef>
#include <string>

constexpr std::size_t kTraceTextBytes = 100;  // at most 99 characters and the terminator

std::string TraceText(const char* format, ...) __attribute__((format(printf, 1, 2)));
