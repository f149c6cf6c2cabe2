// The advanced packets: the letter `n`, a type byte and a body whose grammar
// the type gives. Each body is read to its last byte; then the interpreter
// is idle again.
#include <cstdio>

#include "game/core/protocol/interpreter.h"

namespace {

// Joins four bytes, lowest first, whatever their alignment: 2C 01 00 00 gives 300. Each byte is
// widened before its shift, because a byte of 0x80 or more shifted by 24 would not fit a signed
// int. The caller must have four bytes ready.
uint32_t lowFirst32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// These are the type bytes as sent, so the numbers must not change. Values in the gaps, such as 30
// and 34, fall to the default case of interpretAdvancedPacket.
enum AdvancedType : uint8_t {
    ADV_BREW = 0,
    ADV_DISCIPLINES = 20,
    ADV_ADVANCED_DISCIPLINE = 21,
    ADV_ACTIVE_EFFECT = 22,
    ADV_SLOT_STATE = 23,
    ADV_VIEW_PLAYER = 24,
    ADV_SECONDARY_ABILITIES = 25,
    ADV_BREW_ENABLE = 26,
    ADV_RESERVED_27 = 27,
    ADV_SCENARIO_ITEMS = 28,
    ADV_ITEMS_MENU = 29,
    ADV_PARTY_BARS = 31,
    ADV_PARTY_ABILITY = 32,
    ADV_IGNORED_TEXT = 33,
    ADV_ARCANE_ABILITY = 35,
    ADV_ARCANE_EXP = 36,
    ADV_PARTY = 100,
};

constexpr int32_t kBrewerySlots = 10;
// Six values of four bytes each, the id first; the name starts at this offset.
constexpr size_t kDisciplineHead = 24;
constexpr size_t kDisciplineNameLimit = 79;
// Bounds the writes into disciplinePairs, so that array must hold at least this many.
constexpr uint32_t kAdvancedDisciplineLimit = 512;
// A slot byte, three 32-bit values and two single bytes: 1 + 12 + 2.
constexpr size_t kSlotStateRecord = 15;
constexpr int32_t kEquipmentSlots = 19;
constexpr uint32_t kEndOfAbilities = 0xFFFFFFFF;
constexpr size_t kScenarioItemLimit = 255;
constexpr size_t kPartyNameLimit = 19;
constexpr size_t kMemberNameLimit = 31;
constexpr int32_t kPartyMembers = 20;
constexpr int kPartyFields = 6;

// Phases of the party packet.
enum PartyPhase : int32_t {
    // Has to stay 0, because readParty, like the other readers, counts on field being 0 at the
    // first body byte.
    kPartyFlags,
    kPartyCount,
    kPartyCountAgain,
    kPartyName,
    kMemberIndex,
    kMemberMask,
    kMemberFiller,
    // Has to stay last: the six field bits are added to it, giving phases 7 to 12, and a phase
    // placed after it would collide with them.
    kMemberField,  // + the field's bit number
};

}  // namespace

