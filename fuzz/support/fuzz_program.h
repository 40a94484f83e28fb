// What every fuzz target shares: the whole program started once, offscreen, in a directory of
// its own, as the tests start it; a file of that directory; and the tidy-up after each input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzprog {

// Starts the program up to its event loop, once per process; returns its directory.
const std::string &start();
// The bytes as a file of the program's directory; returns its path.
std::string put(const char *name, const uint8_t *data, size_t size);
// What the event loop does once a callback has returned (posted events, deferred deletions),
// and the record of the pop-ups shown cleared, so that a long run keeps no memory.
void settle();

}  // namespace fuzzprog
