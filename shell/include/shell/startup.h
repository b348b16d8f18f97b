// Start-up, the run and the way out.
#pragma once

#include <string>

namespace kestrix {

class Gui;

// The whole program: returns 0 after a normal end, 20 after a start-up
// failure (its message then is on standard output).
int runKestrix();

// A settings load with the splash window open around it, its gauge moving.
void loadBehindSplash(Gui &gui, const std::string &file);
// The start-up load behind the splash window: ENV:Kestrix.prefs when a
// shared lock on it succeeds, else the program directory's file.
void loadSettingsBehindSplash(Gui &gui);

}  // namespace kestrix
