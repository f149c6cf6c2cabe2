#pragma once
// A list window sized by its rows can come out narrower than its own title,
// which its title bar then cuts short.
class GwScrollBox;
class GwTitleShell;

// Widens the list's rows until the window of the shell that holds it shows
// the whole title. Rows wider than that still widen the window.
void widenListToTitle(GwTitleShell& shell, GwScrollBox& list);
