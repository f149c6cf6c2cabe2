/*
 * Installs the handlers that turn the server's advisor letters into board messages. One letter
 * only queues text on board 5; the notice, the canned advice and the look share board 1. Face,
 * face position and time-out belong to the board and not to the message, so each board 1 handler
 * sets what it needs before it calls showMessage, which may show the page at once. Canned advice
 * takes its text from a table by code, and its face from the group the code falls in.
 */
#include "game/app/advisor_commands.h"

#include <array>
#include <string>

#include "game/app/advisor.h"

namespace {

// The code is the index, so a text keeps its place: an entry put in the middle would shift the
// meaning of each later code. Trainer and merchant groups below are tested by these same numbers.
constexpr std::array<const char*, kCannedAdviceCount> kCannedAdvice = {
    " ",
    "You have been trained",
    "That corpse disappears",
    "Your hands are full",
    "You can't wear that",
    "You are already wearing something there",
    "That item does not fit you",
    "You feel an electric shock!",
    "You feel dizzy, as if a tornado had grabbed you!",
    "Your sack is full",
    "You can't put that item in your sack",
    "The contents of that item spill out",
    "Your right hand must be free",
    "Your left hand must be free",
    "Your belt is full",
    "You can't put that item on your belt",
    "Thank you for your purchase!",
    "Nice doing business with you!",
    "Proper monetary compensation is required",
    "You can't carry any more gold!",
    "Please move next to the counter",
    "Have a nice day!",
    "You are not a student of my teachings",
    "Your combat skills have been improved",
    "Use your new disciplines wisely",
    "You must practice more before I can train you",
    "You are more skilled than I, my friend",
    "Thank you for the business, practice your new training wisely",
    "You are already in a party",
    "There is no party by that name",
    "The party creator must be nearby",
    "That party is full",
    "Halvren is not yet available for adventuring",
    "Your hide is broken",
    "You can't put that item in your locker",
    "Your locker is full",
    "Please store your coins in the bank",
    "The discipline fails",
    "The discipline fails, your right hand must be empty",
    "Your hands are jarred",
    "There is a wall there",
    "You impact into solid rock",
    "You have fallen!",
    "You can't put that item in your pouch",
    "Your pouch is full",
    "N",
    "NE",
    "E",
    "SE",
    "S",
    "SW",
};

// A trainer's face by the first flag bit the creature has.
constexpr std::array<uint32_t, 8> kTrainerFaces = {10009, 10012, 10011, 10010, 10014, 10013, 10008, 10014};
constexpr uint32_t kNoTrainerFace = 10009;
constexpr uint32_t kFarewellFace = 10005;
constexpr uint16_t kNoticePicture = 10006;
constexpr uint32_t kLookDefaultPicture = 10001;
constexpr const char* kLookingAt = "You are looking at ";

bool isTrainerAdvice(uint16_t code) { return code == 1 || (code >= 22 && code <= 27); }
// Code 19, about carrying too much gold, is not in this group and so gets the player's own
// picture.
bool isMerchantAdvice(uint16_t code) { return code == 16 || code == 17 || code == 18 || code == 20; }

// Compares before converting, so a large value can't turn negative or wrap: 70000 gives 65535,
// where a plain cut to 16 bits would give 4464. 65535 is also AdvisorPicture::kNone.
int32_t clampPicture(uint32_t picture) { return picture > 65535 ? 65535 : int32_t(picture); }

void showLook(Advisor& advisor, const AdvisorLookFields& look) {
    // The look replaces what the board shows now.
    if (advisor.showingMessage()) advisor.dropHead();
    // Stays on board 1 after the look has gone, so later notices and canned advice get these
    // seconds too.
    advisor.setTimeout(1, kNoticeTimeout);
    if (look.mode == 0) {
        const uint32_t picture = look.picture == 0 ? kLookDefaultPicture : look.picture;
        advisor.setFacePosition(1, kNoticeFaceX, kNoticeFaceY);
        advisor.setPicture(1, clampPicture(picture), "ADVS");
        advisor.showMessage(1, look.text);
        return;
    }
    // Drawing an "HV48" face takes 8 off both coordinates, so (52, 58) puts the icon at (44, 50).
    advisor.setFacePosition(1, kObjectFaceX, kObjectFaceY);
    advisor.setPicture(1, int32_t(look.picture), "HV48");
    std::string text(kLookingAt);
    // Without a 0 byte, find gives npos and substr takes the whole text.
    text.append(look.text.substr(0, look.text.find('\0')));
    advisor.showMessage(1, text);
    // The notice and canned advice handlers set a picture but no position, so they rely on this
    // one being put back.
    advisor.setFacePosition(1, kNoticeFaceX, kNoticeFaceY);
}

}  // namespace

const char* cannedAdviceText(uint16_t code) { return code < kCannedAdviceCount ? kCannedAdvice[code] : nullptr; }

uint32_t cannedAdvicePicture(uint16_t code, const SelectedCreature& selected, uint32_t merchantPicture,
                             uint32_t playerPicture) {
    if (isTrainerAdvice(code)) {
        // Nobody selected has no flags: the plain trainer's face.
        if (selected.name.empty()) return kNoTrainerFace;
        // The lowest set bit wins: flags 0x0C have bits 2 and 3, and give entry 2, 10011. Bits 8
        // and up are not looked at.
        for (size_t bit = 0; bit < kTrainerFaces.size(); ++bit)
            if (selected.flags & (1u << bit)) return kTrainerFaces[bit];
        return kNoTrainerFace;
    }
    if (isMerchantAdvice(code)) return merchantPicture;
    if (code == 21) return kFarewellFace;
    return playerPicture;
}

void installAdvisorCommands(CommandHandlers& handlers, HalvrenGameState& game, Advisor& advisor,
                            AdvisorCommandSources sources) {
    handlers.advisorText = [&advisor](const AdvisorTextFields& fields) { advisor.showMessage(5, fields.text); };
    handlers.advisorNotice = [&advisor](const AdvisorNoticeFields& fields) {
        advisor.setPicture(1, kNoticePicture, "ADVS");
        advisor.showMessage(1, fields.text);
    };
    handlers.cannedAdvice = [&game, &advisor, sources](const CannedAdviceFields& fields) {
        const uint16_t code = fields.code;
        // Tested before anything is set, so an unknown code leaves the board's face as it was.
        if (code >= kCannedAdviceCount) return;
        // Asked anew for each letter, so the face follows the selection at that moment. The test
        // is needed because calling an empty std::function throws.
        const SelectedCreature selected = sources.selectedCreature ? sources.selectedCreature() : SelectedCreature{};
        const uint32_t merchant = sources.merchantPicture ? sources.merchantPicture() : 0;
        const uint32_t player = game.character ? game.character->advisorPicture : 0;
        // A picture of 0 (none chosen yet) leaves the board without a face.
        advisor.setPicture(1, clampPicture(cannedAdvicePicture(code, selected, merchant, player)), "ADVS");
        if (const char* text = cannedAdviceText(code)) advisor.showMessage(1, text);
    };
    handlers.advisorLook = [&advisor](const AdvisorLookFields& fields) {
        // showLook treats each mode but 0 as an object, so other values must stop here.
        if (fields.mode > 1) return;
        showLook(advisor, fields);
    };
}
