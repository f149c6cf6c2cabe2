#pragma once
// The toolkit's application object. Each program derives its own from it and
// makes one; its stop flag ends the application's loop.
#include <cstdint>
#include <string>

#include "frontend/kernel_globals.h"

// The game client's help file, for an application that names none.
constexpr const char* kDefaultHelpFile = "halvren.chm";

class GwApplication : public KernelApplication {
public:
    // Both arguments are ignored.
    GwApplication(int32_t argc, char** argv);
    ~GwApplication() override;

    // Receives the extra word of application messages taken from the queue.
    virtual void handleMessage(uint32_t message);

    void Initialize();
    // Records the name of the help file, of any length; a second call
    // replaces the first, a null name empties it.
    void SetHelpFile(const char* name);
    // Records kDefaultHelpFile.
    void SetHelpFile();
    void Quit(int32_t ignored);
    // Queues a message event that a later loop pass hands to handleMessage(1).
    void PostMessage(int32_t ignored);
    // The modal "Quit?" box; "Yes" sets the stop flag. Not shown while a grab is held.
    void quitBox();

    std::string helpFile;
};

// The running application, or null.
GwApplication* currentApplication();
void StopApplication();
int32_t ApplicationGone();
// The toolkit's start of the graphics library.
void initGraphics();
// Entry `index` (0 to 255; others are ignored) of the toolkit's palette
// table, in the 16-bit components the graphics library takes.
void SetPaletteTableEntry(int32_t index, uint16_t red, uint16_t green, uint16_t blue);
// Writes all 256 entries of the table to the screen's palette.
void WritePaletteTable();
