/*
 * Passes the kernel's AppMain call to the function a test has installed, or returns 0.
 */
#include "tests/frontend/test_app_main.h"

#include "frontend/startup.h"

std::function<int32_t(int32_t, char**)> g_TestAppMain;

int32_t AppMain(int32_t argc, char** argv) { return g_TestAppMain ? g_TestAppMain(argc, argv) : 0; }
