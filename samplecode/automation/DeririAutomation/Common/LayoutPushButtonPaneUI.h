#pragma once

// LayoutPushButtonPane: a picture push button that lets the user pick a
// colour-layout file ("lyt") and sends the chosen path (UTF-8 with the
// byte-order mark, a std::string*) as its push message, 18150 until a group
// renumbers it (the colorations view group to 17113, the library view
// group's layout button to 17207). Nothing is sent when the chooser is
// cancelled.
//
// The chooser starts in the folder remembered under
// "Colorations.DefaultFolders.Layouts" when that folder exists, else in the
// folder of the plug-in's own file as the host's plug-ins suite gives it;
// the folder of a chosen file is remembered (with its byte-order mark) for
// the next push. The preference is written only when a file is chosen.

#include "ColorationsPanelParams.h"
#include "PushButtonPanes.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <functional>
#include <string>

class LayoutPushButtonPane : public PicturePushButtonPane {
public:
    static constexpr int32_t kMsgLayoutChosen = 17113; // the colorations view group's number
    // A replacement for the file dialog: answers true with the chosen path
    // (UTF-8 with the byte-order mark), false when nothing was chosen; it is
    // given the start folder in `path`.
    using Chooser = std::function<bool(std::string& path)>;

    LayoutPushButtonPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                         void* userData = nullptr, bool enabled = true, bool frame = false);
    // Enabled, without frame, as the colorations view group builds it.
    LayoutPushButtonPane(qelADMItemSuite& suite, const TPictureButtonParams& params);
    ~LayoutPushButtonPane() override;

    ItemPane* Clone() override;
    using PicturePushButtonPane::Copy;
    virtual void Copy(LayoutPushButtonPane* other);
    // Renumbers the push message when it is `oldMessage`; GetPushMessage
    // gives the resulting number.
    void ChangeMessage(int oldMessage, int newMessage) override;
    int32_t GetPushMessage() const { return mPushMessage; }
    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;

    void SetChooser(Chooser chooser) { mChooser = std::move(chooser); }
    // The folder the next push starts in.
    std::string StartFolder();

    // The host's plug-ins suite and the plug-in whose folder the chooser
    // starts in when no remembered folder exists.
    static void SetPluginsSuite(SPPluginsSuite* suite) { sPluginsSuite = suite; }
    // The folder remembered under `key` when it exists, else the folder of
    // the plug-in's file, else the remembered text (plain UTF-8).
    static std::string RememberedOrPluginFolder(const char* key, SPPluginRef plugin);
    SPPluginRef mPlugin = nullptr;

private:
    int32_t mPushMessage = 18150;
    int mNormalID, mPressedID, mDisabledID;
    Chooser mChooser;
    static inline SPPluginsSuite* sPluginsSuite = nullptr;
};
