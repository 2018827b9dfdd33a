// Waiting for one message while the caller's other messages are served.
#pragma once

#include <cstdint>

// Takes the task's messages until `message` comes (it is taken and not
// dispatched: answers 1) or `ms` milliseconds have passed (answers 0); every
// other message is dispatched meanwhile. A quit request taken meanwhile is
// put back for the caller's loop and ends the wait with 0.
int WaitForMessage(std::uint16_t message, std::uint16_t ms);
