#include "tools/test_server/character_responder.h"

#include <algorithm>
#include <cstdio>

#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/wire_bytes.h"

namespace test_server {

namespace {

// Stats 0..7 and their bases at 50..57, the skills at 10..28, the age at 47,
// Attacks at 48 with its base at 98.
constexpr int8_t kStats[8] = {14, 12, 11, 15, 16, 10, 9, 13};
constexpr int8_t kStatBases[8] = {12, 12, 11, 13, 15, 10, 9, 12};
constexpr int8_t kSkills[19] = {6, 3, 0, 2, 4, 1, 5, 0, 0, 9, 3, 0, 1, 8, 2, 2, 0, 0, 4};
constexpr int8_t kAge = 2;
constexpr int8_t kAttacks = 3;

// Effects shown at start, by index: 1 shown, 3 shown blinking.
constexpr std::pair<int, uint8_t> kEffects[] = {{3, 1}, {48, 3}, {95, 1}};

// The quirks held at start: id and state byte (bit 7: switched on).
constexpr std::pair<size_t, uint8_t> kQuirksHeld[] = {{1, 2}, {11, 1}, {20, 3}, {173, 0x81}, {201, 0x81}};
constexpr uint8_t kQuirkOn = 0x80;
constexpr size_t kFirstPrimalQuirk = 170, kFirstArcaneQuirk = 200, kLastArcaneQuirk = 206;

// The quirks there are, by runs of ids alike: the highest level, the base
// price and the levels from which a level costs twice, four times and ten
// times the base (0: no such step). A base of 0 is granted, never bought.
struct QuirkRule {
    uint16_t firstId, lastId;
    int32_t maxLevel, base, double_, fourfold, tenfold;
};
// clang-format off
constexpr QuirkRule kQuirkRules[] = {
    {1, 6, 18, 5, 0, 0, 0},       {7, 8, 18, 20, 0, 0, 0},     {9, 9, 30, 20, 20, 25, 0},
    {11, 12, 30, 5, 5, 10, 15},   {13, 14, 15, 5, 0, 5, 10},   {15, 16, 25, 5, 5, 10, 15},
    {17, 17, 250, 10, 100, 150, 200},
    {20, 20, 30, 10, 10, 20, 0},  {21, 21, 40, 10, 10, 20, 30}, {22, 24, 20, 10, 0, 0, 0},
    {40, 43, 20, 10, 0, 0, 0},    {44, 44, 5, 20, 0, 0, 0},    {45, 46, 20, 10, 0, 0, 0},
    {61, 70, 10, 10, 0, 0, 0},    {81, 81, 200, 1, 0, 0, 0},   {82, 82, 10, 10, 0, 0, 0},
    {83, 92, 20, 10, 0, 0, 0},    {101, 101, 10, 10, 0, 0, 0}, {102, 109, 20, 10, 0, 0, 0},
    {121, 130, 20, 10, 0, 0, 0},  {141, 148, 20, 10, 0, 0, 0}, {161, 164, 20, 10, 0, 0, 0},
    {170, 171, 40, 20, 0, 0, 0},  {172, 173, 20, 10, 0, 0, 0}, {174, 174, 20, 5, 0, 0, 0},
    {175, 175, 10, 10, 0, 0, 0},  {176, 176, 40, 20, 0, 20, 0}, {177, 177, 10, 20, 0, 0, 0},
    {178, 178, 1, 20, 0, 0, 0},   {179, 186, 10, 0, 0, 0, 0},
    {200, 201, 20, 40, 0, 0, 0},  {202, 206, 5, 40, 0, 0, 0},
};
// clang-format on

const QuirkRule* quirkRule(int64_t id) {
    for (const QuirkRule& rule : kQuirkRules)
        if (id >= rule.firstId && id <= rule.lastId) return &rule;
    return nullptr;
}

// The price of the level after `level`.
int32_t quirkPrice(const QuirkRule& rule, int32_t level) {
    if (rule.tenfold != 0 && level >= rule.tenfold) return rule.base * 10;
    if (rule.fourfold != 0 && level >= rule.fourfold) return rule.base * 4;
    if (rule.double_ != 0 && level >= rule.double_) return rule.base * 2;
    return rule.base;
}

// The trainer teaches skills 1..18 but 10, 13 and 17 (no lesson has them);
// bit 31 - skill of the mask, the mask's high byte first.
constexpr uint32_t kSkillsTaught = 0x7FFFE000 & ~(1u << 21) & ~(1u << 18) & ~(1u << 14);
constexpr size_t kTrainingSkills = 19;
constexpr uint8_t kTrainingCommand = '2', kTrainingValue = '3';
constexpr size_t kTrainingBytes = 64;
// Coins a whole point of a skill costs, and the highest a lesson takes one.
constexpr int64_t kPointPrice = 25;
constexpr int8_t kHighestSkill = 29;
// "*TRAIN n 0 50": the class lesson.
constexpr int64_t kClassLesson = 50;

// The advanced packets of the sheets.
constexpr uint8_t kQuirkPacket = 25, kPartyBars = 31, kPartyAbilityPacket = 32, kArcanePacket = 35,
                  kArcaneExperience = 36, kPartyPacket = 100;
constexpr uint32_t kEndOfList = 0xFFFFFFFF;

// An arcane or party ability: its highest level, and the price of the next
// level, the base once more for every step of levels already bought.
struct AbilityRule {
    int32_t maxLevel, base, step;
    int32_t price(int32_t level) const { return (level / step + 1) * base; }
};
// clang-format off
constexpr std::array<AbilityRule, kArcaneAbilities> kArcaneRules{{
    {30, 5, 10}, {30, 5, 10}, {30, 5, 10}, {3, 20, 1},   {30, 5, 10},  {30, 5, 10}, {30, 10, 20}, {30, 10, 20},
    {20, 10, 10}, {20, 10, 10}, {30, 5, 10}, {30, 5, 10}, {30, 5, 10}, {30, 5, 10}, {30, 5, 10},  {30, 5, 10},
    {20, 5, 5},   {20, 5, 5},   {20, 5, 5},  {20, 5, 5},  {20, 5, 5},  {20, 5, 5},  {30, 10, 10},
}};
constexpr std::array<AbilityRule, kPartyAbilities> kPartyRules{{
    {30, 5, 10},  {30, 5, 10},  {30, 5, 10}, {3, 20, 1},  {30, 5, 10}, {30, 5, 10}, {30, 10, 20}, {30, 10, 20},
    {20, 10, 10}, {20, 10, 10}, {30, 5, 10}, {30, 5, 10}, {30, 5, 10}, {30, 5, 10}, {30, 5, 10},
    {20, 5, 5},   {20, 5, 5},   {20, 5, 5},  {20, 5, 5},  {20, 5, 5},
}};
// clang-format on

constexpr size_t kPartyNameLimit = 19;
constexpr size_t kMemberNameLimit = 31;
constexpr uint8_t kAllMemberFields = 0x3F;
// A record of the player's health and energy alone, in a packet whose flag
// byte (any but 0, without the name's bit 0) names no party.
constexpr uint8_t kHealthAndEnergyFields = 0x30;
constexpr uint8_t kMembersOnly = 0x02;
// The character's energy at most, as the first commands set it.
constexpr int32_t kMaxEnergy = 30;

void textLine(std::vector<uint8_t>& out, std::string_view text) {
    out.push_back('D');
    putText(out, text);
}

void field(std::vector<uint8_t>& out, uint8_t code, std::string_view decimal) {
    out.insert(out.end(), {'F', code});
    putText(out, decimal);
}

}  // namespace

CharacterResponder::CharacterResponder(MapWorld& world, ItemResponder& purse) : world_(world), purse_(purse) {
    for (size_t i = 0; i < 8; ++i) {
        flags_[i] = kStats[i];
        flags_[50 + i] = kStatBases[i];
    }
    for (size_t i = 0; i < std::size(kSkills); ++i) flags_[10 + i] = kSkills[i];
    flags_[47] = kAge;
    flags_[48] = kAttacks;
    flags_[98] = kAttacks;
    for (const auto& [id, state] : kQuirksHeld) quirks_[id] = state;
    arcaneLevels_[0] = 3;
    arcaneLevels_[6] = 1;
    partyLevels_[0] = 1;
    partyLevels_[2] = 2;
}

int32_t CharacterResponder::arcaneLevel(uint32_t id) const {
    return id >= kFirstArcaneAbility && id - kFirstArcaneAbility < arcaneLevels_.size()
               ? arcaneLevels_[id - kFirstArcaneAbility]
               : 0;
}

void CharacterResponder::firstCommands(std::vector<uint8_t>& out) const {
    out.insert(out.end(), {'F', '/'});
    for (const int8_t byte : flags_) out.push_back(uint8_t(byte));
    out.insert(out.end(), {'F', 'D'});
    putWord(out, kFighterClass);
    field(out, '+', std::to_string(kDemoLevel));
    field(out, '-', std::to_string(kMaxEnergy));
    field(out, '*', std::to_string(energy_));
    out.insert(out.end(), {'F', ')', uint8_t(0x20 + 2)});
    std::array<uint8_t, 32> levels{};
    for (const auto& [index, level] : kEffects) levels[size_t(index / 4)] |= uint8_t(level << (2 * (3 - index % 4)));
    out.insert(out.end(), {'F', 'E'});
    out.insert(out.end(), levels.begin(), levels.end());
    quirkPacket(out);
    arcanePackets(out, kFirstArcaneAbility);
    partyAbilityPackets(out, 0);
}

void CharacterResponder::quirkPacket(std::vector<uint8_t>& out) const {
    out.insert(out.end(), {'n', kQuirkPacket});
    out.push_back(uint8_t(maxQuirkPoints_));
    out.push_back(uint8_t(maxQuirkPoints_ >> 8));
    out.insert(out.end(), {uint8_t(quirkPoints_), uint8_t(primalPoints_), uint8_t(arcaneQuirkPoints_)});
    out.insert(out.end(), quirks_.begin(), quirks_.end());
}

void CharacterResponder::arcanePackets(std::vector<uint8_t>& out, uint32_t id) const {
    out.insert(out.end(), {'n', kArcanePacket});
    putLowFirst(out, id);
    putLowFirst(out, uint32_t(arcaneLevel(id)));
    putLowFirst(out, kEndOfList);
    out.insert(out.end(), {'n', kArcaneExperience});
    for (const int32_t value : {arcaneExperience_, arcanePoints_, arcaneMaximum_}) putLowFirst(out, uint32_t(value));
}

void CharacterResponder::partyAbilityPackets(std::vector<uint8_t>& out, uint32_t id) const {
    out.insert(out.end(), {'n', kPartyAbilityPacket});
    const int32_t level = partyLevel(id);
    // The level in force is the level bought while in a party.
    for (const uint32_t value : {id, uint32_t(level), uint32_t(partyName_.empty() ? 0 : level)})
        putLowFirst(out, value);
    putLowFirst(out, kEndOfList);
    out.insert(out.end(), {'n', kPartyBars});
    for (const int32_t value : {leaderExperience_, leadershipPoints_, leaderNextPoint_})
        putLowFirst(out, uint32_t(value));
}

// Flags 1 (a name follows), the member count, the name, then each member's
// index, field mask 0x3F and the fields: id, name, class, level, health and
// energy in percent (the player's own, as its character fields have them). Leaving sends an empty name and the same rows emptied,
// since a client keeps each row until it is told otherwise.
void CharacterResponder::partyPacket(std::vector<uint8_t>& out) {
    out.insert(out.end(), {'n', kPartyPacket, 1});
    struct Member {
        uint32_t id;
        std::string_view name;
        uint8_t classMask, level, health, energy;
    };
    const PlayerBars own = playerBars();
    const Member members[] = {
        {kPlayerId, world_.character().name, uint8_t(kFighterClass), uint8_t(kDemoLevel), own.health, own.energy},
        {kPilgrimId, kPilgrimName, 8, 41, 65, 90}};
    const bool left = partyName_.empty();
    shownBars_ = own;
    out.push_back(uint8_t(std::size(members)));
    putText(out, partyName_);
    for (size_t i = 0; i < std::size(members); ++i) {
        const Member m = left ? Member{} : members[i];
        out.insert(out.end(), {uint8_t(i), kAllMemberFields});
        putLowFirst(out, m.id);
        putText(out, m.name.substr(0, kMemberNameLimit));
        out.insert(out.end(), {m.classMask, m.level, m.health, m.energy});
    }
}

CharacterResponder::PlayerBars CharacterResponder::playerBars() const {
    const WorldCharacter& me = world_.character();
    const auto percent = [](int32_t value, int32_t most) {
        return uint8_t(most > 0 ? std::clamp(value * 100 / most, 0, 100) : 0);
    };
    return {percent(me.health, me.maxHealth), percent(energy_, kMaxEnergy)};
}

void CharacterResponder::followPlayer(std::vector<uint8_t>* payload) {
    payload->clear();
    const PlayerBars own = playerBars();
    if (partyName_.empty() || own == shownBars_) return;
    payload->insert(payload->end(), {'n', kPartyPacket, kMembersOnly, 1, 0, kHealthAndEnergyFields, own.health,
                                     own.energy});
    shownBars_ = own;
}

bool CharacterResponder::isTrainerRow(std::string_view number) const {
    int64_t row = 0;
    if (!parseNumber(number, &row, 0, 255)) return false;
    const WorldCreature* c = world_.creatureInRow(int32_t(row));
    return c && c->kind == kTrainerKind;
}

bool CharacterResponder::answerTraining(const std::vector<std::string_view>& words, std::vector<uint8_t>& out,
                                        std::string* refusal) {
    if (!isTrainerRow(words[1])) {
        *refusal = "There is no trainer there.";
        return true;
    }
    int64_t skill = 0, amount = 0;
    const bool assess = words[0] == "*ASSESS";
    if (!parseNumber(words[2], &skill, 0, 255) || (!assess && !parseNumber(words[3], &amount, 0, 0xFFFFFFFF))) {
        *refusal = "The trainer does not understand you.";
        return true;
    }
    const auto valueOf = [this](int64_t s) {
        // A skill's value in hundredths: its attribute byte, so that a first
        // point shows on a skill never learnt; 0 for what is no skill.
        const size_t index = size_t(s) + 9;
        return int32_t(s >= 1 && index < flags_.size() ? std::max<int8_t>(flags_[index], 0) : 0) * 100;
    };
    char text[200];
    if (assess) {
        const int32_t value = valueOf(skill);
        std::snprintf(text, sizeof text,
                      "Brann looks you over: in that skill you stand at %d.%02d. A point more costs %d coins.",
                      int(value / 100), int(value % 100), int(kPointPrice));
        textLine(out, text);
        return true;
    }
    if (skill == 0 && amount == 0) {
        // A click on the trainer: the lessons he gives and where you stand.
        out.push_back(kTrainingCommand);
        putHighFirst(out, kSkillsTaught);
        out.resize(out.size() + kTrainingBytes - 4, 0);
        for (uint8_t s = 1; s < kTrainingSkills; ++s) {
            if (!(kSkillsTaught & (1u << (31 - s)))) continue;
            const int32_t value = valueOf(s);
            out.insert(out.end(), {kTrainingValue, s, uint8_t(value / 100), uint8_t(value % 100)});
        }
        std::snprintf(text, sizeof text,
                      "Brann says, \"Pick a skill, and I will tell you how you stand, or teach you at %d coins a "
                      "point.\"",
                      int(kPointPrice));
        textLine(out, text);
        return true;
    }
    if (skill == 0 && amount == kClassLesson) {
        textLine(out, "Brann says, \"You fight well for a Fighter. Come back when you have more to learn.\"");
        return true;
    }
    if (skill < 1 || skill >= int64_t(kTrainingSkills) || !(kSkillsTaught & (1u << (31 - skill)))) {
        textLine(out, "Brann says, \"I cannot teach you that.\"");
        return true;
    }
    const int32_t carried = purse_.carried().coins;
    if (amount > carried) {
        std::snprintf(text, sizeof text, "Brann says, \"You carry only %d coins.\"", int(carried));
        textLine(out, text);
        return true;
    }
    // Whole points only, none past the highest; what buys no point stays
    // with the player.
    const size_t index = size_t(skill) + 9;
    const int64_t room = index < flags_.size() ? std::max(0, kHighestSkill - flags_[index]) : 0;
    if (room == 0) {
        textLine(out, "Brann says, \"I have nothing more to teach you in that.\"");
        return true;
    }
    const int64_t points = std::min(amount / kPointPrice, room);
    if (points == 0) {
        std::snprintf(text, sizeof text, "Brann says, \"A point of that costs %d coins.\"", int(kPointPrice));
        textLine(out, text);
        return true;
    }
    const int64_t price = points * kPointPrice;
    if (!purse_.payCoins(price, &out)) return true;  // checked above: the sack holds the amount
    flags_[index] = int8_t(flags_[index] + points);
    const int32_t value = valueOf(skill);
    out.insert(out.end(), {kTrainingValue, uint8_t(skill), uint8_t(value / 100), uint8_t(value % 100)});
    if (amount > price)
        std::snprintf(text, sizeof text, "Brann says, \"Well done. You stand at %d now. Keep the other %d coins.\"",
                      int(value / 100), int(amount - price));
    else
        std::snprintf(text, sizeof text, "Brann says, \"Well done. You stand at %d now.\"", int(value / 100));
    textLine(out, text);
    return true;
}

bool CharacterResponder::answer(std::string_view line, std::vector<uint8_t>* payload) {
    std::vector<uint8_t>& out = *payload;
    out.clear();
    std::string refusal;
    const std::vector<std::string_view> words = wordsOf(line);
    const std::string_view head = words[0];
    bool taken = true;
    if ((head == "*TRAIN" && words.size() == 4) || (head == "*ASSESS" && words.size() == 3)) {
        answerTraining(words, out, &refusal);
    } else if (line.size() > 9 && line.substr(line.size() - 9) == ",dedicate") {
        textLine(out, "Brann says, \"You are a Fighter already, and a good one.\"");
    } else if (head == "*QUIRK" && (words.size() == 2 || words.size() == 3)) {
        int64_t id = 0;
        if (!parseNumber(words[1], &id, 1, int64_t(kQuirkStates) - 1)) {
            refusal = "There is no such quirk.";
        } else if (words.size() == 3) {
            uint8_t& state = quirks_[size_t(id)];
            if (words[2] == "DISABLE")
                state &= uint8_t(~kQuirkOn);
            else if (words[2] == "ENABLE")
                state |= kQuirkOn;
            else
                refusal = "Enable or disable?";
            if (refusal.empty()) quirkPacket(out);
        } else if (const QuirkRule* rule = quirkRule(id); !rule) {
            refusal = "There is no such quirk.";
        } else {
            int32_t& points = size_t(id) >= kFirstArcaneQuirk && size_t(id) <= kLastArcaneQuirk ? arcaneQuirkPoints_
                              : size_t(id) >= kFirstPrimalQuirk                                 ? primalPoints_
                                                                                                : quirkPoints_;
            uint8_t& state = quirks_[size_t(id)];
            // The level held before the purchase sets its price.
            const int32_t level = state & 0x7F;
            const int32_t price = quirkPrice(*rule, level);
            if (rule->base == 0) {
                refusal = "That quirk is granted, never bought.";
            } else if (level >= std::min(rule->maxLevel, 0x7F)) {
                refusal = "You have that quirk at its highest level.";
            } else if (points < price) {
                refusal = "You have not enough points for that.";
            } else {
                points -= price;
                state = uint8_t((state & kQuirkOn) | (level + 1));
                quirkPacket(out);
                textLine(out, "You feel a new strength in you.");
            }
        }
    } else if (head == "*PAAB" || head == "*PLAB") {
        const bool arcane = head == "*PAAB";
        int64_t id = 0;
        const int64_t first = arcane ? kFirstArcaneAbility : 0;
        const int64_t count = int64_t(arcane ? kArcaneAbilities : kPartyAbilities);
        if (words.size() != 2 || !parseNumber(words[1], &id, first, first + count - 1)) {
            refusal = "There is no such ability.";
        } else {
            int32_t& level = arcane ? arcaneLevels_[size_t(id - first)] : partyLevels_[size_t(id)];
            int32_t& points = arcane ? arcanePoints_ : leadershipPoints_;
            const AbilityRule& rule = arcane ? kArcaneRules[size_t(id - first)] : kPartyRules[size_t(id)];
            const int32_t price = rule.price(level);
            if (level >= rule.maxLevel || points < price) {
                refusal = "You cannot buy that now.";
            } else {
                ++level;
                points -= price;
                if (arcane)
                    arcanePackets(out, uint32_t(id));
                else
                    partyAbilityPackets(out, uint32_t(id));
            }
        }
    } else if (words.size() >= 3 && head == "party" && words[1] == "create") {
        partyName_ = std::string(line.substr(std::string_view("party create ").size()).substr(0, kPartyNameLimit));
        partyPacket(out);
        textLine(out, "You lead the party " + partyName_ + ".");
    } else if (line == "party leave") {
        if (partyName_.empty()) {
            refusal = "You are in no party.";
        } else {
            partyName_.clear();
            partyPacket(out);
            textLine(out, "You leave the party.");
        }
    } else if (head == "*XEXPIRE" && words.size() == 2) {
        // Only a discipline's own effect ends at a click; the flag effects
        // (and an empty field) name none.
        int64_t id = 0;
        const char* name = parseNumber(words[1], &id, 0, 0xFFFFFFFF) ? disciplineName(uint32_t(id)) : nullptr;
        if (id == 0 || !name)
            refusal = "There is no discipline of yours there to end.";
        else if (!world_.endDiscipline(uint32_t(id), &out))
            refusal = std::string(name) + " is not on you.";
        else
            textLine(out, std::string(name) + " fades from you.");
    } else if ((line == "*UTX 3" || line == "*UTX 4")) {
        energy_ = std::max(0, energy_ - 3);
        field(out, '*', std::to_string(energy_));
        textLine(out,
                 line == "*UTX 3" ? "You call on your left hand's power." : "You call on your right hand's power.");
    } else {
        taken = false;
    }
    if (!refusal.empty()) {
        out.clear();
        textLine(out, refusal);
    }
    return taken;
}

}  // namespace test_server
