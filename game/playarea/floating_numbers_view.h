#pragma once
// The floating numbers drawn over the map view.
class FloatingNumbers;
class HalvTerrain;

// Erases each list's last drawing from the view's lit port and draws its
// numbers again; a list whose "H.U.D" preference is off is only erased.
void drawFloatingNumbers(FloatingNumbers& numbers, HalvTerrain& view);

// Both lists, on the one map view; nothing without one.
void drawFloatingNumbers();
