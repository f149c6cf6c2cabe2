#pragma once
// What the game does with the server's commands. The interpreter decodes
// every command to its last byte and calls the handler of the command with
// the decoded fields (once per element for lists). Every handler is empty
// until the game fills it; an empty handler is skipped, the command is still
// read to its end.
#include <cstdint>
#include <functional>

#include "game/app/protocol/command_fields.h"

template <typename Fields>
using CommandHandler = std::function<void(const Fields&)>;
using SignalHandler = std::function<void()>;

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
    std::function<bool()> questerDialogOpen;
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
