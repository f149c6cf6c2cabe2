/*
 * Draws three parts of the HUD and answers clicks on two of them: the character portrait, the
 * panel behind the large layout and the small effect icons. Pictures are looked up by number in
 * several archives in a fixed order, and a missing one leaves its spot undrawn or falls back to a
 * stock icon. The widgets hold a plain pointer to the character record, which points back at them,
 * so each destructor clears that link. Clicks become commands to the server, while new state comes
 * in through the record or setIcon and is shown by a redraw.
 */
#include "game/character/status_widgets.h"

#include <algorithm>
#include <cstdio>

#include "game/core/game_state.h"
#include "game/core/server_sends.h"
#include "game/core/character_record.h"
#include "game/character/hud_gauges.h"
#include "game/character/hud_pictures.h"
#include "game/items/item_moves.h"
#include "game/core/macro_store.h"
#include "game/playarea/command_line.h"
#include "graphics/palette.h"
#include "toolkit/event.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/pixmap_cache.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"

namespace {

// Macro numbers from 256 up are 256 plus the id of an advanced discipline: 300 means id 44. The
// portrait ignores smaller numbers.
constexpr uint32_t kFirstAdvancedDiscipline = 256;
// The discipline is used the moment its macro lands.
constexpr uint32_t kDisciplineAtOnce = 0x01;

// Returns null when the archive lacks the picture, so callers test the pointer before they draw.
std::unique_ptr<PixMap> loadPicture(GwResourceFile* archive, const char* tag, int64_t id) {
    if (!archiveHasPicture(archive, tag, id)) return nullptr;
    return std::make_unique<PixMap>(archive, archive->FindSection(tag), uint16_t(id));
}

// The one marble background a blinking icon shows in its dark phase.
PixMap* marble() {
    // Read on first use and then shared by all blinking fields. The picture stays owned here, so
    // callers must not delete it.
    static std::unique_ptr<PixMap> picture;
    if (!picture) {
        picture = std::make_unique<PixMap>();
        picture->ReadPCX("nmarble2.pcx");
    }
    return picture.get();
}

// The part of `a` inside `b`; false when they do not meet.
bool overlapOf(const GwRect& a, const GwRect& b, GwRect* out) {
    a.Intersect(*out, b);
    return !(*out == nullRect) && out->left <= out->right && out->top <= out->bottom;
}

bool transparentDraw(PixMap& picture, int32_t x, int32_t y) {
    // Eight-bit pictures have their clear pixels in the colour at palette index 228. Other depths,
    // and a picture without image data, use 0x010101.
    const ImageBlock* block = picture.image ? picture.image->image : nullptr;
    picture.DrawTransparent(x, y, block && block->bitsPerPixel == 8 ? gwgxPaletteColour(228) : 0x010101);
    return true;
}

}  // namespace

// --- Status portrait

dStatus::dStatus(bool largeLayout)
    : GwWidget(largeLayout ? kSide : kSide + 2, largeLayout ? kSide : kSide + 2) {
    borderWidth = largeLayout ? 0 : 1;
}

dStatus::~dStatus() {
    // The record may already name another portrait, so only a link to this very widget is cleared.
    // Left in place, it would point at freed memory.
    if (record && record->statusBox == this) record->statusBox = nullptr;
}

// The first matching flag wins, so the order of the tests is the priority: flags 0x12 give 4,
// because 0x02 is tested before 0x10. With 0x40 alone the offset is held at 0, and with none of
// the tested bits statusFrame passes through.
int32_t dStatus::frameOffset(uint8_t effectFlags, uint8_t statusFrame) {
    if (effectFlags & 0x01) return 6;
    if (effectFlags & 0x02) return 4;
    if (effectFlags & 0x08) return 5;
    if (effectFlags & 0x10) return 7;
    if (effectFlags & 0x40) return 0;
    return statusFrame;
}

void dStatus::Draw(GwRect) {
    const PortScope scope(this);
    rect.DrawBevel(borderWidth, lightColor, darkColor);
    if (!record || record->statusPicture == 0) return;
    // Summed in 64 bits so that the range test sees the true number before it is cut to 16 bits:
    // 65535 + 6 is refused here and does not wrap to picture 5.
    const int64_t id = int64_t(record->statusPicture) + frameOffset(record->effectFlags, record->statusFrame);
    if (id < 0 || id > 0xFFFF) return;
    // The poses come round again and again: a frame read once is drawn from
    // the picture cache. The archives never change while the game runs, so
    // the cached frame is of the archive the first look chose.
    const std::initializer_list<GwResourceFile*> archives = {hudUserArchive(), hudDataArchive(), hudMainArchive()};
    PixMap* frame = nullptr;
    for (GwResourceFile* archive : archives)
        if (!frame && archive && archive->IsOpen())
            frame = CachedPixMap(archive, archive->FindSection("DOBS"), uint16_t(id));
    if (!frame) {
        // Nothing is cached yet, so the archives are asked in the same order as above. If none has
        // the picture, only the bevel remains.
        GwResourceFile* archive = firstArchiveWith(archives, "DOBS", id);
        if (!archive) return;
        frame = FindCachedPixMap(nullptr, archive, archive->FindSection("DOBS"), uint16_t(id));
    }
    frame->Draw(rect.left + borderWidth, rect.top + borderWidth);
}

