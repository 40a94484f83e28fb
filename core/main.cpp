/*
 * Entry point only; all start-up work lives in zephirak_main.
 */
#include "core/core.h"

int main(int argc, char *argv[]) { return zephirak_main(argc, argv); }
