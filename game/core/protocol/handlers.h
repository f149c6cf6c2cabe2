#pragma once
// What the game does with the server's commands. The interpreter decodes
// every command to its last byte and calls the handler of the command with
// the decoded fields (once per element for lists). Every handler is empty
// until the game fills it; an empty handler is skipped, the command is still
// read to its end.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "game/core/protocol/command_fields.h"

// Stops the program: a handler that was filled already was filled again.
[[noreturn]] void handlerFilledTwice();

// A handler has one owner. Filling one that is filled already is a wiring
// fault that stops the program at once, since the second installer would
// silently take the command from the first. An installer that adds to a
// handler takes it over explicitly and calls what it took.
template <typename Signature>
class OwnedHandler : public std::function<Signature> {
    using Function = std::function<Signature>;

public:
    using Function::Function;
    OwnedHandler() = default;
    OwnedHandler(const OwnedHandler&) = default;
    OwnedHandler(OwnedHandler&&) noexcept = default;
    // Whole tables are replaced at once (a reset): no handler is filled twice.
    OwnedHandler& operator=(const OwnedHandler&) = default;
    OwnedHandler& operator=(OwnedHandler&&) noexcept = default;

    OwnedHandler& operator=(std::nullptr_t) {
        Function::operator=(nullptr);
        return *this;
    }
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, OwnedHandler> &&
                 !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t>)
    OwnedHandler& operator=(F&& filler) {
        if (*this) handlerFilledTwice();
        Function::operator=(std::forward<F>(filler));
        return *this;
    }

    // Empties the handler and hands over what it did.
    Function takeOver() {
        Function taken = std::move(static_cast<Function&>(*this));
        Function::operator=(nullptr);
        return taken;
    }
};

template <typename Fields>
using CommandHandler = OwnedHandler<void(const Fields&)>;
using SignalHandler = OwnedHandler<void()>;

struct CommandHandlers {
    // --- Text, advisor, sound, round and reset ---
    CommandHandler<ServerTextFields> serverText;                  // D
    CommandHandler<CatalogueMessageFields> catalogueMessage;      // d, its number
    CommandHandler<CatalogueArgumentFields> catalogueArgument;    // d, each argument
    CommandHandler<PriceFields> price;                            // 0
    CommandHandler<AdvisorTextFields> advisorText;                // 1
    CommandHandler<AdvisorNoticeFields> advisorNotice;            // 5
    CommandHandler<CannedAdviceFields> cannedAdvice;              // 6
    CommandHandler<AdvisorLookFields> advisorLook;                // 7
    CommandHandler<AdvertisementFields> advertisementPreference;  // 8
    CommandHandler<SoundFields> sound;                            // S
    SignalHandler serverReady;                                    // B
    SignalHandler serverBusy;                                     // b
    CommandHandler<RoundFields> round;                            // R
    CommandHandler<FrameEndFields> frameEnd;                      // r
    SignalHandler endOfPlay;                                      // e
    SignalHandler reset;                                          // N

    // --- Map ---
    SignalHandler floorRowsBegin;                         // T, at the letter
    CommandHandler<HexPictureFields> floorIcon;           // T, each painted hex
    CommandHandler<HexPictureFields> secondLayerIcon;     // U, each painted hex
    SignalHandler wallGridChanged;                        // W, w and o, at the letter
    CommandHandler<WallFields> addWall;                   // W
    CommandHandler<WallFields> removeWall;                // w
    CommandHandler<EffectFields> addEffect;               // X
    CommandHandler<EffectFields> removeEffect;            // x
    CommandHandler<HexPictureFields> addObject;           // I
    CommandHandler<HexPictureFields> removeObject;        // i
    CommandHandler<HexPictureFields> setFirstAnimation;   // A
    CommandHandler<HexPictureFields> setSecondAnimation;  // G
    CommandHandler<HexPictureFields> setThirdAnimation;   // V
    CommandHandler<HexFields> clearFirstAnimation;        // a
    CommandHandler<HexFields> clearSecondAnimation;       // g
    CommandHandler<HexFields> clearThirdAnimation;        // v
    CommandHandler<WallValueFields> wallValue;            // o
    CommandHandler<HexFlagsFields> hexFlags;              // h
    CommandHandler<LightRecordFields> lightRecord;        // 9

    // --- Creatures and combat ---
    CommandHandler<CreatureFields> creature;            // C
    CommandHandler<CreatureSlotFields> removeCreature;  // C with hex byte 0
    SignalHandler creatureBatchBegin;                   // M, at the letter
    CommandHandler<CreatureMoveFields> creatureMove;    // M, each record
    CommandHandler<CreatureIdFields> creatureId;        // m
    CommandHandler<CombatResultFields> combatResult;    // c