void dStatus::redraw() {
    drawShown(*this, [this] { Draw(rect); });
}

// Returns 0 for a click it has dealt with and 1 for an event it leaves alone, such as a release
// with no discipline macro selected.
int32_t dStatus::HandleEvent(GwEvent* event) {
    if (!event->IsButton()) return 1;
    if (event->Button1Pressed()) {
        if (HalvCommandLine* line = commandLine()) line->sendLine(0);
        return 0;
    }
    if (!event->Button1Released()) return 1;
    HalvCharacter& store = g_MacroStore;
    const int32_t index = store.selectedMacro;
    if (index < 0 || index >= HalvCharacter::kMacros) return 1;
    const MacroRecord& macro = store.macros[size_t(index)];
    if (!macro.name[0] || macro.discid < kFirstAdvancedDiscipline) return 1;
    // From here on the release counts as used: the selection is dropped and 0 returned even when
    // the discipline is unknown or not of the at-once kind. The index was copied earlier, so macro
    // still refers to the chosen entry.
    store.clearSelectedMacro();
    HalvrenGameState* game = itemGame();
    if (!game) return 0;
    const uint32_t id = macro.discid - kFirstAdvancedDiscipline;
    const DisciplineRecord* discipline = game->tables.findDiscipline(id);
    if (!discipline || !game->tables.findAdvancedDiscipline(id)) return 0;
    if (discipline->flags & kDisciplineAtOnce) {
        // A '~' command runs in the client, unsent and without a recharge.
        if (runClientMacroCommand(macro.command)) return 0;
        // The stored command may fill its array without a closing zero, so the precision caps the
        // read at the array's size and the buffer has one byte more.
        char command[sizeof macro.command + 1];
        std::snprintf(command, sizeof command, "%.*s", int(sizeof macro.command), macro.command);
        // A refused send leaves the macro enabled and starts no recharge, since the discipline was
        // not used.
        if (sendCommand(game, command) == SendResult::Refused) return 0;
        disableDisciplineMacro(macro.discid);
        startDisciplineRecharge(macro);
    }
    return 0;
}

// --- Face panel

dFaceBox::dFaceBox(bool largeLayout) : GwWidget(kWidth, kHeight), large(largeLayout) {
    face = loadPicture(firstArchiveWith({hudUserArchive(), hudDataArchive()}, "DOBS", kPicture), "DOBS", kPicture);
}

dFaceBox::~dFaceBox() {
    if (record && record->faceBox == this) record->faceBox = nullptr;
}

void dFaceBox::drawFace(const GwRect& area) {
    if (!large || !face) return;
    // SubImage takes corners relative to the panel, packed with x in the low 16 bits and y in the
    // high 16. For a panel at (100, 50) and a part starting at (110, 70) the first corner is 10 |
    // 20 << 16, or 0x0014000A.
    GwRect part;
    if (!overlapOf(rect, area, &part)) return;
    // Only the part asked for: the HUD widgets lie on the panel.
    std::unique_ptr<PixMap> piece =
        face->SubImage(uint32_t(uint16_t(part.left - rect.left)) | uint32_t(uint16_t(part.top - rect.top)) << 16,
                       uint32_t(uint16_t(part.right - rect.left)) | uint32_t(uint16_t(part.bottom - rect.top)) << 16);
    if (piece) piece->DrawTransparent(part.left, part.top, 0x010101);
}

void dFaceBox::Draw(GwRect area) {
    if (!large) return;
    const PortScope scope(this);
    const GwRect asked = area == nullRect ? rect : area;
    drawFace(asked);
    // The face has just covered the round text, so the text is painted again if it meets the area.
    // It starts from the round box's own corner, not from that of the overlap, or it would shift
    // with the area asked for.
    if (record && record->roundBox) {
        const GwRect roundRect = record->roundBox->rect;
        GwRect overlap;
        if (overlapOf(roundRect, asked, &overlap))
            record->roundBox->paintText(roundRect.left, roundRect.top);
    }
}

void dFaceBox::redrawArea(const GwRect& area) {
    if (!large) return;
    // Paints the face alone; unlike Draw, it does not put the round text back.
    drawShown(*this, [&] { drawFace(area); });
}

// --- Effect icons

