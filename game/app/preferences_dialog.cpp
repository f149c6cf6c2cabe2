/*
 * Builds a dialog whose controls mirror the global preferences record, and on Apply writes them
 * back and pushes the changes into the running game. The label texts tie the parts together: the
 * constructor files its check and radio boxes under their labels, and apply() asks for their state
 * by the same constants. run() shows the dialog and calls apply() when the Apply button ended it.
 * Values go first into the record, then to the caches, windows and hooks that depend on them, and
 * the record is saved last.
 */
#include "game/app/preferences_dialog.h"

#include "game/app/game_services.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/core/sound_cache.h"
#include "game/core/text_window.h"
#include "game/playarea/command_line.h"
#include "game/playarea/terrain_view.h"
#include "toolkit/choice_boxes.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/thin_title.h"
#include "toolkit/toolkit_state.h"

namespace {

// Set by run() while its dialog is up. A nested run() puts the outer dialog back when it ends.
PreferencesDialog* g_OpenDialog = nullptr;

// These texts are both what the player reads and the keys of the lookups, so they must differ from
// one another. They must also be literals: the constructor passes data() on as a C string, which
// needs the closing 0.
constexpr std::string_view kAutoReturn = "Auto carriage return";
constexpr std::string_view kAbridged = "Abridged combat messages";
constexpr std::string_view kSound = "Sound effects";
constexpr std::string_view kMusic = "Music";
constexpr std::string_view kAnimations = "Animations";
constexpr std::string_view kHudHealth = "H.U.D -> Health";
constexpr std::string_view kHudExperience = "H.U.D -> Experience";
constexpr std::string_view kTooltips = "Tooltips";
constexpr std::string_view kAlwaysOpen = "Command line always open";
constexpr std::string_view kRightClick = "Right Mousemouse button sends command line";
constexpr std::string_view kLeftClick = "Left Click Moves & Performs Action On Hex";
constexpr std::string_view kDownClick = "Macro buttons activate on downclick";
constexpr std::string_view kFootSteps = "Do foot step moves";
constexpr std::string_view kLegacy = "Legacy Artwork";

// The colon and trailing space belong to the key; a lookup of "Font Size" finds nothing.
constexpr std::string_view kFontSize = "Font Size: ";
constexpr std::string_view kLighting = "Lighting";
constexpr std::string_view kSackSize = "Sack Item Size";
constexpr std::string_view kPouchSize = "Pouch Item Size";
constexpr std::string_view kBeltSize = "Belt Item Size";
constexpr std::string_view kLockerSize = "Locker Item Size";
constexpr std::string_view kGroundSize = "Ground Item Size";

// The check boxes above the radio boxes, top to bottom; an empty label
// is the blank row.
constexpr std::string_view kUpperChecks[] = {kAutoReturn, kAbridged,  kSound,     "",        kMusic,
                                             kAnimations, kHudHealth, kHudExperience, kTooltips, kAlwaysOpen,
                                             kRightClick, kLeftClick, kDownClick, kFootSteps};

// The position in a list is the value stored in the record, so reordering or inserting choices
// changes the meaning of saved preferences: "Medium" is 1, "Dynamic (high)" is 3.
const std::vector<const char*> kSizeChoices = {"Small", "Medium", "Large"};
const std::vector<const char*> kLightingChoices = {"None", "Static", "Dynamic (low)", "Dynamic (high)"};
const std::vector<const char*> kItemSizeChoices = {"Normal", "Small", "Tiny"};

// The member pointer lets one loop in the constructor read a different record field for each row.
struct RadioRow {
    std::string_view label;
    const std::vector<const char*>* choices;
    uint8_t LocalPreferences::*field;
};
// The order here sets the order on screen and nothing else, since apply() finds the boxes by
// label. A row added here is shown but not stored until apply() handles its label too.
const RadioRow kRadioRows[] = {
    {kFontSize, &kSizeChoices, &LocalPreferences::fontSize},
    {kLighting, &kLightingChoices, &LocalPreferences::lighting},
    {kSackSize, &kItemSizeChoices, &LocalPreferences::sackItemSize},
    {kPouchSize, &kItemSizeChoices, &LocalPreferences::pouchItemSize},
    {kBeltSize, &kItemSizeChoices, &LocalPreferences::beltItemSize},
    {kLockerSize, &kItemSizeChoices, &LocalPreferences::lockerItemSize},
    {kGroundSize, &kItemSizeChoices, &LocalPreferences::groundItemSize},
};

// Whether a check box's field reads as on.
bool fieldIsOn(const LocalPreferences& p, std::string_view label) {
    if (label == kAutoReturn) return p.autoCarriageReturn != 0;
    if (label == kAbridged) return p.abridgedCombatMessages != 0;
    // A volume is a number, yet the box knows just on and off: a nonzero volume shows as on.
    if (label == kSound) return p.soundVolume != 0;
    if (label == kMusic) return p.musicVolume != 0;
    if (label == kAnimations) return p.animations != 0;
    if (label == kHudHealth) return p.hudShowsHealth != 0;
    if (label == kHudExperience) return p.hudShowsExperience != 0;
    if (label == kTooltips) return p.toolTips != 0;
    if (label == kAlwaysOpen) return p.commandLineAlwaysOpen != 0;
    if (label == kRightClick) return p.rightClickSends != 0;
    if (label == kLeftClick) return p.leftClickActs != 0;
    if (label == kDownClick) return p.macroDownClick != 0;
    if (label == kFootSteps) return p.footStepMoves != 0;
    if (label == kLegacy) return p.legacyArtwork != 0;
    // A label without a branch above reads as off, so a new check box needs a line here as well as
    // one in apply().
    return false;
}

// A radio box that shows no choice when its field holds none: the toolkit's
// box would choose its first button, and Apply would then overwrite a value
// the player never touched.
class ChoiceBox : public GwRadioBox {
public:
    ChoiceBox() {
        orientation = 1;
        spacingV = 0;
    }
    // Goes past GwRadioBox to the row column's own Realize, which leaves the choice as the
    // constructor set it.
    void Realize() override { GwRowColumn::Realize(); }
};

// A label and the widget after it on one line.
GwRowColumn* lineOf(GwWidget* first, GwWidget* second) {
    auto* line = new GwRowColumn();
    line->SetOrientation(1);
    line->spacingV = 0;
    line->Add(first);
    if (second) line->Add(second);
    return line;
}

// The caches have to be emptied before the map is redrawn, or the redraw would find the old set's
// pictures still in them. A cache or view that does not exist is passed over.
void emptyIconCachesAndRedrawMap() {
    // Both caches hold pictures of the set in use, the creature panel's too.
    if (IconCache* cache = iconCache()) cache->empty();
    if (SmallIconCache* small = g_IconCaches.smallIcons.get()) small->empty();
    // A forced redraw marks every cell dirty and draws it again.
    if (HalvTerrain* view = terrainView()) view->redrawTerrain(true);
}

// Acts when the window's state differs from the option, so applying an unchanged option neither
// moves the window nor clears a half-typed line.
void applyCommandLineWindow(HalvrenApp& app, bool alwaysOpen) {
    GwThinTitleShell* window = app.commandWindow;
    HalvCommandLine* line = app.commandLine;
    if (!window || !line) return;
    if (alwaysOpen && !window->IsShown()) {
        window->Popup(line->savedX, line->savedY);
    } else if (!alwaysOpen && window->IsShown()) {
        line->clear();
        // The place is noted before the window goes down; the Popup above uses it when the option
        // is turned on again.
        line->savedX = int16_t(window->WindowX());
        line->savedY = int16_t(window->WindowY());
        window->Popdown();
    }
}

// Calling an empty std::function throws, so a hook nobody has filled is skipped here.
void callSizeHook(const std::function<void(uint8_t)>& hook, uint8_t size) {
    if (hook) hook(size);
}

}  // namespace

