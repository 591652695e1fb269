#include "CommanderDialog.h"

#include "CCommander.h"

#include <map>

namespace {
// The commander dialogs by their dialogs, for the track procedure, which
// knows its dialog only.
std::map<wxDialog*, CommanderDialog*>& commanders()
{
    static std::map<wxDialog*, CommanderDialog*> all;
    return all;
}
} // namespace

CommanderDialog::~CommanderDialog()
{
    for (auto it = commanders().begin(); it != commanders().end();)
        it = it->second == this ? commanders().erase(it) : std::next(it);
    if (wxDialog* dialog = GetDialogRef())
        Suite().SetTrackProc(dialog, nullptr);
}

int CommanderDialog::Init()
{
    commanders()[GetDialogRef()] = this;
    Suite().SetTrackProc(GetDialogRef(), trackProc);
    return BaseADMDialog::Init();
}

bool CommanderDialog::DefaultTrack(IADMTracker tracker)
{
    return Suite().DefaultTrack(GetDialogRef(), tracker) != 0;
}

bool CommanderDialog::Track(IADMTracker tracker)
{
    if (DefaultTrack(tracker))
        return true;
    if (!tracker || tracker->action != kKeyStrokeAction)
        return false;
    const int32_t command =
        CCommander::CompactCommand(tracker->virtualKey, static_cast<uint16_t>(tracker->modifiers & 0xFFFF));
    return CCommander::ProcessCommand(command, nullptr);
}

unsigned char CommanderDialog::trackProc(wxDialog* dialog, qelADMTracker* tracker)
{
    auto it = commanders().find(dialog);
    return it != commanders().end() && it->second->Track(tracker) ? 1 : 0;
}
