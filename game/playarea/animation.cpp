#include "game/playarea/animation.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "game/core/archive_sections.h"
#include "game/core/game_state.h"
#include "toolkit/event_mgr.h"
#include "toolkit/widget.h"

namespace {

std::function<uint32_t()> g_AnimationRandom;

// Single objects start up to one frame time (at most a second) late.
constexpr uint32_t kMaxStartDelay = 1000;

// Where a tag sits in the start-up's list, found while compiling so that a
// lookup per step is one array read.
constexpr size_t baseTagIndex(std::string_view tag) {
    for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
        if (std::string_view(kBaseArchiveTags[i]) == tag) return i;
    return kBaseArchiveTags.size();
}

template <size_t Index>
int32_t baseSection() {
    static_assert(Index < kBaseArchiveTags.size(), "the start-up looks this set up");
    return g_ArchiveSections.base[Index];
}

// A range of "HV48" pictures that animate together.
struct PictureRange {
    uint16_t first;
    uint16_t last;
    uint8_t kind;
    uint8_t fps;
    uint16_t group;
    // Pictures that stand for three variants: the frames come from picture + 0..2.
    std::array<uint16_t, 2> shifted;
    bool randomFrame;  // first frame random, so that neighbours differ
};

constexpr std::array<PictureRange, 11> kGamePictureRanges = {{
    {10017, 10066, 2, 3, 10017, {10063, 0}, false},
    {256, 340, 6, 6, 256, {0, 0}, true},
    {79, 240, 1, 3, 79, {125, 207}, false},
    {10273, 10322, 2, 3, 10273, {10319, 0}, false},
    {12121, 12170, 2, 3, 12121, {12167, 0}, false},
    {11209, 11255, 1, 5, 0, {0, 0}, false},
    {9782, 9782, 1, 5, 0, {0, 0}, false},
    {10073, 10123, 4, 4, 10073, {0, 0}, false},
    {12177, 12227, 4, 4, 12177, {0, 0}, false},
    {13089, 13097, 1, 3, 0, {0, 0}, false},
    {30020, 30099, 1, 6, 0, {0, 0}, true},
}};

// Ranges that animate in whatever set they come from, through the frame sets
// that belong to the set.
struct AnySetRange {
    uint16_t first;
    uint16_t last;
    uint8_t fps;
};
constexpr std::array<AnySetRange, 4> kAnySetRanges = {{
    {32161, 32240, 6},
    {32241, 32320, 12},
    {32321, 32400, 12},
    {15441, 15476, 4},
}};

// Single animated objects of "HV48", which start at a random frame and time.
// The legacy artwork draws many of them from other frame pictures, or not at
// all; kind 0 means still.
struct SingleObject {
    uint16_t picture;
    uint8_t kind;  // without legacy artwork; its frames are the picture's own number
    uint8_t fps;
    uint8_t legacyKind;
    uint8_t legacyFps;
    uint16_t legacyFramePicture;
};

constexpr std::array<SingleObject, 32> kSingleObjects = {{
    {28451, 1, 3, 1, 3, 5},  {28453, 1, 5, 1, 5, 54}, {28462, 1, 5, 0, 0, 0},  {28463, 1, 3, 1, 3, 61},
    {28464, 1, 3, 1, 3, 62}, {28465, 1, 3, 1, 3, 71}, {28466, 1, 3, 1, 3, 72}, {28480, 1, 3, 1, 3, 3},
    {28481, 1, 3, 1, 3, 13}, {28482, 1, 3, 1, 3, 23}, {28483, 1, 3, 1, 3, 33}, {28484, 1, 3, 1, 3, 1},
    {28485, 1, 3, 1, 3, 2},  {28486, 1, 3, 1, 3, 11}, {28487, 1, 3, 1, 3, 12}, {28488, 1, 3, 1, 3, 21},
    {28489, 1, 3, 1, 3, 22}, {28490, 1, 3, 1, 3, 31}, {28491, 1, 3, 1, 3, 32}, {28516, 1, 5, 0, 0, 0},
    {28520, 1, 5, 0, 0, 0},  {28555, 1, 3, 1, 3, 74}, {28556, 1, 3, 0, 0, 0},  {28598, 1, 3, 1, 3, 44},
    {28699, 1, 5, 1, 5, 34}, {28805, 1, 5, 1, 5, 24}, {28812, 1, 3, 1, 3, 53}, {28911, 1, 5, 1, 5, 14},
    {29017, 1, 5, 1, 5, 4},  {29293, 1, 3, 1, 3, 25}, {30029, 1, 3, 1, 3, 35}, {3, 0, 0, 3, 3, 0},
}};

const SingleObject* singleObject(uint16_t picture) {
    for (const SingleObject& object : kSingleObjects)
        if (object.picture == picture) return &object;
    return nullptr;
}

}  // namespace

AnimationSets animationSets() {
    AnimationSets sets;
    sets.hv48 = baseSection<baseTagIndex("HV48")>();
    sets.oan1 = baseSection<baseTagIndex("OAN1")>();
    sets.oan2 = baseSection<baseTagIndex("OAN2")>();
    sets.oan3 = baseSection<baseTagIndex("OAN3")>();
    sets.o241 = baseSection<baseTagIndex("O241")>();
    sets.o242 = baseSection<baseTagIndex("O242")>();
    sets.o243 = baseSection<baseTagIndex("O243")>();
    return sets;
}

void setAnimationRandom(std::function<uint32_t()> source) { g_AnimationRandom = std::move(source); }