// Chooses the reader that takes the body, one byte at a time, from the next byte on. Types without
// a body end here at once. A reader keeps its place between bytes in members such as field, count,
// remaining and textA.
void StreamInterpreter::interpretAdvancedPacket(uint8_t type) {
    const CommandHandlers& h = *handlers;
    // Kept because readFixedAdvanced and readAbilityRecords serve several types and must tell them
    // apart when the bytes are in.
    advancedType = type;
    // The readers judge their progress by the size of textA, so bytes left from an earlier packet
    // would shift every offset.
    textA.clear();
    switch (type) {
        case ADV_BREW:
            enter(&StreamInterpreter::readBrewery);
            return;
        case ADV_DISCIPLINES:
            enter(&StreamInterpreter::readDisciplineDescriptions);
            return;
        case ADV_ADVANCED_DISCIPLINE:
            disciplinePairCount = 0;
            enter(&StreamInterpreter::readAdvancedDisciplines);
            return;
        case ADV_ACTIVE_EFFECT:
        case ADV_VIEW_PLAYER:
        case ADV_SECONDARY_ABILITIES:
        case ADV_BREW_ENABLE:
        case ADV_PARTY_BARS:
        case ADV_ARCANE_EXP:
            enter(&StreamInterpreter::readFixedAdvanced);
            // The lengths are sums of the fields. An active effect is 1 + 4 + 4 = 9; a viewed
            // player is 8 + 76 for the item codes + 2 + 15 for the name = 101; secondary abilities
            // are 2 + 3 + 300 = 305; the last two types hold three 32-bit values.
            remaining = type == ADV_ACTIVE_EFFECT         ? 9
                        : type == ADV_VIEW_PLAYER         ? 101
                        : type == ADV_SECONDARY_ABILITIES ? 305
                        : type == ADV_BREW_ENABLE         ? 1
                                                          : 12;
            return;
        case ADV_SLOT_STATE:
            enter(&StreamInterpreter::readSlotStates);
            return;
        case ADV_PARTY_ABILITY:
        case ADV_ARCANE_ABILITY:
            enter(&StreamInterpreter::readAbilityRecords);
            return;
        case ADV_SCENARIO_ITEMS:
            enter(&StreamInterpreter::readScenarioItems);
            // Called before any text arrives, so that an empty list also clears the old one.
            callHandler(h.scenarioItemsBegin);
            return;
        case ADV_IGNORED_TEXT:
            enter(&StreamInterpreter::readIgnoredText);
            return;
        case ADV_PARTY:
            enter(&StreamInterpreter::readParty);
            return;
        case ADV_RESERVED_27:
            // Known, but without a body.
            endAdvancedPacket();
            return;
        case ADV_ITEMS_MENU:
            // The packet is ended before the handler runs, so game code is called with the
            // interpreter already out of this packet.
            endAdvancedPacket();
            callHandler(h.itemsMenu);
            return;
        default: {
            // The length of an unknown body cannot be known, so none is skipped and the byte after
            // the type is no longer part of this packet.
            endAdvancedPacket();
            if (!h.showMessageBox) return;
            // The longest text, with type 255, takes 20 characters and the closing zero.
            char text[32];
            std::snprintf(text, sizeof text, "Advanced Packet: %d", int(type));
            h.showMessageBox(text, "ADVANCED");
            return;
        }
    }
}

// Container byte, an ignored byte, the count N, then N records of slot and
// item code (high byte first).
void StreamInterpreter::readBrewery(uint8_t byte) {
    switch (field) {
        case 0:
        case 1:
            ++field;
            return;
        case 2:
            count = byte;
            field = 3;
            // With no records there is no later byte at which the packet could end.
            if (count == 0) endAdvancedPacket();
            return;
        case 3:
            index = byte;
            field = 4;
            return;
        case 4:
            highByte = byte;
            field = 5;
            return;
        default:
            field = 3;
            // Counts the record as done even when its slot is refused below, which keeps the
            // reader in step with the server. Item bytes 01 and 2C give code 300.
            if (--count == 0) endAdvancedPacket();
            if (index < kBrewerySlots)
                callHandler(handlers->brewSlot, BrewSlotFields{index, uint16_t(highByte << 8 | byte)});
            return;
    }
}