PreferencesDialog::PreferencesDialog(HalvrenApp& app) : TDialogStandard("Preferences"), app(app) {
    LocalPreferences& record = g_Preferences.record;
    // This happens as the dialog is built, in the live record, and so does not depend on the
    // button pressed later.
    record.advertisementFlags |= 1;
    GwFont* font = systemFont();
    // Rows close together: the whole column fits a 640 x 480 screen.
    auto* column = new GwRowColumn();
    column->SetSpacing(0);

    // Sets the box from the record and files it under its label, where checkButton() and isOn()
    // will look for it.
    auto addCheck = [&](std::string_view label) {
        auto* button = new GwCheckButton(label.data());
        if (fieldIsOn(record, label)) button->SetOn();
        checks.push_back(Check{label, button});
        column->Add(button);
    };
    // The blank row is a plain label and is not filed in checks, so an empty label finds no
    // button.
    for (std::string_view label : kUpperChecks) {
        if (label.empty())
            column->Add(new GwLabel(" ", font));
        else
            addCheck(label);
    }
    for (const RadioRow& row : kRadioRows) {
        auto* box = new ChoiceBox();
        Radio radio{row.label, box, {}};
        // Read as record.*(row.field). With lighting at 2 the loop below turns on "Dynamic (low)";
        // at 9 no index matches, and chosen() later answers -1.
        const uint8_t value = record.*row.field;
        for (size_t i = 0; i < row.choices->size(); ++i) {
            auto* button = new GwRadioButton((*row.choices)[i]);
            // Out of range: no choice is shown.
            if (i == value) button->on = 1;
            box->Add(button);
            radio.choices.push_back(button);
        }
        radios.push_back(std::move(radio));
        column->Add(lineOf(new GwLabel(row.label.data(), font), box));
    }
    // Stands below the radio boxes, which is why it is missing from kUpperChecks.
    addCheck(kLegacy);

    applyButton = new GwPushButton("Apply", nullptr);
    // Both buttons end the dialog through the same kind of callback; run() tells them apart by the
    // widget found in result.
    applyButton->SetCallback(new TDialogOkCallBack(this));
    cancelButton = new GwPushButton("Cancel", nullptr);
    cancelButton->SetCallback(new TDialogOkCallBack(this));
    column->Add(lineOf(applyButton, cancelButton));
    Add(column);
}

