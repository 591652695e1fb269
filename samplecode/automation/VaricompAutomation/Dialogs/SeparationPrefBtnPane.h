#pragma once

// SeparationPrefBtnPane: the picture button under the separation list that
// opens the preferences dialog (also Command-K without Option). After OK
// the production curve path, UTF-8 with its byte-order mark, is broadcast
// as 16601, the button's own listening off meanwhile; any other end
// broadcasts nothing.

#include "CCommander.h"
#include "PushButtonPanes.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <memory>
#include <string>

class VaricompAutoPreferencesDialog;

class SeparationPrefBtnPane : public PicturePushButtonPane, public CCommander {
public:
    static constexpr int32_t kMsgCurvePath = 16601;

    SeparationPrefBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID, long pressedID,
                          long disabledID, CMemoryController* controller, SPPluginRef plugin,
                          void* userData = nullptr);
    ~SeparationPrefBtnPane() override;

    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    void ShowPreferencesDlg();

protected:
    // The plug-in's preferences dialog, which the mask plug-in replaces
    // with its own form.
    virtual std::unique_ptr<VaricompAutoPreferencesDialog> MakeDialog();
    // The dialog's modal run; 1 OK.
    virtual long RunDialog(VaricompAutoPreferencesDialog& dialog);

    SPPluginRef Plugin() const { return _plugin; }

private:
    [[maybe_unused]] CMemoryController* _controller;
    SPPluginRef _plugin;
};
