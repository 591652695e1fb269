#pragma once

// Runs one of the plug-in's modal dialogs and, once it is on screen, lets
// the test act on its items (found by id); a dialog that never comes up is
// ended by the watchdog, failing the test. Answers the dialog's result.

#include "qelADMDialog.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

namespace varicomptest {

using ItemAt = std::function<wxControl*(long)>;

template <class Dialog> long RunWhenShown(qelADMDialogSuite5& dialogs, Dialog& dialog, std::function<void(ItemAt)> answer)
{
    wxTimer timer;
    int ticks = 0;
    bool answered = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* shown = dialog.GetDialogRef();
        if (answered || !shown)
            return;
        if (!shown->IsShownOnScreen() && ++ticks < 400)
            return;
        answered = true;
        EXPECT_LT(ticks, 400) << "the dialog never showed";
        answer([&](long id) { return dialogs.GetItem(shown, id); });
    });
    timer.Start(15);
    const long result = dialog.Run();
    timer.Stop();
    return result;
}

} // namespace varicomptest
