#pragma once
// The character creator's application object and its process-wide state.
#include <cstdint>
#include <functional>

#include "toolkit/application.h"

class CreatorLink;
class GwFont;
class GwResourceFile;
class GwShell;
class Reroller;

// The creator's archive, relative to the run folder.
constexpr const char* kCreatorArchive = ".\\data\\halvren";
constexpr const char* kCreatorFont = ".\\data\\medium.fnt";
constexpr const char* kCreatorHelpFile = "halvren.chm";

class RollerApp : public GwApplication {
public:
    // Opens the archive, loads the font, makes the reroller and takes the
    // palette of "tile.pcx". Missing files are reported by the libraries
    // that read them; the creator goes on without them.
    RollerApp(int32_t argc, char** argv);
    // Closes the link, then frees the reroller (with the fields it still
    // owns and its poll procedure), the font and the archive.
    ~RollerApp() override;

    Reroller* main = nullptr;
    CreatorLink* link = nullptr;
    GwFont* font = nullptr;
};

// The creator's process-wide objects, all on the game thread.
struct CreatorState {
    RollerApp* application = nullptr;
    GwResourceFile* archive = nullptr;
    int32_t emblemSection = -1;  // "HV48" in the archive
    // The shell of the dialog being shown: the target of context help.
    GwShell* helpShell = nullptr;
    // Set once the main window was closed while a dialog ran: no further
    // dialog opens and no further 'Q' goes out.
    bool chainEnded = false;
    // Called by AppMain once the application and its link exist, before the
    // dialogs run; tests drive the creator from here.
    std::function<void(RollerApp&)> started;
};

extern CreatorState g_Creator;

void resetCreatorState();

// The title AppMain gives the window: the fixed text and the build's date and time.
void formatCreatorTitle(char* out, size_t capacity);
