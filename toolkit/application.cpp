#include "toolkit/application.h"

#include <cstring>

#include "frontend/graphics_bringup.h"
#include "toolkit/class_records.h"

GwApplication::GwApplication(int32_t, char**) {
    // Before the first widget can exist.
    RegisterToolkitClasses();
    stopFlag = 0;
    std::memset(helpFile, 0, sizeof helpFile);
    Initialize();
}

GwApplication::~GwApplication() = default;

void GwApplication::handleMessage(uint32_t) {}

void GwApplication::Initialize() { initGraphics(); }

void GwApplication::SetHelpFile() { std::strcpy(helpFile, "halvren.chm"); }

void GwApplication::Quit(int32_t) { stopFlag = 1; }

GwApplication* currentApplication() { return static_cast<GwApplication*>(g_Application.load()); }

void StopApplication() { ZYNRequestApplicationStop(); }

int32_t ApplicationGone() { return g_Application == nullptr; }

void initGraphics() { ZYNInitGraphics(); }
