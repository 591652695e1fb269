#pragma once

// A test opener for the plug-in's small modal dialogs: the dialog with a
// script that runs once it shows (a timer of the dialog manager waits for
// the modal loop), and a listener that keeps every message the dialog
// broadcasts with a copy of its record.

#include "CListener.h"
#include "ItemPane.h"

#include <wx/dialog.h>

#include <functional>
#include <vector>

template <class Record> class HeardMessages : public CListener {
public:
    HeardMessages() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        records.push_back(*static_cast<Record*>(data));
    }
    std::vector<int32_t> messages;
    std::vector<Record> records;
};

template <class Dialog> class ScriptedDialog : public Dialog {
public:
    using Dialog::Dialog;
    std::function<void(ScriptedDialog&, wxDialog*)> script;
    static inline ScriptedDialog* sCurrent = nullptr;

    wxControl* At(long id) { return this->Item(id); }

protected:
    int Init() override
    {
        const int result = Dialog::Init();
        sCurrent = this;
        this->Suite().CreateTimer(this->GetDialogRef(), 5, 0, play, nullptr, 0);
        return result;
    }
    static unsigned char play(wxDialog* dialog, wxTimer*)
    {
        if (!dialog->IsModal())
            return 1;
        sCurrent->script(*sCurrent, dialog);
        return 0;
    }
};
