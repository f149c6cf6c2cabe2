/*
 * Defines the one shared table, whose indices all start at -1.
 */
#include "game/core/archive_sections.h"

GameArchiveSections g_ArchiveSections;
