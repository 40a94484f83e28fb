// The numbered error box as the user reads it: title, code and message in each language, written
// out here rather than taken from the program's own table, so that a wrong letter fails a test.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace probe {

// "Error n° 20" (CP1252) and the message with its line feed, as the box shows them.
std::string errorTitle(int code, int language);
std::string errorMessage(int code, int language);

// The message boxes shown since the pop-ups were last cleared are the error boxes of `codes`, in
// order, each with the title and message of its code in the current language.
::testing::AssertionResult errorBoxesShown(const std::vector<int> &codes);
// `again` provokes the same failure once more: it runs in a second language (German, or English
// when the current one is German), chosen as Options > Language chooses it, and must show the
// boxes of `codes` in that language. The pop-ups are cleared before it; the language is chosen
// back after it.
::testing::AssertionResult errorBoxesAgain(const std::vector<int> &codes, const std::function<void()> &again);

}  // namespace probe
