/*
 * Defines the one archive-sections object that other files reach by name.
 */
#include "game/app/archive_sections.h"

GameArchiveSections g_ArchiveSections;