// Records of six 32-bit values and a name ended by 0; four zero bytes in
// place of a record end the packet.
void StreamInterpreter::readDisciplineDescriptions(uint8_t byte) {
    // Counts the bytes of the current record instead of using the size of textA, which stops
    // growing once a name reaches its limit.
    ++received;
    if (received <= kDisciplineHead) {
        textA.keep(byte);
        // Only the id is tested, as soon as its fourth byte is in; a zero in a later value is
        // plain data.
        if (received == 4 && lowFirst32(textA.data()) == 0) endAdvancedPacket();
        return;
    }
    // A name longer than 79 characters is still read up to its 0, but the bytes past the limit are
    // not kept.
    if (byte != 0) {
        textA.keep(byte, kDisciplineHead + kDisciplineNameLimit);
        return;
    }
    DisciplineDescriptionFields record;
    record.id = lowFirst32(textA.data());
    // The id fills bytes 0 to 3, so values[0] starts at byte 4 and values[4] at byte 20.
    for (size_t i = 0; i < record.values.size(); ++i) record.values[i] = lowFirst32(textA.data() + 4 * (i + 1));
    record.name = textA.text().substr(kDisciplineHead);
    callHandler(handlers->disciplineDescription, record);
    // Both are reset together for the next record, and only after the handler has used the name
    // taken from textA.
    textA.clear();
    received = 0;
}

// A count N, then N pairs of discipline id and available round. The count
// comes from the server: the bytes are counted in 64 bits and only the
// first 512 pairs are kept.
void StreamInterpreter::readAdvancedDisciplines(uint8_t byte) {
    if (field == 0) {
        if (!takeLowFirst(byte, 4)) return;
        declaredPairs = wide;
        // A count of 0x20000000 times 8 would wrap to 0 in 32 bits and end the packet before its
        // body.
        remaining = uint64_t(wide) * 8;
        field = 1;
    } else {
        // In phase 1 the four bytes are an id, in phase 2 its round. Pairs past the limit are read
        // and dropped, so the bytes still match the declared count.
        if (takeLowFirst(byte, 4)) {
            if (field == 1) {
                recordId = wide;
                field = 2;
            } else {
                if (disciplinePairCount < kAdvancedDisciplineLimit)
                    disciplinePairs[disciplinePairCount++] = AdvancedDisciplinePair{recordId, wide};
                field = 1;
            }
        }
        --remaining;
    }
    // A count of 0 gets here right after its fourth byte and delivers an empty list.
    if (remaining > 0) return;
    endAdvancedPacket();
    // Too large a count is reported once, and the kept pairs are delivered all the same: for 600
    // pairs, 4800 bytes are read and 512 pairs passed on. The span views a member array that the
    // next such packet overwrites.
    if (declaredPairs > kAdvancedDisciplineLimit) reportFault('n');
    callHandler(handlers->advancedDisciplines, AdvancedDisciplinesFields{std::span<const AdvancedDisciplinePair>(
                                                   disciplinePairs.data(), disciplinePairCount)});
}

// Gathers the number of bytes set by interpretAdvancedPacket, then decodes them in one go.
// Decoding comes after endAdvancedPacket, which must therefore leave textA and advancedType as
// they are.
void StreamInterpreter::readFixedAdvanced(uint8_t byte) {
    textA.keep(byte);
    if (--remaining > 0) return;
    endAdvancedPacket();
    applyFixedAdvanced();
}

