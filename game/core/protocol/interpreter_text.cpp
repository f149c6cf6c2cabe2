// The interpreter's text, advisor, sound, round and reset letters.
#include "game/core/protocol/interpreter.h"

namespace {

// The advisor keeps printable characters only.
bool printable(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

constexpr size_t kAdvisorTextLimit = 1020;

}  // namespace

// Hands the next 14 bytes to skipBytes, which drops them and finishes on the one that brings
// remaining to 0.
void StreamInterpreter::startSkip() {
    enter(&StreamInterpreter::skipBytes);
    remaining = 14;
}

// frameIsOpen stays set after the round number is read and until closeRound, so one frame reads
// one round.
void StreamInterpreter::openRound() {
    // A round inside an open frame is ignored; its bytes follow as letters.
    if (frameIsOpen) return;
    frameIsOpen = true;
    enter(&StreamInterpreter::readRound);
}

void StreamInterpreter::closeRound() {
    if (!frameIsOpen) return;
    frameIsOpen = false;
    // The flags are copied out and cleared before the handler runs, so a change noted while it
    // runs counts for the next frame end instead of being wiped.
    const FrameEndFields end{mapChanged, lightChanged};
    mapChanged = lightChanged = false;
    callHandler(handlers->frameEnd, end);
}

void StreamInterpreter::readServerText(uint8_t byte) {
    if (byte != 0) {
        textA.keep(byte);
        return;
    }
    // The text is taken from textA after finish(), so finish() must leave textA as it is.
    finish();
    callHandler(handlers->serverText, ServerTextFields{textA.text()});
}

// The first byte goes out less one: 5 reports 4, and 0 wraps to 255. Each later byte goes out
// singly, and so does the closing 0, after finish() has ended the letter.
void StreamInterpreter::readCatalogueMessage(uint8_t byte) {
    if (field == 0) {
        field = 1;
        callHandler(handlers->catalogueMessage, CatalogueMessageFields{uint8_t(byte - 1)});
        return;
    }
    if (byte == 0) finish();
    callHandler(handlers->catalogueArgument, CatalogueArgumentFields{byte});
}

// One byte for the hand, then four for the price, lowest first: 10 27 00 00 in hex gives 10000.
void StreamInterpreter::readPrice(uint8_t byte) {
    if (field == 0) {
        price.hand = char(byte);
        field = 1;
        return;
    }
    if (!takeLowFirst(byte, 4)) return;
    price.price = wide;
    finish();
    callHandler(handlers->price, price);
}

void StreamInterpreter::readAdvisorText(uint8_t byte) {
    if (byte != 0) {
        // An unprintable byte is dropped without ending the text; only a 0 ends it.
        if (printable(byte)) textA.keep(byte, kAdvisorTextLimit);
        return;
    }
    finish();
    callHandler(handlers->advisorText, AdvisorTextFields{textA.text()});
}

// The text is counted, not closed by a 0: two length bytes, high first (01 02 is 258), then that
// many bytes, kept whatever their value.
void StreamInterpreter::readNotice(uint8_t byte) {
    if (field == 0) {
        if (!takeHighFirst(byte, 2)) return;
        // A length of 0 must end here without a handler call, since the countdown below lowers
        // remaining before it tests it.
        if (wide == 0) {
            finish();
            return;
        }
        remaining = wide;
        textA.clear();
        field = 1;
        return;
    }
    textA.keep(byte);
    if (--remaining > 0) return;
    finish();
    callHandler(handlers->advisorNotice, AdvisorNoticeFields{textA.text()});
}

void StreamInterpreter::readCannedAdvice(uint8_t byte) {
    if (!takeHighFirst(byte, 2)) return;
    finish();
    callHandler(handlers->cannedAdvice, CannedAdviceFields{uint16_t(wide)});
}

// A mode byte, a picture number of two bytes, then a text closed by 0. The handler runs only after
// the text, so a mode above 1 never reaches it.
void StreamInterpreter::readLook(uint8_t byte) {
    switch (field) {
        case 0:
            mode = byte;
            field = 1;
            return;
        case 1:
            if (!takeHighFirst(byte, 2)) return;
            picture = uint16_t(wide);
            // Only modes 0 and 1 carry a text; other modes end here.
            if (mode > 1) {
                finish();
                return;
            }
            textA.clear();
            field = 2;
            return;
        default:
            if (byte != 0) {
                textA.keep(byte, kAdvisorTextLimit);
                return;
            }
            finish();
            callHandler(handlers->advisorLook, AdvisorLookFields{mode, picture, textA.text()});
            return;
    }
}

void StreamInterpreter::readAdvertisement(uint8_t byte) {
    // The flags, then two texts that are read and dropped.
    if (field == 0) {
        kind = byte;
        field = 1;
        return;
    }
    if (byte != 0) return;
    // The first 0 byte moves field from 1 to 2 and the second to 3, which ends the letter; two
    // empty texts are just two 0 bytes.
    if (++field < 3) return;
    finish();
    callHandler(handlers->advertisementPreference, AdvertisementFields{kind});
}

void StreamInterpreter::skipBytes(uint8_t) {
    if (--remaining == 0) finish();
}

// Six bytes in all: kind, id (high byte first), x, y and z. The last two are signed, so FF is -1.
void StreamInterpreter::readSound(uint8_t byte) {
    switch (field) {
        case 0:
            sound.kind = byte;
            field = 1;
            return;
        case 1:
            if (!takeHighFirst(byte, 2)) return;
            sound.id = uint16_t(wide);
            field = 2;
            return;
        case 2:
            sound.x = byte;
            field = 3;
            return;
        case 3:
            sound.y = int8_t(byte);
            field = 4;
            return;
        default:
            sound.z = int8_t(byte);
            finish();
            callHandler(handlers->sound, sound);
            return;
    }
}

void StreamInterpreter::readRound(uint8_t byte) {
    if (!takeLowFirst(byte, 4)) return;
    finish();
    callHandler(handlers->round, RoundFields{wide});
}
