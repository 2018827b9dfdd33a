// The checks the harnesses of the database wrappers share: a wrapper reads any file, and then either refuses a new
// record leaving the file as it was opened, or takes it, and a new open lists every record before it and the new one.
#pragma once

#include "fuzz/fuzzing.h"

#include <functional>
#include <string>
#include <vector>

namespace fuzzing {

struct Wrapper {
  std::function<void()> open;
  std::function<void()> close;
  // Every record, as text, in the wrapper's reading order.
  std::function<std::vector<std::string>()> list;
  // Adds the new record: true when the wrapper says it took it.
  std::function<bool()> add;
  // The new record as list shows it, asked after add.
  std::function<std::string()> added;
};

inline void CheckWrapper(const std::string& path, const std::string& input, const Wrapper& w) {
  Put(path, input);
  w.open();
  const std::string opened = Get(path);
  const std::vector<std::string> before = w.list();
  FUZZ_CHECK(Get(path) == opened, "reading changed the file");
  const bool took = w.add();
  if (!took) FUZZ_CHECK(Get(path) == opened, "a refused record changed the file");
  w.close();
  if (!took) return;
  w.open();
  std::vector<std::string> after = w.list();
  w.close();
  FUZZ_CHECK(!after.empty() && after.back() == w.added(),
             "the new record does not read back last: " + (after.empty() ? std::string("none") : Shown(after.back())));
  after.pop_back();
  FUZZ_CHECK(after == before, "records before the new one changed: " + std::to_string(before.size()) + " before, " +
                                  std::to_string(after.size()) + " after");
}

}  // namespace fuzzing
