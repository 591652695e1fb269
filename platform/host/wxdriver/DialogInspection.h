#pragma once

// What a window test sees of an open dialog once it is up and drawn: the
// faults a user would meet, and a screenshot of the screen with the dialog
// on it. Coordinates are screen pixels.
//
// The faults looked for:
// - the dialog's frame lies outside its display (in part or in whole);
// - a shown item lies outside the dialog's client area (clipped; a frame
//   whose last line falls one pixel outside is not), or outside the
//   display;
// - a shown button, check box, radio button or group box has no text and
//   no picture (a user cannot tell what it does);
// - a shown item with text has nothing drawn where its text goes: the
//   screenshot is one colour across every row of the item's inside.
// Items inside a hidden or scrolled-away part are not looked at (the
// toolkit says whether an item is shown on screen).
//
// The screenshot is ImageMagick's picture of the X root window, taken
// after the toolkit's drawing has reached the server; it is saved as
// `<folder>/<name>.png` (the folder made when missing) and its path is
// written to the test's log. A missing ImageMagick is a fault.

#include "DialogDriver.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class wxDialog;

namespace qelhost::testing {

struct DialogInspection {
    bool inspected = false;
    std::vector<std::string> faults;
    std::string screenshot; // the saved PNG's path; empty when none was taken
    // The faults one a line, for a test's failure message.
    std::string report() const;
};

// Inspects the dialog now and saves the screenshot under `folder`.
DialogInspection InspectDialog(wxDialog& dialog, const std::filesystem::path& folder, const std::string& name);

// The folder window tests save their screenshots in: "screenshots" in the
// test's working folder.
std::filesystem::path ScreenshotFolder();

// A check that answers true once the dialog is shown on screen and has
// been painted since the check first asked (it asks the dialog to repaint
// once): what a test waits for before it looks at what is drawn.
std::function<bool(wxDialog&)> DrawnSinceAsked();

// A script action that waits until the dialog is shown on screen and has
// been painted since the action first asked (it asks the dialog to repaint
// once), then inspects it into `out` (saving the screenshot as `name` in
// ScreenshotFolder()) and lets the script go on. The driver's watchdog is
// its only bound.
DialogAction InspectWhenDrawn(const std::string& name, DialogInspection& out);

} // namespace qelhost::testing
