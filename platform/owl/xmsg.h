// The class library's message exception: an exception that carries one text.
#pragma once

#include <exception>
#include <string>

class xmsg : public std::exception {
 public:
  explicit xmsg(const std::string& message) : message_(message) {}
  xmsg(const xmsg&) = default;
  xmsg& operator=(const xmsg&) = default;
  ~xmsg() override = default;

  const std::string& why() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // Throws a copy of this exception.
  [[noreturn]] void raise() const { throw *this; }

 private:
  std::string message_;
};
