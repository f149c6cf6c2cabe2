#pragma once
// The kernel calls AppMain on its game thread; tests decide what it does.
#include <cstdint>
#include <functional>

extern std::function<int32_t(int32_t argc, char** argv)> g_TestAppMain;
