#pragma once

// The window tier of the headless host's scripts: a scripted user in the
// modal dialogs of the next run, through the dialog driver, and the dialog
// manager's popup menus answered from the host's popup queue ("popup N",
// entries counted from 0 with their separators; an empty queue dismisses
// the menu, as a headless host answers no choice) and its alerts and
// questions from the alert queue ("alert N": 1 OK or Yes, 2 No, 3 Cancel;
// the first button when empty).
//
//   popup    0
//   dialog   16000 press 1 {click 37; click 5 40,60; click 5 140,60 double; text 3 "Sleeve"}
//   dialog   16012
//   dialog   any cancel 2 close
//   menu     LumetraAutomation
//   expect   dialogs                        # each dialog opened as queued, none ended by the watchdog
//
// `dialog RESOURCE [press ID] [cancel ID] [close] [wait MS] [{ACTIONS}]`
// queues one script for the next "Do It" of a toolkit bundle, in the order
// the dialogs open (nested ones included); RESOURCE is the dialog's
// resource id or `any`. The press defaults to 1, the cancel id to 2, the
// watchdog to 90000 ms; `close` ends the dialog through its close box.
// Actions, apart with ';', each on the item of that id:
//   click ITEM [H,V] [shift] [control] [option] [rawcontrol] [double] [right]
//   press ITEM [ENTRY]       a button's click; a popup's entry
//   text ITEM "..." ; enter ITEM "..."      set; set and confirm with Return
//   check ITEM 0|1 ; choice ITEM N ; value ITEM N ; scroll ITEM N ; slide ITEM N
//   pause MS                 the rest waits while the dialog goes on (within the watchdog's time)
// A script whose dialog does not open leaves `expect dialogs` failing with
// what the driver met.

#include "AlertRecord.h"
#include "DialogDriver.h"
#include "DialogManagerAlerts.h"
#include "Script.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

namespace qelhost {

// One script's actions from the text between the braces; HostError -50
// naming the action that does not read.
std::vector<DialogAction> parseDialogActions(const std::string& text);

class ScriptDialogs {
public:
    // Adds "dialog" and "expect dialogs" to the runner, and answers the
    // dialog manager's popup menus from the host for as long as it lives.
    ScriptDialogs(Host& host, ScriptRunner& runner);
    ~ScriptDialogs();
    ScriptDialogs(const ScriptDialogs&) = delete;
    ScriptDialogs& operator=(const ScriptDialogs&) = delete;

private:
    void queue(const ScriptCommand& c);
    void expect() const;
    std::string watchdogNote(const HostError& failure);

    Host& _host;
    DialogDriver _driver;
    // The alerts and questions, from the host's alert queue, and recorded
    // for the script's report (the record over the answerer).
    DialogManagerAlerts _alerts;
    AlertRecord _record;
    std::shared_ptr<std::vector<DialogScript>> _queued = std::make_shared<std::vector<DialogScript>>();
    // Runs of "Do It" so far, and the one whose watchdog a failure was told
    // of: a run's watchdog explains one failure, its own.
    std::shared_ptr<int> _runs = std::make_shared<int>(0);
    int _told = 0;
};

} // namespace qelhost