// Reads at fixed offsets without checking sizes, so it may run only when the whole body is in
// textA.
void StreamInterpreter::applyFixedAdvanced() {
    const CommandHandlers& h = *handlers;
    const uint8_t* bytes = textA.data();
    switch (advancedType) {
        case ADV_ACTIVE_EFFECT:
            callHandler(h.activeEffect, ActiveEffectFields{bytes[0], lowFirst32(bytes + 1), lowFirst32(bytes + 5)});
            return;
        case ADV_VIEW_PLAYER: {
            ViewPlayerFields player;
            player.value1 = lowFirst32(bytes);
            player.value2 = lowFirst32(bytes + 4);
            for (size_t i = 0; i < player.itemCodes.size(); ++i) player.itemCodes[i] = lowFirst32(bytes + 8 + 4 * i);
            player.sex = bytes[84];
            // Read as signed, so 0xFF becomes -1.
            player.bodyKind = int8_t(bytes[85]);
            const std::string_view name = textA.text().substr(86);
            // The name field is 15 bytes padded or ended by a zero; without a zero, find gives
            // npos and all 15 are taken.
            player.name = name.substr(0, name.find('\0'));
            callHandler(h.viewPlayer, player);
            return;
        }
        case ADV_SECONDARY_ABILITIES:
            // The maximum is two bytes, low one first. The 300 levels are a view into textA, so a
            // handler must copy what it wants to keep.
            callHandler(h.secondaryAbilities,
                        SecondaryAbilitiesFields{uint16_t(bytes[0] | bytes[1] << 8), bytes[2], bytes[3], bytes[4],
                                                 std::span<const uint8_t, 300>(bytes + 5, 300)});
            return;
        case ADV_BREW_ENABLE:
            callHandler(h.brewEnable, BrewEnableFields{bytes[0] != 0});
            return;
        case ADV_PARTY_BARS:
            callHandler(h.partyBars, PartyBarsFields{lowFirst32(bytes), lowFirst32(bytes + 4), lowFirst32(bytes + 8)});
            return;
        // Only ADV_ARCANE_EXP is left for this branch. A new fixed-length type needs its own case,
        // or it would be delivered as arcane experience.
        default:
            callHandler(h.arcaneExperience,
                        ArcaneExperienceFields{lowFirst32(bytes), lowFirst32(bytes + 4), lowFirst32(bytes + 8)});
            return;
    }
}

// Records of 15 bytes until a slot byte 0xFF.
void StreamInterpreter::readSlotStates(uint8_t byte) {
    // 0xFF ends the packet only in the slot position; inside a record it is data.
    if (textA.size() == 0 && byte == 0xFF) {
        endAdvancedPacket();
        return;
    }
    textA.keep(byte);
    if (textA.size() < kSlotStateRecord) return;
    const uint8_t* bytes = textA.data();
    const SlotStateFields state{
        int8_t(bytes[0]), lowFirst32(bytes + 1), lowFirst32(bytes + 5), lowFirst32(bytes + 9), bytes[13], bytes[14]};
    textA.clear();
    // Tested after all 15 bytes are in, so a refused slot still leaves the reader at the start of
    // the next record.
    if (state.slot < 0 || state.slot >= kEquipmentSlots) {
        reportFault('n');
        return;
    }
    callHandler(handlers->slotState, state);
}

// Records of an id and a level (and, for party abilities, a second value)
// until an id of 0xFFFFFFFF.
void StreamInterpreter::readAbilityRecords(uint8_t byte) {
    textA.keep(byte);
    const uint8_t* bytes = textA.data();
    // Looks only when exactly four bytes are in, so a level of 0xFFFFFFFF does not end the packet.
    if (textA.size() == 4 && lowFirst32(bytes) == kEndOfAbilities) {
        endAdvancedPacket();
        return;
    }
    const bool party = advancedType == ADV_PARTY_ABILITY;
    if (textA.size() < (party ? 12u : 8u)) return;
    const uint32_t id = lowFirst32(bytes);
    const uint32_t level = lowFirst32(bytes + 4);
    const uint32_t second = party ? lowFirst32(bytes + 8) : 0;
    // The numbers are already copied out, so the buffer can be emptied before the handler runs.
    textA.clear();
    if (party)
        callHandler(handlers->partyAbility, PartyAbilityFields{id, level, second});
    else
        callHandler(handlers->arcaneAbility, ArcaneAbilityFields{id, level});
}

// Texts until an empty one.
void StreamInterpreter::readScenarioItems(uint8_t byte) {
    // field is 1 once the current text has a byte. The bytes A 0 B 0 0 give two items, and the
    // last 0, with no text before it, ends the list.
    if (byte != 0) {
        textA.keep(byte, kScenarioItemLimit);
        field = 1;
        return;
    }
    if (field == 0) {
        endAdvancedPacket();
        return;
    }
    callHandler(handlers->scenarioItem, ScenarioItemFields{textA.text()});
    textA.clear();
    field = 0;
}