    // --- Character fields (F and its field code) ---
    CommandHandler<NumberFields> setHealth;             // F '!'
    CommandHandler<ByteFields> setEffectFlags;          // F '"'
    CommandHandler<ExperienceFields> setExperience;     // F '('
    CommandHandler<NumberFields> setEncumbrance;        // F ')'
    CommandHandler<NumberFields> setEP;                 // F '*'
    CommandHandler<NumberFields> setLevel;              // F '+'
    CommandHandler<NumberFields> setMaxHealth;          // F ','
    CommandHandler<NumberFields> setMaxEP;              // F '-'
    SignalHandler disciplinesBegin;                     // F '.', at the code
    CommandHandler<DisciplineEntryFields> discipline;   // F '.', each entry
    SignalHandler disciplinesEnd;                       // F '.', a list that ended well
    CommandHandler<CharacterBytesFields> setFlagBytes;  // F '/'
    CommandHandler<EquipmentFields> setEquipment;       // F '0'..'>'
    CommandHandler<ByteFields> setSex;                  // F 'B'
    CommandHandler<ByteFields> setFigure;               // F 'C', never 0
    CommandHandler<WordFields> setTrainingField;        // F 'D'
    CommandHandler<CharacterBytesFields> setStatBytes;  // F 'E'
    CommandHandler<CharacterNameFields> setName;        // F 'F'
    CommandHandler<ByteFields> setEffectFlagsExtra;     // F 'G'
    CommandHandler<HandItemFields> handItem;            // f, hands 1 and 2 only
    CommandHandler<WordFields> playerPicture;           // P

    // --- Items, lists, shop, bank, quester and training ---
    CommandHandler<ContainerSlotFields> containerSlot;      // O kinds 1-4
    CommandHandler<ContainerNumberFields> containerNumber;  // O kinds 5, 6, 9-13
    CommandHandler<ListFields> categoriesBegin;             // L, at the list byte
    CommandHandler<CategoryFields> category;                // L, each row
    CommandHandler<ListFields> categoriesEnd;               // L, at the 0
    CommandHandler<ItemListFields> itemsBegin;              // l, after the pile byte
    CommandHandler<ItemRowFields> item;                     // l, each row
    CommandHandler<ListFields> itemsEnd;                    // l, at the 0
    SignalHandler shopStockBegin;                           // p, at the letter
    CommandHandler<StockFields> shopStockItem;              // p, each record
    SignalHandler shopStockEnd;                             // p, at the 0
    CommandHandler<QuesterFields> quester;                  // Q, at the second text's 0
    CommandHandler<QuesterAnswerFields> questerAnswer;      // Q, each answer
    SignalHandler questerAnswersEnd;                        // Q, after the last answer
    // Asked before every byte of Q's answers: false (the dialog has gone)
    // ends the command at that byte. Empty: the dialog is there.
    OwnedHandler<bool()> questerDialogOpen;
    CommandHandler<TrainingFields> training;            // 2
    CommandHandler<TrainingValueFields> trainingValue;  // 3

    // --- Advanced packets (n and a type byte) ---
    CommandHandler<BrewSlotFields> brewSlot;                            // 0
    CommandHandler<DisciplineDescriptionFields> disciplineDescription;  // 20
    CommandHandler<AdvancedDisciplinesFields> advancedDisciplines;      // 21
    CommandHandler<ActiveEffectFields> activeEffect;                    // 22
    CommandHandler<SlotStateFields> slotState;                          // 23
    CommandHandler<ViewPlayerFields> viewPlayer;                        // 24
    CommandHandler<SecondaryAbilitiesFields> secondaryAbilities;        // 25
    CommandHandler<BrewEnableFields> brewEnable;                        // 26
    SignalHandler scenarioItemsBegin;                                   // 28, at the type byte
    CommandHandler<ScenarioItemFields> scenarioItem;                    // 28, each text
    SignalHandler itemsMenu;                                            // 29
    CommandHandler<PartyBarsFields> partyBars;                          // 31
    CommandHandler<PartyAbilityFields> partyAbility;                    // 32
    CommandHandler<ArcaneAbilityFields> arcaneAbility;                  // 35
    CommandHandler<ArcaneExperienceFields> arcaneExperience;            // 36
    CommandHandler<PartyNameFields> partyName;                          // 100
    CommandHandler<PartyMemberFields> partyMember;                      // 100, each member
    SignalHandler partyMembersEnd;                                      // 100, after the last member

    // --- Output the interpreter needs itself ---
    // The text window's appendText (text, colour, redraw now): protocol
    // faults are reported there.
    void (*appendText)(const char* text, uint8_t colour, bool redrawNow) = nullptr;
    // A message box with one OK button, for unknown advanced packets.
    void (*showMessageBox)(const char* text, const char* caption) = nullptr;
};

// Calls a handler when the game has filled it.
template <typename Handler, typename... Fields>
void callHandler(const Handler& handler, const Fields&... fields) {
    if (handler) handler(fields...);
}

// The game's table, which the interpreter uses unless it is given another.
CommandHandlers& commandHandlers();
// Empties every handler of the game's table.
void resetCommandHandlers();