uint32_t animationRandom() { return g_AnimationRandom ? g_AnimationRandom() : uint32_t(std::rand()); }

uint16_t IconAnimation::framesOf(uint8_t kind) {
    static constexpr std::array<uint16_t, kLastKind + 1> kFrames = {0, 4, 16, 3, 4, 4, 3};
    return kind <= kLastKind ? kFrames[kind] : 0;
}

void IconAnimation::initAnimation(uint16_t picture, int32_t pictureSet) {
    *this = IconAnimation();
    set = currentSet = pictureSet;
    base = picture;
    currentPicture = picture;

    const AnimationSets sets = animationSets();
    // A set the archive lacks is -1 and names no picture.
    const bool gamePicture = sets.hv48 >= 0 && pictureSet == sets.hv48;
    if (gamePicture) {
        for (const PictureRange& range : kGamePictureRanges) {
            if (picture < range.first || picture > range.last) continue;
            kind = range.kind;
            fps = range.fps;
            group = range.group;
            framePicture = picture;
            if (picture == range.shifted[0] || picture == range.shifted[1])
                framePicture = uint16_t(picture + animationRandom() % 3);
            if (range.randomFrame) frame = uint16_t(animationRandom() % 3);
            break;
        }
    }
    for (const AnySetRange& range : kAnySetRanges) {
        if (picture < range.first || picture > range.last) continue;
        kind = 4;
        fps = range.fps;
        framePicture = picture;
        frame = 0;
        lastTick = 0;
        break;
    }
    if (!gamePicture) return;

    const SingleObject* object = singleObject(picture);
    if (!object) return;
    const bool legacy = g_GameStart.legacyArtwork != 0;
    const uint8_t objectKind = legacy ? object->legacyKind : object->kind;
    if (objectKind == kStill) return;
    kind = objectKind;
    fps = legacy ? object->legacyFps : object->fps;
    framePicture = legacy ? object->legacyFramePicture : picture;
    frame = uint16_t(animationRandom() % framesOf(kind));
    lastTick = toolkitMilliseconds() + animationRandom() % (1000u / fps);
}

void IconAnimation::currentAnimPicture() {
    const AnimationSets sets = animationSets();
    const auto show = [this](int32_t pictureSet, uint16_t picture) {
        currentSet = pictureSet;
        currentPicture = picture;
    };
    const uint16_t fp = framePicture;
    // The simple kinds: frames 1 to 3 from the given sets (kBaseFrame: the
    // picture itself), every other frame the picture itself.
    constexpr int32_t kBaseFrame = INT32_MIN;
    const auto cycle = [&](int32_t first, int32_t second, int32_t third) {
        const int32_t chosen = frame == 1 ? first : frame == 2 ? second : frame == 3 ? third : kBaseFrame;
        if (chosen == kBaseFrame)
            show(sets.hv48, base);
        else
            show(chosen, fp);
    };
    switch (kind) {
        case 1:
            cycle(sets.oan2, sets.oan3, sets.oan2);
            break;
        case 2:
            // A burst: the middle frames run at double rate.
            switch (frame) {
                case 1:
                case 2:
                case 6:
                case 7:
                    show(sets.oan2, fp);
                    break;
                case 9:
                case 13:
                    fps = 6;
                    show(sets.oan2, fp);
                    break;
                case 10:
                    fps = 3;
                    show(sets.oan3, fp);
                    break;
                case 11:
                case 12:
                    show(sets.oan3, fp);
                    break;
                case 14:
                    fps = 3;
                    show(sets.hv48, fp);
                    break;
                case 15:
                    show(sets.hv48, fp);
                    break;
                default:
                    show(sets.hv48, base);
                    break;
            }
            break;
        case 3:
            cycle(sets.oan2, sets.oan3, kBaseFrame);
            break;
        case 4: {
            const bool gamePicture = sets.hv48 >= 0 && set == sets.hv48;
            if (frame == 1)
                show(gamePicture ? sets.oan1 : sets.o241, fp);
            else if (frame == 2)
                show(gamePicture ? sets.oan2 : sets.o242, fp);
            else if (frame == 3)
                show(gamePicture ? sets.oan3 : sets.o243, fp);
            else
                show(set, base);
            break;
        }
        case 5:
            cycle(sets.oan1, sets.oan2, sets.oan1);
            break;
        case 6:
            cycle(sets.oan1, sets.oan2, kBaseFrame);
            break;
        default:
            break;
    }
}

void IconAnimation::advanceAnimFrame() {
    const uint16_t frames = framesOf(kind);
    frame = frames == 0 || frame + 1 >= frames ? 0 : uint16_t(frame + 1);
}

int32_t IconAnimation::tickMoving(uint32_t now) {
    // Differences, not sums, so that the clock's wrap reads right; a start
    // time set ahead of the clock (at most one second) is still to come.
    const uint32_t elapsed = now - lastTick;
    const uint32_t ahead = lastTick - now;
    if (elapsed < 1000u / fps || ahead <= kMaxStartDelay) {
        askForNextFrame();
        return 0;
    }
    lastTick = now;
    advanceAnimFrame();
    currentAnimPicture();
    askForNextFrame();
    return 1;
}

void IconAnimation::askForNextFrame() const {
    // The kind's rate may have changed with the frame.
    if (kind == kStill || fps == 0) return;
    if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(lastTick + 1000u / fps);
}

void IconAnimation::followPhaseOf(const IconAnimation& leader) {
    frame = leader.frame;
    lastTick = leader.lastTick;
    if (frame >= framesOf(kind)) frame = 0;
    currentAnimPicture();
}