DisciplinePictureSource disciplinePictureSource(int64_t picture) {
    DisciplinePictureSource source;
    // Zero and negative numbers match neither range and go straight to the fallback. In the second
    // range two numbers share a picture: 2866 and 2867 both give 2865, from (2867 - 2864) / 2 +
    // 2864.
    if (picture > 0 && picture < discField::kSecondRange) {
        if (archiveHasPicture(hudMainArchive(), "DISC", picture)) source = {hudMainArchive(), uint16_t(picture)};
    } else if (picture >= discField::kSecondRange) {
        const int64_t id = (picture - discField::kSecondRange) / 2 + discField::kSecondRange;
        if (GwResourceFile* archive = firstArchiveWith({hudUserArchive(), hudDataArchive()}, "DISC", id))
            source = {archive, uint16_t(id)};
    }
    if (!source.archive && archiveHasPicture(hudMainArchive(), "DISC", discField::kFallbackPicture))
        source = {hudMainArchive(), discField::kFallbackPicture};
    // The archive is still null here when the fallback picture is missing too.
    return source;
}

discField::discField() : GwWidget(kSide, kSide) {}

discField::~discField() {
    if (!record) return;
    // Later updates go through these slots, so the one naming this field must be emptied before
    // the memory goes.
    for (discField*& field : record->discFields)
        if (field == this) field = nullptr;
}

void discField::Draw(GwRect) {
    if (picture == 0) return;
    const PortScope scope(this);
    if (blink && blinkPhase == 0) {
        PixMap* background = marble();
        // Zero sizes stand for a marble that could not be had; the test below keeps them out of
        // the divisions.
        const int32_t w = background ? background->Width() : 0, h = background ? background->Height() : 0;
        if (w > 0 && h > 0) {
            // The board's marble at the field's place, as if the icon were gone.
            const int32_t x = rect.left % w, y = rect.top % h;
            // The corners are inclusive, hence the - 1: with rect.left 300 and a marble 128 wide,
            // x is 44 and right is 75. The clamp keeps the piece inside the picture.
            const int32_t right = std::min(x + kSide - 1, w - 1), bottom = std::min(y + kSide - 1, h - 1);
            std::unique_ptr<PixMap> piece = background->SubImage(uint32_t(x) | uint32_t(y) << 16,
                                                                 uint32_t(right) | uint32_t(bottom) << 16);
            if (piece) piece->Draw(rect.left, rect.top);
        }
        return;
    }
    // The icon is kept between draws and read again only when the number has changed or nothing is
    // held, so a load that failed is tried again at the next draw.
    if (!icon || iconLoaded != picture) {
        const DisciplinePictureSource source = disciplinePictureSource(picture);
        icon = loadPicture(source.archive, "DISC", source.id);
        iconLoaded = picture;
    }
    if (!icon) return;
    if (picture >= kSecondRange)
        transparentDraw(*icon, rect.left, rect.top);
    else
        icon->Draw(rect.left, rect.top);
}

int32_t discField::HandleEvent(GwEvent* event) {
    if (event->IsButton()) {
        if (!event->Button1Pressed()) return 1;
        char text[32];
        std::snprintf(text, sizeof text, "*XEXPIRE %u", unsigned(identifier));
        // This only asks the server to end the effect. The icon stays until setIcon is called with
        // a new state.
        sendCommand(itemGame(), text);
        redraw();
        return 0;
    }
    if (event->IsKey()) return HandleAcceleratorAndTab(event);
    return 1;
}

void discField::redraw() {
    drawShown(*this, [this] { Draw(rect); });
}

void discField::setIcon(int32_t newPicture, uint8_t newBlink, uint32_t newIdentifier) {
    if (picture == newPicture && blink == newBlink && identifier == newIdentifier) return;
    // Worked out before picture is overwritten, since it compares the old number with the new one.
    const bool lost = picture != 0 && newPicture == 0;
    picture = newPicture;
    blink = newBlink;
    identifier = newIdentifier;
    // A hidden field just keeps the new values for its next Draw; it is neither painted nor moved
    // within the row.
    if (!IsShowing()) return;
    // Held in a local so that the steps below do not depend on parent while the field is out of
    // its row.
    GwComposite* row = parent;
    if (!lost || !row) {
        redraw();
        return;
    }
    // The emptied field goes to the end so that the icons close up.
    row->RemoveChild(this);
    row->AddChild(this);
    if (auto* packed = dynamic_cast<GwRowColumn*>(row)) packed->Pack();
    if (GwShell* s = row->GetShell()) {
        const PortScope scope(row);
        // The whole row is drawn, because the icons after the emptied field have moved too.
        s->Draw(row->rect);
    }
}

void discField::blinkTick(uint32_t now) {
    // The unsigned difference survives a wrap of the clock: from 0xFFFFFF00 to 0x00000200 it is
    // 0x300, or 768 ms, and the phase flips. A difference of exactly 500 does not flip yet.
    if (!blink || now - lastToggle <= kBlinkMilliseconds) return;
    blinkPhase = blinkPhase ? 0 : 1;
    lastToggle = now;
    redraw();
}
