#pragma once
// Animated pictures: water, fire, torches, fountains, monsters standing still.
// The server names only the base picture; the client knows the animated ones
// by their number, and `IconAnimation` picks the frame to show. It lives in
// its owner (a map cell layer, a creature's or a hand's item, an item slot),
// is started again whenever the owner's picture changes and is stepped by the
// owner's periodic work with the toolkit clock. Nothing here draws: the owner
// draws `shown()` through the icon cache (see-through, in the set given).
#include <cstdint>
#include <functional>

// Picture sets are section indices of the game archive, as the icon cache
// takes them; -1 where the archive lacks the set.
struct AnimationSets {
    int32_t hv48 = -1;  // the game's pictures
    int32_t oan1 = -1;  // frames of "HV48" pictures
    int32_t oan2 = -1;
    int32_t oan3 = -1;
    int32_t o241 = -1;  // frames of pictures of other sets
    int32_t o242 = -1;
    int32_t o243 = -1;
};
// The sets as the start-up looked them up in the game archive.
AnimationSets animationSets();

// Random numbers vary the first frame and the start time of single objects,
// so that equal objects do not move in step. std::rand unless a test sets a
// source; an empty source goes back to std::rand.
void setAnimationRandom(std::function<uint32_t()> source);
uint32_t animationRandom();

// One picture to draw.
struct AnimationPicture {
    uint16_t picture = 0;
    int32_t set = -1;
};

class IconAnimation {
public:
    // Kinds 1..6 are frame patterns; 0 is a still picture.
    static constexpr uint8_t kStill = 0;
    static constexpr uint8_t kLastKind = 6;

    IconAnimation() = default;

    // Starts the state over for `picture` of `set` and tells whether and how
    // it animates. Reads the "Legacy Artwork" switch, the clock and the random source.
    void initAnimation(uint16_t picture, int32_t set);
    // currentSet and currentPicture from the kind and the frame; the long
    // pattern also changes its rate at some frames.
    void currentAnimPicture();
    // The next frame, back to 0 after the kind's last.
    void advanceAnimFrame();
    // 1 when a frame's time (1000 / fps ms since the last step) has come and
    // the animation stepped; 0 for a still picture or when it is too early.
    // A moving picture asks the event loop for a pass at its next frame.
    // Inline for the still ones: the map asks every layer of every cell on
    // every pass, and most are still.
    int32_t tickAnimation(uint32_t now) { return kind == kStill || fps == 0 ? 0 : tickMoving(now); }
    // tickAnimation of a moving picture.
    int32_t tickMoving(uint32_t now);

    // Puts a freshly started animation in phase with `leader` of the same
    // group: its frame and last step are taken over, and the picture and rate
    // follow from them.
    void followPhaseOf(const IconAnimation& leader);

    bool animated() const { return kind != kStill; }
    AnimationPicture shown() const { return {uint16_t(currentPicture), currentSet}; }
    // Frames of a kind; 0 for kinds that do not animate.
    static uint16_t framesOf(uint8_t kind);
    void askForNextFrame() const;

    int32_t set = 0;  // set of the base picture
    uint8_t kind = kStill;
    uint8_t fps = 0;
    uint16_t base = 0;
    uint16_t framePicture = 0;  // number of the frames in the frame sets
    // First picture of the range the picture belongs to; animations of one
    // group (not 0) are kept in step by their owner.
    uint16_t group = 0;
    uint16_t frame = 0;
    uint32_t lastTick = 0;  // clock of the last step
    int32_t currentSet = 0;
    uint32_t currentPicture = 0;  // low 16 bits used
};

// Keeps equal animated pictures in step across the cells: when `fresh` has a
// group, the first of the `count` animations `animationAt(i)` other than
// index `self` with the same group lends it its phase. True when one did.
template <typename AnimationAt>
bool keepInStepWithGroup(IconAnimation& fresh, int32_t self, int32_t count, AnimationAt&& animationAt) {
    if (fresh.group == 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (i == self) continue;
        const IconAnimation& other = animationAt(i);
        if (&other == &fresh || other.group != fresh.group) continue;
        fresh.followPhaseOf(other);
        return true;
    }
    return false;
}
