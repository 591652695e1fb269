#pragma once

// The main colorations dialog (resource 16000): the modal window in which
// the user works on the document's colorations. It holds the edit group,
// the coloration preview group, the colour library group and the divider
// between preview and library, fills one display or spreads over two, and
// links its panes, the run's layers and preview components as broadcasters
// and listeners (each pair once).
//
// Init reads the "Interface.MainDialog." preferences (Collapsed,
// LibraryShow, LibraryWidth, MainScreen), the tile drawing and colour space
// of the values; Destroy writes them back, all but MainScreen. Return and
// Escape do not end the dialog: OK ends it with 1; Cancel ends it with 2,
// or, when the run holds changes, asks question 16042 (yes: as OK, no:
// cancelled, cancel: the dialog stays). Every 30 s the autorestore timer
// saves the working collection (the run's autorestore file); it goes with
// the dialog.
//
// Messages it takes: 17113 a layout file (loaded into the colorations
// layout; 17124 then announced), 17116 the current coloration, 17225 and
// 17226 the library's width and its showing, 17500 and 17502 the export
// rectangle shown or hidden and its colour, 17650 a whole export
// configuration, 17701 a new preview mode, 17750 the rectangle the user
// made. Key commands: command-Y the current coloration's proofing,
// command-Z and command-shift-Z undo and redo of its items.
//
// Rectangles are the dialog manager's (top, left, bottom, right, pixels).
// The run, its preview stage and the suites belong to the caller and
// outlive the dialog.

#include "CBroadcaster.h"
#include "CCommander.h"
#include "CListener.h"
#include "ColorationsDialogLayout.h"
#include "CommanderDialog.h"
#include "qelADMItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <qelsdk/SPPlugins.h>

class CColorationsPreviewStage;
class CColorationsRun;
class ColorLibrarySuperViewGroup;
class ColorPaneDD;
class ColorationPreviewGroup;
class ColorationsDialogGroups;
class ColorationsEditGroup;
class ColorationsTextColorValuePane;
class ColorationsViewGroup;
class CStDraw;
class NColoration;
class PushButtonPane;
class SlashVPane;
class wxTimer;

class ColorationsDialog : public CommanderDialog, public CBroadcaster, public CListener, public CCommander {
public:
    static constexpr long kResource = 16000;
    static constexpr int32_t kMsgLayoutFile = 17113;
    static constexpr int32_t kMsgCurrentColoration = 17116;
    static constexpr int32_t kMsgLibraryWidth = 17225;
    static constexpr int32_t kMsgToggleLibrary = 17226;
    static constexpr int32_t kMsgShowRect = 17500;
    static constexpr int32_t kMsgRectColour = 17502;
    static constexpr int32_t kMsgExportConfig = 17650;
    static constexpr int32_t kMsgPreviewMode = 17701;
    static constexpr int32_t kMsgRectMade = 17750;

    // What the dialog works on besides the run and its preview stage.
    struct TContext {
        qelADMItemSuite* items = nullptr;
        SPPluginRef plugin = nullptr;
        void* hostRef = nullptr;
        // The plug-in's preview drawer: the preview pane puts the design's
        // pixels on screen through it (without one it shows only its
        // background and the guides).
        CStDraw* previewDraw = nullptr;
        // The plug-in's own file (the banner follows its name).
        std::string pluginFile;
        // The texts of the plug-in's string table (marked UTF-8 or plain).
        std::function<std::string(int id)> string;
        // Question 16042 with its text: 1 yes, 2 no, 3 cancel.
        std::function<int(const std::string& text)> askCancel;
        // The forced-settings password when the run has forced settings.
        std::optional<std::string> forcedPassword;
    };

    ColorationsDialog(qelADMDialogSuite5& dialogs, CColorationsRun& run, CColorationsPreviewStage& stage,
                      TContext context);
    ~ColorationsDialog() override;

    // Runs the dialog modally: 1 accepted, 2 cancelled (or the dialog
    // manager's refusal).
    long Run();

    // The arrangement over the displays (main and second rectangles).
    virtual void UpdateColorLibrarySize(IASRect main, IASRect second);
    virtual void ShowColorLibrarySize(IASRect main, IASRect second, unsigned char show);
    virtual void OrganizeGroups(IASRect main, IASRect second, bool mainFirst);
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* data) override;

    // The autorestore timer's procedure: saves the run's colorations and
    // keeps the timer running.
    static unsigned char AutorestoreTimerProc(wxDialog* dialog, wxTimer* timer);

    // For the window tests.
    wxTimer* AutorestoreTimer() const { return mAutorestoreTimer; }
    ColorationsEditGroup* EditGroup() const { return mEditGroup.get(); }
    ColorationPreviewGroup* PreviewGroup() const { return mPreviewGroup.get(); }
    ColorationsViewGroup* ViewGroup() const { return mViewGroup.get(); }
    ColorLibrarySuperViewGroup* LibraryGroup() const { return mLibraryGroup.get(); }
    NColoration* CurrentColoration() const { return mCurrentColoration; }
    IASRect MainRect() const { return mMainRect; }
    IASRect SecondRect() const { return mSecondRect; }
    bool LibraryShow() const { return mLibrary.show; }
    int32_t LibraryWidth() const { return mLibrary.width; }

protected:
    int Init() override;
    void Destroy() override;
    virtual void Notify(qelADMNotifier* notifier);

private:
    static void notifyProc(wxDialog* dialog, qelADMNotifier* notifier);
    void _place();
    void _buildPreviewGroup();
    void _buildViewGroup();
    void _buildLibraryGroup();
    void _buildEditGroup();
    void _loadSharedLibraries();
    void _firstView();
    // Broadcasts with the dialog's listening off, so it does not hear its
    // own message back.
    void _quietBroadcast(int32_t message, void* data);
    void _cancel();

    CColorationsRun& mRun;
    CColorationsPreviewStage& mStage;
    TContext mContext;
    qelADMItemSuite& mItems;

    IASRect mBounds{};
    // The height of the window's inside the groups were last laid out for.
    int32_t mInsideHeight = 0;
    IASRect mMainRect{};
    IASRect mSecondRect{};
    bool mCollapsed = true;
    dialoglayout::TLibraryState mLibrary;
    int32_t mMainScreen = 0;
    std::optional<int16_t> mColorSpace;

    std::unique_ptr<ColorationsEditGroup> mEditGroup;
    std::unique_ptr<ColorLibrarySuperViewGroup> mLibraryGroup;
    std::unique_ptr<ColorationPreviewGroup> mPreviewGroup;
    std::unique_ptr<ColorationsViewGroup> mViewGroup;
    std::unique_ptr<ColorPaneDD> mColorPane;
    std::unique_ptr<ColorationsTextColorValuePane> mColorValuePane;
    std::unique_ptr<SlashVPane> mSlashPane;
    std::unique_ptr<ColorationsDialogGroups> mGroups;
    wxTimer* mAutorestoreTimer = nullptr;
    std::unique_ptr<PushButtonPane> mOKButton;
    std::unique_ptr<PushButtonPane> mCancelButton;
    NColoration* mCurrentColoration = nullptr;
    // The data of the library's play button: a byte flag that holds true.
    unsigned char mLibraryPlayFlag = 1;
    qelTypes::TChannelMap mLayerMap{};
    char mProfileName[256] = {};
};
