// F1 on every window: a help window of its own, with every shortcut of the
// windows, what a design file holds and where the manual is. Help, 使用说明
// on the main window opens it too. It is one window, shown again and raised
// when it is open; closing it leaves the program running.
#pragma once

class QShortcut;
class QWidget;

namespace corvane::ui {

// One shortcut of the windows. The help window lists them in this order;
// a window that gains a shortcut adds its row, and the window tests check
// that every shortcut of a window has one.
struct ShortcutHelp {
  const char* keys;   // as QKeySequence writes it: "Ctrl+Shift+S"
  const char* where;  // the windows that have it
  const char* what;
};

inline constexpr ShortcutHelp kShortcutHelp[] = {
    {"F1", "every window", "Opens this help."},
    {"Ctrl+S", "every wizard page",
     "Saves the design: the first time to a file chosen in a dialog, then to the same file. A tooltip "
     "confirms the save."},
    {"Ctrl+Shift+S", "every wizard page", "Saves the design under a new name."},
    {"Ctrl+O", "every wizard page",
     "Opens a design in place of the wizard as it stands, asking first what to do with unsaved changes. The "
     "dialog offers the last session that was never saved."},
    {"Ctrl+I", "every wizard page",
     "Shows the design's properties to change them: its name and notes, and in tabs of their own the "
     "transformer construction sheet's inputs (title block, electrical tests, materials, auxiliary winding, "
     "pins); the design file keeps them and the build sheet prints them."},
    {"Ctrl+K", "pages 2 and 3",
     "Opens the catalogue of core shapes and materials: choosing a core types its Ae into page 2 and its "
     "coil "
     "former's name, bw, H and MTL into page 3 (at once, or when page 3 first shows); the design names the "
     "core and material, its file keeps them and the build sheet prints them."},
    {"Ctrl+P", "every wizard page",
     "Prints the build sheet of the wizard as it stands (Print to File for a PDF)."},
    {"Ctrl+E", "every wizard page",
     "Exports the design as a MAS document (JSON) for other magnetics tools, to a file chosen in a dialog; "
     "a design that cannot be exported says why first."},
    {"Ctrl+L", "every wizard page",
     "Shows the physical analysis of the wizard as it stands in a window of its own that follows it: "
     "energy-consistent currents, copper and core loss, temperature, peak flux, leakage, clamp and "
     "stresses, the design checks, the waveforms of both windings, and its settings."},
    {"Ctrl+Shift+F", "every wizard page",
     "Searches for the best designs of the wizard's requirements in a dialog of its own: the cores, "
     "materials, turns ratio, gauges, layers and parallel wires to try, a progress bar with Cancel, the "
     "best candidates ranked and the Pareto front of the physical loss against the core volume; choosing a "
     "row opens that design in the wizard (as opening a design file does), closing the dialog keeps the "
     "design as it was."},
    {"Ctrl+Shift+C", "every wizard page",
     "Copies the whole page to the clipboard as tab-separated lines (symbol, value, unit, description) for "
     "a spreadsheet."},
};

// The help window's text, as rich text.
const char* HelpText();

// F1 on `window`: the help window.
QShortcut* AddHelpShortcut(QWidget* window);
inline constexpr const char* kHelpShortcutName = "showHelp";
inline constexpr const char* kHelpWindowName = "helpWindow";

// Shows the help window, raised and active; modal when a modal window is
// open, so that it can be read and closed over it.
QWidget* ShowHelpWindow();

}  // namespace corvane::ui
