// The quirk and focus tables, row by row. Names and descriptions of the
// basic quirks and the arcane foci are kept in Base64 (the plain text is in
// the comment above each row). Fields: id, name, description, level, highest
// level, base cost, quirk needed and its level, character level needed,
// flags, cost steps.
#include "game/character/quirk.h"

// Nine quirks and the empty record that ends the table, so the bound, repeated in quirk.h, must be
// one more than the rows. With neither the primal nor the arcane flag they are paid from the
// unspent ability points. Improved Strength costs 5 for each of 18 levels, 90 in all; Improved
// Charisma costs 20, so 360. Slowed Aging has steps at 20 and 25: 20 levels at 20, five at 40 and
// five at 80 make 1000. Its third step is 0 and unused.
Quirk basicQuirkTable[10] = {
    // Improved Strength: Increases strength to a max of 18
    {1, "SW1wcm92ZWQgU3RyZW5ndGg=", "SW5jcmVhc2VzIHN0cmVuZ3RoIHRvIGEgbWF4IG9mIDE4", 0, 18, 5, 0, 0, 0, QUIRK_BASE64, 0, 0, 0},
    // Improved Intelligence: Increases intelligence to a max of 18
    {2, "SW1wcm92ZWQgSW50ZWxsaWdlbmNl", "SW5jcmVhc2VzIGludGVsbGlnZW5jZSB0byBhIG1heCBvZiAxOA==", 0, 18, 5, 0, 0, 0, QUIRK_BASE64, 0, 0, 0},
    // Improved Wisdom: Increases wisdom to a max of 18
    {3, "SW1wcm92ZWQgV2lzZG9t", "SW5jcmVhc2VzIHdpc2RvbSB0byBhIG1heCBvZiAxOA==", 0, 18, 5, 0, 0, 0, QUIRK_BASE64, 0, 0, 0},
    // Improved Agility: Increases agility to a max of 18
    {4, "SW1wcm92ZWQgQWdpbGl0eQ==", "SW5jcmVhc2VzIGFnaWxpdHkgdG8gYSBtYXggb2YgMTg=", 0, 18, 5, 0, 0, 0, QUIRK_BASE64, 0, 0, 0},
    // Improved Constitution: Increases constitution to a max of 18
    {5, "SW1wcm92ZWQgQ29uc3RpdHV0aW9u", "SW5jcmVhc2VzIGNvbnN0aXR1dGlvbiB0byBhIG1heCBvZiAxOA==", 0, 18, 5, 0, 0, 0, QUIRK_BASE64, 0, 0, 0},
    // Improved Willpower: Increases willpower to a max of 18
    {6, "SW1wcm92ZWQgV2lsbHBvd2Vy", "SW5jcmVhc2VzIHdpbGxwb3dlciB0byBhIG1heCBvZiAxOA==", 0, 18, 5, 0, 0, 0, QUIRK_BASE64, 0, 0, 0},
    // Improved Charisma: Increases charisma to a max of 18
    {7, "SW1wcm92ZWQgQ2hhcmlzbWE=", "SW5jcmVhc2VzIGNoYXJpc21hIHRvIGEgbWF4IG9mIDE4", 0, 18, 20, 0, 0, 0, QUIRK_BASE64, 0, 0, 0},
    // Improved Luck: Increases luck to a max of 18
    {8, "SW1wcm92ZWQgTHVjaw==", "SW5jcmVhc2VzIGx1Y2sgdG8gYSBtYXggb2YgMTg=", 0, 18, 20, 0, 0, 0, QUIRK_BASE64, 0, 0, 0},
    // Slowed Aging: Slows the aging process, both natural and artificial
    {9, "U2xvd2VkIEFnaW5n", "U2xvd3MgdGhlIGFnaW5nIHByb2Nlc3MsIGJvdGggbmF0dXJhbCBhbmQgYXJ0aWZpY2lhbA==", 0, 30, 20, 0, 0, 0, QUIRK_BASE64, 20, 25, 0},
    {},
};

