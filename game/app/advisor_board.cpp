#include "game/app/advisor_board.h"

#include <cstring>

#include "game/app/advisor.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "graphics/palette.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"

namespace {

int32_t sectionOf(GwResourceFile* archive, const char* tag) {
    return archive && archive->IsOpen() ? archive->FindSection(tag) : -1;
}

}  // namespace

AdvisorBoard::AdvisorBoard(Advisor* advisor, uint16_t width, uint16_t height)
    : TWidgetWithOffscreen(width, height), advisor(advisor) {}

void AdvisorBoard::Draw(GwRect area) {
    if (GwShell* own = GetShell(); own && own->focusWidget != this) own->SetFocus(this);
    TWidgetWithOffscreen::Draw(area);
}

int32_t AdvisorBoard::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    // The advisor may close the board here; its deletion waits for the pass end.
    if (event->Button1Pressed()) {
        if (advisor) advisor->dismiss(AdvisorCause::Click);
        return 0;
    }
    // A key the board takes sends one message away; held on, it reaches
    // neither the next page nor the windows beneath a closed board. Any
    // other key (on a board that only its buttons answer) goes on to the
    // command line and the macro keys as if the board were not there.
    if (event->IsKeyDown() && advisor && advisor->dismiss(AdvisorCause::Key)) {
        ConsumeKeyRepeats(*event);
        return 0;
    }
    return 1;
}

void AdvisorBoard::drawPicture(const AdvisorPicture& picture, int32_t number) {
    if (!advisor || picture.number == AdvisorPicture::kNone || number < 0 || number > 65535) return;
    GwResourceFile* archive = advisor->pictureArchive();
    if (PixMap* loaded = advisor->cachedPicture(archive, sectionOf(archive, picture.tag), uint16_t(number)))
        loaded->Draw(0, 0);
}

void AdvisorBoard::drawFace(const AdvisorPicture& picture, int32_t number, int32_t x, int32_t y) {
    if (!advisor || number < 1 || number > 65535 || picture.number == AdvisorPicture::kNone) return;
    const auto id = uint16_t(number);
    if (std::strcmp(picture.tag, "HV48") == 0) {
        if (IconCache* icons = iconCache())
            icons->drawIcon(id, x - 8, y - 8,
                            GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "HV48"));
        return;
    }
    GwResourceFile* deep = advisor->pictureArchive24();
    const int32_t deepSection = sectionOf(deep, picture.tag);
    PixMap* loaded = nullptr;
    if (deepSection >= 0 && deep->ItemSize(id, deepSection) > 0) loaded = advisor->cachedPicture(deep, deepSection, id);
    if (!loaded) {
        GwResourceFile* archive = advisor->pictureArchive();
        loaded = advisor->cachedPicture(archive, sectionOf(archive, picture.tag), id);
    }
    if (loaded) loaded->DrawTransparent(x, y, gwgxPaletteColour(kIconKeyIndex));
}

void AdvisorBoard::drawFaceRecord(const AdvisorPictureRecord& record, int32_t x, int32_t y) {
    if (!advisor) return;
    if (PixMap* loaded = advisor->cachedPicture(record.archive, record.section, record.id))
        loaded->DrawTransparent(x, y, gwgxPaletteColour(kIconKeyIndex));
}