PreferencesDialog::~PreferencesDialog() {
    // Covers a dialog destroyed while still marked as open, which would leave
    // currentPreferencesDialog() with a dangling pointer.
    if (g_OpenDialog == this) g_OpenDialog = nullptr;
}

GwCheckButton* PreferencesDialog::checkButton(std::string_view label) const {
    for (const Check& check : checks)
        if (check.label == label) return check.button;
    return nullptr;
}

GwRadioBox* PreferencesDialog::radioBox(std::string_view label) const {
    for (const Radio& radio : radios)
        if (radio.label == label) return radio.box;
    return nullptr;
}

// For the lighting box, index 3 gives the "Dynamic (high)" button, while 4 and -1 give null.
GwRadioButton* PreferencesDialog::choice(std::string_view boxLabel, int32_t index) const {
    for (const Radio& radio : radios)
        if (radio.label == boxLabel && index >= 0 && size_t(index) < radio.choices.size())
            return radio.choices[size_t(index)];
    return nullptr;
}

// An unknown label counts as off, so a wrong key in apply() would quietly store 0.
bool PreferencesDialog::isOn(std::string_view label) const {
    const GwCheckButton* button = checkButton(label);
    return button && button->IsOn();
}

// An unknown label also gives -1. Callers must test for it before narrowing to uint8_t, where -1
// would become 255.
int32_t PreferencesDialog::chosen(std::string_view boxLabel) const {
    for (const Radio& radio : radios) {
        if (radio.label != boxLabel) continue;
        for (size_t i = 0; i < radio.choices.size(); ++i)
            if (radio.choices[i]->IsOn()) return int32_t(i);
    }
    return -1;
}

void PreferencesDialog::run() {
    PreferencesDialog* outer = g_OpenDialog;
    g_OpenDialog = this;
    const int32_t shown = Run(-1, -1);
    g_OpenDialog = outer;
    // The result is compared as the address of a GwWidget, hence the cast to the base class first:
    // a base pointer need not have the same value as the derived one.
    if (shown == 0 && result == reinterpret_cast<intptr_t>(static_cast<GwWidget*>(applyButton))) apply();
}