// Improved Reflexes takes 5 levels at 5, 5 at 10, 5 at 20 and 15 at 50, 925 points in all. Fire
// Dancing has no first step, so its price goes from 5 straight to 20 at level 5 and to 50 at level
// 10, 375 for its 15 levels. Innate Armor reaches level 250, which fits its state byte because it
// is not toggleable; with that flag only seven bits would be left for the level, 127 at most.
Quirk combatQuirkTable[8] = {
    {11, "Improved Reflexes", "Increases your ability to avoid melee attacks", 0, 30, 5, 0, 0, 0, 0, 5, 10, 15},
    {12, "Improved Accuracy", "Increases your ability to hit an opponent", 0, 30, 5, 0, 0, 0, 0, 5, 10, 15},
    {13, "Fire Dancing", "Increases your chance of taking half damage from fire attacks", 0, 15, 5, 0, 0, 0, 0, 0, 5, 10},
    {14, "Ice Dancing", "Increases your chance of taking half damage from ice attacks", 0, 15, 5, 0, 0, 0, 0, 0, 5, 10},
    {15, "Enhanced Armor", "Increases the effectiveness of your armor", 0, 25, 5, 0, 0, 10, 0, 5, 10, 15},
    {16, "Enhanced Melee Damage", "Increases the effectiveness of your melee attacks", 0, 25, 5, 0, 0, 10, 0, 5, 10, 15},
    {17, "Innate Armor", "Increases your skin's natural armor class", 0, 250, 10, 0, 0, 76, 0, 100, 150, 200},
    {},
};

// The primal flag on these rows makes quirkPool() charge the primal points, and they ask for
// character level 70 or more. Friendly Smile has only a second step: 20 levels at 20 and 20 at 80,
// 2000 points. Watched Clock also needs quirk 9, Slowed Aging, at level 20. Rows 179 to 186 are
// granted only, so mayBuy() refuses them before it looks at a price, and their base cost of 0 is
// not an offer of free levels.
Quirk primalFocusTable[18] = {
    {170, "Deep Pockets", "Increases the number of coins you can carry in your sack", 0, 40, 20, 0, 0, 70, QUIRK_PRIMAL, 0, 0, 0},
    {171, "Friendly Teller", "Increases the number of coins you can store in your bank", 0, 40, 20, 0, 0, 70, QUIRK_PRIMAL, 0, 0, 0},
    {172, "Avid Explorer", "Increases your chance of moving two squares in difficult terrain", 0, 20, 10, 0, 0, 70, QUIRK_PRIMAL, 0, 0, 0},
    {173, "Private Life", "You become invisible to low level players", 0, 20, 10, 0, 0, 70, QUIRK_TOGGLEABLE | QUIRK_PRIMAL, 0, 0, 0},
    {174, "Micro Brewer", "Increases your brewing skill gain", 0, 20, 5, 0, 0, 70, QUIRK_PRIMAL, 0, 0, 0},
    {175, "Careful Brewer", "Increases your chance of keeping your components on a brew failure", 0, 10, 10, 0, 0, 70, QUIRK_PRIMAL, 0, 0, 0},
    {176, "Friendly Smile", "Your smile overcomes some of the hate produced by your attacks", 0, 40, 20, 0, 0, 70, QUIRK_TOGGLEABLE | QUIRK_PRIMAL, 0, 20, 0},
    {177, "Watched Clock", "The natural aging process is greatly reduced", 0, 10, 20, 9, 20, 70, QUIRK_PRIMAL, 0, 0, 0},
    {178, "Primal Form", "Your primal nature is beginning to manifest itself", 0, 1, 20, 0, 0, 70, QUIRK_TOGGLEABLE | QUIRK_PRIMAL, 0, 0, 0},
    {179, "Wackaflexes", "You have an unusual ability to avoid combat blows", 0, 1, 0, 0, 0, 70, QUIRK_PRIMAL | QUIRK_GRANTED_ONLY | QUIRK_HIDDEN_UNTIL_HELD, 0, 0, 0},
    {180, "Bear None", "All who touch me shall feel my wrath, bear none", 0, 1, 0, 0, 0, 70, QUIRK_PRIMAL | QUIRK_GRANTED_ONLY | QUIRK_HIDDEN_UNTIL_HELD, 0, 0, 0},
    {181, "Tree Hugger", "All of nature defends me", 0, 5, 0, 0, 0, 76, QUIRK_PRIMAL | QUIRK_GRANTED_ONLY, 0, 0, 0},
    {182, "Air Head", "I am sheltered in the clouds", 0, 5, 0, 0, 0, 76, QUIRK_PRIMAL | QUIRK_GRANTED_ONLY, 0, 0, 0},
    {183, "Cavern Creeper", "The earth rises to protect me", 0, 5, 0, 0, 0, 76, QUIRK_PRIMAL | QUIRK_GRANTED_ONLY, 0, 0, 0},
    {184, "Crystal Resistance", "Defense against Energy laden crystal attacks", 0, 10, 0, 0, 0, 76, QUIRK_PRIMAL | QUIRK_GRANTED_ONLY, 0, 0, 0},
    {185, "Glimmerwing Early Explorer", "I suffered through the first week of Glimmerwing", 0, 10, 0, 0, 0, 76, QUIRK_PRIMAL | QUIRK_GRANTED_ONLY, 0, 0, 0},
    {186, "Dark Knowledge", "You have discovered a number of dark secrets in your adventures", 0, 5, 0, 0, 0, 80, QUIRK_TOGGLEABLE | QUIRK_PRIMAL | QUIRK_GRANTED_ONLY | QUIRK_HIDDEN_UNTIL_HELD, 0, 0, 0},
    {},
};

