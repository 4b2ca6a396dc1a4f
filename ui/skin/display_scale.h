// The display scale every window uses, chosen once at start: the scale the
// user chose in the options, or, when none was chosen, from the monitors by
// the program's rule (the widest monitor against the model's default window
// size).
#pragma once

namespace ui {

// The scale in percent; chosen from the screens on first use.
int DisplayScale();
// Fixes the scale (start-up after choosing it, tests).
void SetDisplayScale(int percent);
// Applies the monitor rule to the current screens, logs it and returns the DPI.
int ChooseScreenDpi();
// The scale the program chooses at start: the user's, or the screens'.
int ChooseDisplayScale();

// Whether every window of the skin, at this scale, fits the free area of the
// primary screen. The smallest scale offered always does: there is none
// smaller to offer instead.
bool ScaleFitsScreen(int percent);
// The free screen area the scales are checked against, for a test; 0 by 0
// goes back to the primary screen's.
void SetScreenAreaForScales(int width, int height);

// The scales the options offer; 0 stands for "from the screen".
inline constexpr int kOfferedScales[] = {100, 125, 150, 175, 200};
// The user's choice kept in the settings (0: from the screen; a value the
// options do not offer reads as 0).
int ChosenDisplayScale();
void StoreChosenDisplayScale(int percent);

}  // namespace ui