// Swallows the text up to its 0 and calls no handler.
void StreamInterpreter::readIgnoredText(uint8_t byte) {
    if (byte == 0) endAdvancedPacket();
}

// Flags (0 ends), a member count M, the party name when flag bit 0 is set,
// then M member records of an index, a field mask and the masked fields.
void StreamInterpreter::readParty(uint8_t byte) {
    switch (field) {
        case kPartyFlags:
            partyFlags = byte;
            field = kPartyCount;
            // Flags of 0 end the packet with no count, name or members.
            if (byte == 0) endAdvancedPacket();
            return;
        case kPartyCount:
            count = byte;
            // Only bit 0 is looked at; other bits merely keep the flags from being 0.
            if (partyFlags & 1) {
                textA.clear();
                field = kPartyName;
            } else {
                // Without a name, a count of 0 is followed by a second count byte: 0 then 3 brings
                // three members, 0 then 0 ends the packet.
                field = count == 0 ? kPartyCountAgain : kMemberIndex;
            }
            return;
        case kPartyCountAgain:
            count = byte;
            field = kMemberIndex;
            if (count == 0) endAdvancedPacket();
            return;
        case kPartyName:
            if (byte != 0) {
                textA.keep(byte, kPartyNameLimit);
                return;
            }
            field = kMemberIndex;
            // A named party may have no members. The packet then ends here and partyMembersEnd is
            // not called.
            if (count == 0) endAdvancedPacket();
            callHandler(handlers->partyName, PartyNameFields{textA.text()});
            return;
        case kMemberIndex:
            // Starts from defaults, so fields the mask leaves out do not carry over from the
            // previous member.
            member = PartyMemberFields{};
            member.index = byte;
            textA.clear();
            field = kMemberMask;
            return;
        case kMemberMask:
            member.mask = byte;
            // A record without fields still takes one byte.
            if (byte == 0)
                field = kMemberFiller;
            else
                nextPartyField(0);
            return;
        case kMemberFiller:
            partyMemberDone();
            return;
        default:
            break;
    }
    // Phases from kMemberField up stand for mask bits; the fields come in rising bit order.
    const int bit = field - kMemberField;
    switch (bit) {
        case 0:
            if (!takeLowFirst(byte, 4)) return;
            member.value = wide;
            break;
        case 1:
            // An empty name is allowed: its 0 alone completes the field.
            if (byte != 0) {
                textA.keep(byte, kMemberNameLimit);
                return;
            }
            member.name = textA.text();
            break;
        case 2:
            member.classMask = byte;
            break;
        case 3:
            member.level = byte;
            break;
        case 4:
            member.health = byte;
            break;
        default:
            member.energy = byte;
            break;
    }
    nextPartyField(bit + 1);
}

// Goes on to the first field at or after `fromBit` that the mask names;
// the bits above the six fields name nothing.
void StreamInterpreter::nextPartyField(int fromBit) {
    // A mask of 0x12 reads the name, then the health. A mask of 0xC0 names no field, so the record
    // ends at once, without the extra byte that a mask of 0 takes.
    for (int bit = fromBit; bit < kPartyFields; ++bit) {
        if (member.mask & (1u << bit)) {
            field = kMemberField + bit;
            // Lets takeLowFirst start a fresh number for this field.
            wideBytes = 0;
            return;
        }
    }
    partyMemberDone();
}

// Closes one member record. The packet is ended before the handlers run, and last is remembered so
// that partyMembersEnd comes after the final member, even if that one was refused for an index of
// 20 or more.
void StreamInterpreter::partyMemberDone() {
    field = kMemberIndex;
    const bool last = --count == 0;
    if (last) endAdvancedPacket();
    if (member.index < kPartyMembers)
        callHandler(handlers->partyMember, member);
    else
        reportFault('n');
    if (last) callHandler(handlers->partyMembersEnd);
}
