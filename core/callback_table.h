/*
 * Declares the callback name table and its length for start-up.
 */
#pragma once
#include "callbacks.h"

extern const CallbackEntry zephirak_callbacks[];
extern const int zephirak_callback_count;
