// The way of every backend event through the line layer: its message, the client window's trace line, what it passes on, and the object's handler that gives the callback.
#pragma once

#include "line/backend.h"

#include <concepts>
#include <string>

class TC_Kabloer;

// What the client window passes on of an event to the registered objects.
enum class TDvPass : unsigned char {
  Zeros,     // wParam 0, lParam 0
  L,         // wParam 0, lParam the backend's
  WL,        // wParam and lParam the backend's
  WLPosted,  // both, posted: the client window does not wait for the objects
  Opened,    // wParam 0, lParam the handle; nothing before receiving, nor for a failed open
  Not,       // nothing, and each object is traced as not notified
};

// The client window's trace line of an event: a fixed text, or one made from the message.
class TDvTraceLine {
 public:
  using Make = std::string (*)(WPARAM, LPARAM);
  constexpr TDvTraceLine(const char* text) : text_(text) {}
  template <std::convertible_to<Make> F>
  constexpr TDvTraceLine(F make) : make_(make) {}

  std::string operator()(WPARAM w, LPARAM l) const { return make_ ? make_(w, l) : text_; }

 private:
  const char* text_ = nullptr;
  Make make_ = nullptr;
};

struct TDvEventRoute {
  const char* message;  // the registered name
  TEDvEvent event;
  TDvTraceLine trace;
  TDvPass pass;
  LRESULT (TC_Kabloer::*handler)(WPARAM, LPARAM);  // the object's handler: calls its callback
  const char* debugText = nullptr;  // also to the debugger output while the debug flag is set
};

// A dv_DeviceOpened whose lParam, as a signed 32-bit value, is negative.
inline bool DvOpenFailed(LPARAM l) { return static_cast<LONG>(static_cast<DWORD>(l)) < 0; }

// The route of an event; the route of a registered event message, or null.
const TDvEventRoute& DvEventRoute(TEDvEvent event);
const TDvEventRoute* FindDvEventRoute(UINT message);
