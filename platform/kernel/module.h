// How a library or program declares itself as a module: its name, strings, resources and load hooks.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

// One entry of a module's string table.
struct TStringResource {
  UINT id;
  const char* text;
};

// One resource of a module: its type and name (text, or a number made with
// MAKEINTRESOURCE), and its bytes.
struct TResource {
  LPCSTR type;
  LPCSTR name;
  const void* data;
  std::size_t size;
};

// A custom "TEXT" resource from a text literal.
inline TResource TextResource(LPCSTR name, std::string_view text) {
  return TResource{"TEXT", name, text.data(), text.size()};
}

struct TModuleHooks {
  // Runs when the module joins the session (at its start, or at LoadLibrary).
  std::function<int(HINSTANCE instance)> libMain;
  // Runs when the module leaves it (FreeLibrary, or the session's end).
  std::function<int(int exitType)> wep;
};

// Every library and program of the suite holds exactly one of these, as a
// static object in its module file: it makes the module known by name as
// soon as the shared object is loaded.
class TModuleDeclaration {
 public:
  TModuleDeclaration(const char* name, std::span<const TStringResource> strings,
                     std::span<const TResource> resources = {}, TModuleHooks hooks = {});
  ~TModuleDeclaration();
  TModuleDeclaration(const TModuleDeclaration&) = delete;
  TModuleDeclaration& operator=(const TModuleDeclaration&) = delete;

  // The module's handle: valid from the moment the object exists.
  HINSTANCE Instance() const { return instance_; }

 private:
  HINSTANCE instance_ = 0;
};
