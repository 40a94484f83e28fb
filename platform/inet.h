// Internet library of the run-time layer: the default web browser. The address is CP1252 bytes.
#pragma once

// Opens the address in the user's default web browser. Returns 0, or a negative error when no
// browser could be started.
int InetLaunchDefaultWebBrowser(const char *url);