// Paid from the arcane points, at 40 a level with no steps: Fervent Resistance costs 800 for its
// 20 levels, Enduring Benefit 200 for its five. Name and description share one Base64 flag, so
// both must be encoded or neither. The encoded text has to fit the field with its terminator: a
// padded name can have 76 characters, which is 57 plain bytes, and a padded description 252, which
// is 189. Change the plain text above a row along with its encoding.
Quirk arcaneFocusTable[8] = {
    // Fervent Resistance: Increased General Damage Resistance
    {200, "RmVydmVudCBSZXNpc3RhbmNl", "SW5jcmVhc2VkIEdlbmVyYWwgRGFtYWdlIFJlc2lzdGFuY2U=", 0, 20, 40, 0, 0, 96, QUIRK_ARCANE | QUIRK_BASE64, 0, 0, 0},
    // Unappealing Morsel: Death may NOT become you!
    {201, "VW5hcHBlYWxpbmcgTW9yc2Vs", "RGVhdGggbWF5IE5PVCBiZWNvbWUgeW91IQ==", 0, 20, 40, 0, 0, 96, QUIRK_TOGGLEABLE | QUIRK_ARCANE | QUIRK_BASE64, 0, 0, 0},
    // Artifce of Silver: Your blows can injure those requiring silver to hit
    {202, "QXJ0aWZjZSBvZiBTaWx2ZXI=", "WW91ciBibG93cyBjYW4gaW5qdXJlIHRob3NlIHJlcXVpcmluZyBzaWx2ZXIgdG8gaGl0", 0, 5, 40, 0, 0, 97, QUIRK_TOGGLEABLE | QUIRK_ARCANE | QUIRK_BASE64, 0, 0, 0},
    // Artifce of Psionic: Your blows can injure those requiring psionic glow to hit
    {203, "QXJ0aWZjZSBvZiBQc2lvbmlj", "WW91ciBibG93cyBjYW4gaW5qdXJlIHRob3NlIHJlcXVpcmluZyBwc2lvbmljIGdsb3cgdG8gaGl0", 0, 5, 40, 0, 0, 98, QUIRK_TOGGLEABLE | QUIRK_ARCANE | QUIRK_BASE64, 0, 0, 0},
    // Artifce of Sharpness: Your blows can injure those requiring honed weapons
    {204, "QXJ0aWZjZSBvZiBTaGFycG5lc3M=", "WW91ciBibG93cyBjYW4gaW5qdXJlIHRob3NlIHJlcXVpcmluZyBob25lZCB3ZWFwb25z", 0, 5, 40, 0, 0, 99, QUIRK_TOGGLEABLE | QUIRK_ARCANE | QUIRK_BASE64, 0, 0, 0},
    // Enduring Detriment: Your detrimental attacks last longer
    {205, "RW5kdXJpbmcgRGV0cmltZW50", "WW91ciBkZXRyaW1lbnRhbCBhdHRhY2tzIGxhc3QgbG9uZ2Vy", 0, 5, 40, 0, 0, 96, QUIRK_TOGGLEABLE | QUIRK_ARCANE | QUIRK_BASE64, 0, 0, 0},
    // Enduring Benefit: Your beneficial effects last longer
    {206, "RW5kdXJpbmcgQmVuZWZpdA==", "WW91ciBiZW5lZmljaWFsIGVmZmVjdHMgbGFzdCBsb25nZXI=", 0, 5, 40, 0, 0, 97, QUIRK_TOGGLEABLE | QUIRK_ARCANE | QUIRK_BASE64, 0, 0, 0},
    {},
};

