#pragma once

// Answers the host gives where a person would be asked, for headless runs
// and tests. Each queue answers in turn; an empty one gives the headless
// default: alerts and questions the default button, popup menus no choice,
// file dialogs cancel, the colour picker cancel, the tracker no movement,
// a command's own dialog (a play with option 1) confirmed.
// Timers fire only when asked to. The alerts and questions plug-ins show
// are recorded as the answerers see them, for a script to report.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qelsdk/SPTypes.h"

namespace qelhost {

class Responders {
public:
    struct TrackStep {
        VPoint where{};
        bool down = false; // the button is held
    };

    std::optional<std::array<uint8_t, 3>> pickedColor; // the picker's RGB answer; cancel when empty
    // The space of the picker's answer (0 RGB, 1 HSB, 3 Lab: pickedColor's
    // three components; 2 CMYK: those three and pickedBlack).
    int16_t pickedSpace = 0;
    uint8_t pickedBlack = 0;
    int beeps = 0;
    std::deque<int32_t> alertButtons;                   // the button pressed in each alert or question
    std::deque<int32_t> popupChoices;                   // the item chosen in each popup menu (0-based)
    std::deque<std::optional<std::string>> fileAnswers; // each file dialog: a path, or cancel
    // What each file dialog asked while no answer was queued proposed, in
    // order: each was answered cancel. A script fails the command that asked
    // (ScriptRunner), and whoever drives the dialog it was asked from is
    // told at once (unansweredFile), so that dialog ends instead of waiting.
    std::vector<std::string> unansweredFiles;
    std::function<void()> unansweredFile;
    std::vector<std::string> proposedPaths;             // what the file dialogs proposed, in order
    std::deque<bool> commandDialogs;                    // each command's own dialog: confirmed, or cancelled
    uint32_t modifiers = 0;                             // keys held: shift 1, control 2, option 4, command 8
    std::vector<VRect> displays{{0, 0, 1080, 1920}, {0, 1920, 1200, 3840}}; // two side by side
    std::deque<TrackStep> tracker;                      // pointer positions of clicks and drags
    std::deque<int32_t> windowChoices;                  // each confirmed Cocoa window: the radio tag chosen

    // An alert or question a plug-in showed: an error alert, a question, or
    // any other message (also an alert whose kind the host is not told).
    struct ShownAlert {
        enum class Kind { Error, Question, Message };
        Kind kind = Kind::Message;
        std::string text; // without byte-order marks
    };
    std::vector<ShownAlert> shownAlerts; // in the order shown
    void recordAlert(ShownAlert::Kind kind, const std::string& text);

    // A modal dialog a plug-in asked for and the dialog manager could not
    // show for want of a display: the bundle that was running and the
    // dialog's resource. The call that asked for it fails (failOnUnshownDialog).
    struct UnshownDialog {
        std::string bundle;
        std::string resource;
    };
    std::vector<UnshownDialog> unshownDialogs; // in the order asked for

    int32_t alert(int32_t defaultButton);
    int32_t popup(); // -1: nothing chosen
    std::optional<std::string> fileDialog(const std::string& proposed);
    bool commandDialog();
    void beep() { ++beeps; }
    std::optional<TrackStep> track();

    // Timers a dialog arms; fireTimers calls each armed one once and answers how many.
    int32_t addTimer(std::function<void()> callback);
    void removeTimer(int32_t id);
    int fireTimers();

private:
    std::map<int32_t, std::function<void()>> _timers;
    int32_t _nextTimer = 1;
};

// Modifier names ("shift", "control", "option", "command") as their bits; HostError -50 for others.
uint32_t modifierBit(const std::string& name);

} // namespace qelhost
