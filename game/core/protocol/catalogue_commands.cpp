/*
 * Joins two handlers to the message catalogue. They hold only pointers, so whatever links a
 * message to its later arguments is kept outside them.
 */
#include "game/core/protocol/catalogue_commands.h"

void installCatalogueCommands(CommandHandlers& handlers, HalvrenGameState& game, MessageCatalog& catalog) {
    HalvrenGameState* const g = &game;
    MessageCatalog* const c = &catalog;
    handlers.catalogueMessage = [g, c](const CatalogueMessageFields& fields) { c->beginMessage(*g, fields.entry); };
    handlers.catalogueArgument = [g, c](const CatalogueArgumentFields& fields) {
        c->formatMessage(*g, fields.argument);
    };
}