// The first class table findQuirk() searches, so ids 20 to 24, which other classes repeat, resolve
// to these records. Melee Avoidance needs character level 10 and quirk 11, Improved Reflexes, at
// level 5, whose first five levels cost 25. It then takes 10 levels at 10, 10 at 20 and 10 at 40,
// 700 points. Melee Accuracy has a third step as well: its last 10 levels cost 100 each, which
// brings its 40 levels to 1700.
Quirk fighterQuirkTable[6] = {
    {20, "Melee Avoidance", "Further increases your ability to avoid melee attacks", 0, 30, 10, 11, 5, 10, 0, 10, 20, 0},
    {21, "Melee Accuracy", "Further increases your ability to land melee attacks", 0, 40, 10, 12, 5, 10, 0, 10, 20, 30},
    {22, "Armor Care", "Decreases the damage your armor takes from attacks and effects", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {23, "Weapon Care", "Decreases the damage your weapons take from attacks and effects", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {24, "Punishing Blow", "Increases your chance of an excellent attack", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {},
};

// Rows 20 and 21 are copies with their own level and widget pointers, but they share the state
// byte of their id with the other tables. findQuirk() returns the fighter records for them; these
// are met by walking this table. Ids 61 to 70 stand here alone, and each takes 10 levels at 10,
// 100 points. A toggleable one such as Dragon's Revenge reads 0x8A when enabled at its highest
// level and 0x0A when disabled.
Quirk martialArtistQuirkTable[13] = {
    {20, "Melee Avoidance", "Further increases your ability to avoid melee attacks", 0, 30, 10, 11, 5, 10, 0, 10, 20, 0},
    {21, "Melee Accuracy", "Further increases your ability to land melee attacks", 0, 40, 10, 12, 5, 10, 0, 10, 20, 30},
    {61, "Allied Avoidance", "Increases your chance of avoiding allies when sweeping", 0, 10, 10, 0, 0, 10, QUIRK_TOGGLEABLE, 0, 0, 0},
    {62, "Concussive Fist", "Chance of stunning hostile targets near your current target", 0, 10, 10, 0, 0, 15, QUIRK_TOGGLEABLE, 0, 0, 0},
    {63, "Stunning Blow", "Increases your chance of stunning an opponent with normal blows", 0, 10, 10, 0, 0, 10, 0, 0, 0, 0},
    {64, "Martial Parity", "Increases your chance of penetrating martial blocks", 0, 10, 10, 0, 0, 10, 0, 0, 0, 0},
    {65, "Dragon's Tail", "Increases your sweep damage.", 0, 10, 10, 0, 0, 10, 0, 0, 0, 0},
    {66, "Dragon's Claw", "Increases your open hand damage.", 0, 10, 10, 0, 0, 10, 0, 0, 0, 0},
    {67, "Dragon's Revenge", "Chance of landing a free kick each time an opponent strikes you", 0, 10, 10, 0, 0, 15, QUIRK_TOGGLEABLE, 0, 0, 0},
    {68, "Dragon's Laughter", "Chance of landing a free kick each time an opponent misses you", 0, 10, 10, 0, 0, 15, QUIRK_TOGGLEABLE, 0, 0, 0},
    {69, "Dragon's Recourse", "Chance of landing a free punch each time an opponent is blocked by your hands.", 0, 10, 10, 0, 0, 40, QUIRK_TOGGLEABLE, 0, 0, 0},
    {70, "Dragon's Bite", "Chance of doubling an open hand attack's damage.", 0, 10, 10, 0, 0, 50, 0, 0, 0, 0},
    {},
};

// Advanced Armor builds on a combat quirk: character level 15 and quirk 15, Enhanced Armor, at
// level 5. That one asks for character level 10 itself, and its first five levels cost 25. The row
// then reads "Requires Level: 15, Enhanced Armor at level 5". Shield Mastery costs 20 for each of
// its five levels, 100 in all. The copies of 22, 23 and 24 word their descriptions with a closing
// full stop, while a lookup by id gives the fighter wording.
Quirk paladinQuirkTable[13] = {
    {20, "Melee Avoidance", "Further increases your ability to avoid melee attacks", 0, 30, 10, 11, 5, 10, 0, 10, 20, 0},
    {21, "Melee Accuracy", "Further increases your ability to land melee attacks", 0, 40, 10, 12, 5, 10, 0, 10, 20, 30},
    {22, "Armor Care", "Decreases the damage your armor takes from attacks and effects.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {23, "Weapon Care", "Decreases the damage your weapons take from attacks and effects.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {24, "Punishing Blow", "Increases your chance of an excellent attack.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {40, "Resist Evil", "Your very presence hampers the efforts of evil creatures attacking you.", 0, 20, 10, 0, 0, 15, QUIRK_TOGGLEABLE, 0, 0, 0},
    {41, "Party Strategy", "Your leadership assists the offensive ability of party members.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {42, "Party Defense", "Your leadership assists the defensive ability of party members.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {43, "Parry", "Ability to thwart an enemy's attack and returning one of your own.", 0, 20, 10, 0, 0, 50, QUIRK_TOGGLEABLE, 0, 0, 0},
    {44, "Shield Mastery", "Increases the effectiveness of any shield you carry.", 0, 5, 20, 0, 0, 30, 0, 0, 0, 0},
    {45, "Prolonged Disarm", "Increases the duration of your disarming blows.", 0, 20, 10, 0, 0, 30, 0, 0, 0, 0},
    {46, "Advanced Armor", "Increases the effectiveness of your armor.", 0, 20, 10, 15, 5, 15, 0, 0, 0, 0},
    {},
};

// Innate Energy costs 1 a level up to 200, so the full quirk takes 200 points. Level 200 is 0xC8
// in the state byte, with the bit set that marks a toggleable quirk as enabled; it must stay
// without the toggleable flag, or the byte would read as level 72 and enabled. Rows 81, 82 and 87
// to 89 also stand in the dual class table, which findQuirk() searches earlier, so a lookup by
// those ids does not return these records.
Quirk mentalistQuirkTable[13] = {
    {81, "Innate Energy", "Increases your maximum energy pool", 0, 200, 1, 0, 0, 0, 0, 0, 0, 0},
    {82, "Energy Regain", "Increases your energy regain rate.", 0, 10, 10, 0, 0, 0, 0, 0, 0, 0},
    {83, "Fire Specialty", "Opponents find it diffult to resist your fire attacks.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {84, "Ice Specialty", "Opponents find it difficult to resist your ice attacks.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {85, "Energy Specialty", "Opponents find it difficult to resist your energy attacks.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {86, "Enchant Specialty", "Increases the maximum level of your weapon enchants.", 0, 20, 10, 0, 0, 40, 0, 0, 0, 0},
    {87, "Fire Manipulation", "Increases the maximum damage of your fire attacks.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {88, "Ice Manipulation", "Increases the maximum damage of your ice attacks.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {89, "Energy Manipulation", "Increases the maximum damage of your energy attacks.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {90, "Thermic Barrier", "Increases the protection of your ice and fire protections.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {91, "Specter's Blanket", "Chance of automatically going invisible after psionically attacking your opponent.", 0, 20, 10, 0, 0, 50, QUIRK_TOGGLEABLE, 0, 0, 0},
    {92, "Allied Aversion", "Chance of avoiding friendly creatures with your area of effect disciplines.", 0, 20, 10, 0, 0, 15, QUIRK_TOGGLEABLE, 0, 0, 0},
    {},
};

// Three rows are shared with other classes: findQuirk() gives the fighter record for 22 and the
// dual class records for 81 and 82, while 101 to 109 are found here. Combat Healing has no
// requirement but can be switched, so its text while disabled is "No Requirements -> DISABLED -
// Click to ENABLE <- ", 49 characters and well inside the limit of 79. Healing Specialty stops at
// level 10 for 100 points; the other rows from 102 on run to 20 for 200.
Quirk healerQuirkTable[13] = {
    {22, "Armor Care", "Decreases the damage your armor takes from attacks and effects", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {81, "Innate Energy", "Increases your maximum energy pool", 0, 200, 1, 0, 0, 0, 0, 0, 0, 0},
    {82, "Energy Regain", "Increases your energy regain rate.", 0, 10, 10, 0, 0, 0, 0, 0, 0, 0},
    {101, "Healing Specialty", "Increases the effectiveness of your healing abilities.", 0, 10, 10, 0, 0, 0, 0, 0, 0, 0},
    {102, "Stun Specialty", "Your opponents find it difficult to resist your stun attacks.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {103, "Party Medic", "The regeneration rate of your party is increased.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {104, "Snapshot Heal", "Chance of spontaneously healing a dieing party member.", 0, 20, 10, 0, 0, 15, QUIRK_TOGGLEABLE, 0, 0, 0},
    {105, "Spontaneous Assault", "Chance of doubling the damage of any ASSAULT based damage.", 0, 20, 10, 0, 0, 50, 0, 0, 0, 0},
    {106, "Spontaneous Combustion", "Chance of doubling the damage of any fire based damage.", 0, 20, 10, 0, 0, 40, 0, 0, 0, 0},
    {107, "Biting Assault", "Increases the maximum damage of your ASSAULT based attacks.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {108, "Critical Poison", "Chance of duration poison attacks inflicting double damage.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {109, "Combat Healing", "Chance of randomly healing your group in the course of combat.", 0, 20, 10, 0, 0, 0, QUIRK_TOGGLEABLE, 0, 0, 0},
    {},
};

// Ids 121 to 130 are the thief's own, at 10 a level for 20 levels, so 200 points each and 2000
// together. Their steps are 0, so the price stays 10 even at level 19; at level 20 it is the
// highest level that ends the buying, not the cost. Names may have 79 characters and descriptions
// 255, since the arrays also hold the terminator; a longer literal does not compile.
Quirk thiefQuirkTable[13] = {
    {20, "Melee Avoidance", "Further increases your ability to avoid melee attacks", 0, 30, 10, 11, 5, 10, 0, 10, 20, 0},
    {21, "Melee Accuracy", "Further increases your ability to land melee attacks", 0, 40, 10, 12, 5, 10, 0, 10, 20, 30},
    {121, "Anatomical Knowledge", "Your knowledge of anatomy increases your backstab damage.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {122, "Clandestine Accuracy", "Your knowledge of suprise tactics increases your chance to land a backstab.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {123, "Quick Shadow", "The ability to spontaneously find shadow in melee, and have a regular attack become a backstab.", 0, 20, 10, 0, 0, 0, QUIRK_TOGGLEABLE, 0, 0, 0},
    {124, "Proximity Slicer", "Chance to continue a successful backstab to an additional target in the same location.", 0, 20, 10, 0, 0, 50, QUIRK_TOGGLEABLE, 0, 0, 0},
    {125, "Forgotten Aggression", "Your attacks upset opponents less than others.", 0, 20, 10, 0, 0, 15, QUIRK_TOGGLEABLE, 0, 0, 0},
    {126, "Weapon Concealment", "Increases your ability to hide from an opponent.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {127, "Stinging Poison", "Increases the damage done by your poisons.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {128, "Festering Disease", "Increases the damage done by your diseased attacks.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {129, "Applied Thievery", "Increases the crossover skill gains between your current weapon and thief skill.", 0, 20, 10, 0, 0, 15, QUIRK_TOGGLEABLE, 0, 0, 0},
    {130, "Philosopher's Stone", "Increases your gold yield when using the transmute discipline.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {},
};

// Weapon Care has its own wording here, which shows when this table's record is used; findQuirk()
// with id 23 returns the fighter's text. Riposte traces the purchase rule: at character level 39
// it is refused, at 40 with 10 unspent points it may be bought, and as it needs no other quirk the
// check ends there. Its 20 levels cost 200 points, and its levels fit the seven bits left beside
// the enabled mark.
Quirk barbarianQuirkTable[13] = {
    {20, "Melee Avoidance", "Further increases your ability to avoid melee attacks", 0, 30, 10, 11, 5, 10, 0, 10, 20, 0},
    {21, "Melee Accuracy", "Further increases your ability to land melee attacks", 0, 40, 10, 12, 5, 10, 0, 10, 20, 30},
    {23, "Weapon Care", "Weapons important, You sharpen.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {24, "Punishing Blow", "Increases your chance of an excellent attack", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {141, "Deflective Fury", "Puny blows miss.", 0, 20, 10, 0, 0, 10, 0, 0, 0, 0},
    {142, "Psionic Proximity", "Psionic things make me mad.  I hit harder.", 0, 20, 10, 0, 0, 20, 0, 0, 0, 0},
    {143, "Psionic Reflection", "Grog no like psionics, you can have it back.", 0, 20, 10, 0, 0, 40, QUIRK_TOGGLEABLE, 0, 0, 0},
    {144, "Crowd Deflection", "More enemies, more deflections, dats what papa always said.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {145, "Riposte", "Rite bak at ya ugly.", 0, 20, 10, 0, 0, 40, QUIRK_TOGGLEABLE, 0, 0, 0},
    {146, "Enhanced Rage", "Madder I get, the faster I get.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {147, "Calm Resistance", "I'm not fallen for that 'take a moment' stuff.", 0, 20, 10, 0, 0, 15, 0, 0, 0, 0},
    {148, "Detrimental Healing", "I eat those disciplines fuh brekfust.", 0, 20, 10, 0, 0, 50, 0, 0, 0, 0},
    {},
};

// Searched before the mentalist and healer tables, so these are the records findQuirk() returns
// for 81, 82 and 87 to 89; for 20, 21 and 24 it returns the fighter's. A purchase uses the numbers
// of the record it is made on, so a price or highest level changed for a shared id must change in
// each table that repeats it. Battlemage Leech shows the state byte at work: level 3 enabled is
// 0x83, one more level makes 0x84, and switching off leaves 0x04.
Quirk dualClassQuirkTable[13] = {
    {20, "Melee Avoidance", "Further increases your ability to avoid melee attacks", 0, 30, 10, 11, 5, 10, 0, 10, 20, 0},
    {21, "Melee Accuracy", "Further increases your ability to land melee attacks", 0, 40, 10, 12, 5, 10, 0, 10, 20, 30},
    {81, "Innate Energy", "Increases your maximum energy pool", 0, 200, 1, 0, 0, 0, 0, 0, 0, 0},
    {82, "Energy Regain", "Increases your energy regain rate", 0, 10, 10, 0, 0, 0, 0, 0, 0, 0},
    {24, "Punishing Blow", "Increases your chance of an excellent attack", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {87, "Fire Manipulation", "Increases the maximum damage of your fire attacks.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {88, "Ice Manipulation", "Increases the maximum damage of your ice attacks.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {89, "Energy Manipulation", "Increases the maximum damage of your energy attacks.", 0, 20, 10, 0, 0, 0, 0, 0, 0, 0},
    {161, "Crossover Knowledge", "Shares a portion of skill gain between a weapon and your mentalist skill", 0, 20, 10, 0, 0, 0, QUIRK_TOGGLEABLE, 0, 0, 0},
    {162, "Battlemage Retribution", "Chance of opponents being struck by a powerful psionic burst when they attack you.", 0, 20, 10, 0, 0, 40, QUIRK_TOGGLEABLE, 0, 0, 0},
    {163, "Battlemage Leech", "Chance of leeching psionic energy from an opponent as you melee.", 0, 20, 10, 0, 0, 50, QUIRK_TOGGLEABLE, 0, 0, 0},
    {164, "Battlemage Recovery", "Chance of leeching health from an opponent as you melee.", 0, 20, 10, 0, 0, 50, QUIRK_TOGGLEABLE, 0, 0, 0},
    {},
};