void PreferencesDialog::apply() {
    LocalPreferences& record = g_Preferences.record;

    const uint32_t legacy = isOn(kLegacy) ? 1 : 0;
    record.legacyArtwork = int32_t(legacy);
    // Compared with the flag the running game uses, not with the record, so the costly reload
    // happens just on a real change. The flag is switched before the redraw, so that pictures
    // fetched by it follow the new choice.
    if (legacy != g_GameStart.legacyArtwork) {
        g_GameStart.legacyArtwork = legacy;
        emptyIconCachesAndRedrawMap();
    }

    record.autoCarriageReturn = isOn(kAutoReturn);
    record.abridgedCombatMessages = isOn(kAbridged);
    record.rightClickSends = isOn(kRightClick);
    record.leftClickActs = isOn(kLeftClick);
    record.toolTips = isOn(kTooltips);
    record.animations = isOn(kAnimations);

    // Both also store the setting and the positional-sound byte.
    if (app.soundCache) {
        app.soundCache->setSoundEnabled(isOn(kSound));
        app.soundCache->playAreaMusic(isOn(kMusic), app.areaMusic);
    } else {
        // Without a sound cache the record is written directly: a checked box stores kSoundOn,
        // whatever volume was there before.
        record.soundVolume = int16_t(isOn(kSound) ? kSoundOn : 0);
        record.positionalSound = 0;
        record.musicVolume = int16_t(isOn(kMusic) ? kSoundOn : 0);
    }

    // Lighting has no hook and so stays out of the table below. Without a choice the old value is
    // kept.
    if (const int32_t lighting = chosen(kLighting); lighting >= 0) record.lighting = uint8_t(lighting);
    const struct {
        std::string_view label;
        uint8_t LocalPreferences::*field;
        const std::function<void(uint8_t)>& hook;
    } sizes[] = {
        {kSackSize, &LocalPreferences::sackItemSize, g_ItemSizeHooks.sack},
        {kPouchSize, &LocalPreferences::pouchItemSize, g_ItemSizeHooks.pouch},
        {kBeltSize, &LocalPreferences::beltItemSize, g_ItemSizeHooks.belt},
        {kLockerSize, &LocalPreferences::lockerItemSize, g_ItemSizeHooks.locker},
        {kGroundSize, &LocalPreferences::groundItemSize, g_ItemSizeHooks.ground},
    };
    // A size is stored before its hook runs, so a hook that reads the record sees the new value.
    // Hooks run even when the size is unchanged; a box without a choice is left alone.
    for (const auto& size : sizes) {
        const int32_t index = chosen(size.label);
        if (index < 0) continue;
        record.*size.field = uint8_t(index);
        callSizeHook(size.hook, uint8_t(index));
    }

    // Neither Small nor Medium is Large, a box left without a choice too.
    const int32_t font = chosen(kFontSize);
    // The result also indexes app.fonts and must stay within 0 to 2. A record holding 5 shows no
    // choice, so chosen() gives -1 and the font becomes 2.
    const uint8_t fontSize = font == 0 || font == 1 ? uint8_t(font) : 2;
    if (fontSize != record.fontSize) {
        record.fontSize = fontSize;
        if (app.textWindow) app.textWindow->setFont(app.fonts[fontSize].get());
    }

    record.hudShowsHealth = isOn(kHudHealth);
    record.hudShowsExperience = isOn(kHudExperience);
    record.footStepMoves = isOn(kFootSteps);
    record.commandLineAlwaysOpen = isOn(kAlwaysOpen);
    record.macroDownClick = isOn(kDownClick);

    // These calls come after the fields above are stored: the first is given the new value from
    // the record, and the second takes no argument at all.
    applyCommandLineWindow(app, record.commandLineAlwaysOpen != 0);
    applyRightClickPreference();
    g_Toolkit.toolTipsOn = record.toolTips ? 1 : 0;
    // Comes last, so that the saved record holds all the changes made above.
    savePreferences();
}

PreferencesDialog* currentPreferencesDialog() { return g_OpenDialog; }

void openPreferencesDialog(HalvrenApp& app) {
    PreferencesDialog dialog(app);
    dialog.run();
}
