#pragma once

// ColorLibraryPlayBtnPane: the play button of a colour library view group.
// It keeps the library (17435), layout (17438) and fill layout (17439) of
// its group's list, not owned, is enabled exactly while the list shows a
// library, and on a press opens the library's page setup dialog (resource
// 16030, dialog style 10, options 8) over them, which prints the library's
// colours as cards. Nothing is sent back.
//
// A press goes to the page setup runner below when one is installed (the
// tests'); otherwise the request is recorded and, with a library and its
// layout, the dialog runs.

#include "PushButtonPanes.h"

#include <qelsdk/SPPlugins.h>

#include <functional>

class CContainerMarked;
class CLayout;
class CLayoutFillData;

// One request of the library page setup dialog.
struct TColorLibraryPageSetupRequest {
    SPPluginRef plugin = nullptr;
    long resourceID = 0;
    int32_t style = 0, options = 0;
    CContainerMarked* library = nullptr;
    CLayout* layout = nullptr;
    CLayoutFillData* fill = nullptr;
};

class ColorLibraryPlayBtnPane : public PicturePushButtonPane {
public:
    static constexpr long kPageSetupID = 16030;
    static constexpr int32_t kPageSetupStyle = 10, kPageSetupOptions = 8;
    // Runs the library page setup dialog; answers its end code.
    using PageSetupRunner = std::function<long(const TColorLibraryPageSetupRequest&)>;

    ColorLibraryPlayBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                            void* userData = nullptr);
    ~ColorLibraryPlayBtnPane() override;

    ItemPane* Clone() override;
    using PicturePushButtonPane::Copy;
    virtual void Copy(ColorLibraryPlayBtnPane* source);
    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;

    CContainerMarked* Library() const { return _library; }
    CLayout* Layout() const { return _layout; }
    CLayoutFillData* FillLayout() const { return _fill; }

    // Installs the runner; an empty one goes back to the recording default.
    // The previous runner.
    static PageSetupRunner SetPageSetupRunner(PageSetupRunner runner);
    // The last request the default took.
    static const TColorLibraryPageSetupRequest& LastRecordedRequest();

private:
    CContainerMarked* _library = nullptr;
    CLayout* _layout = nullptr;
    CLayoutFillData* _fill = nullptr;
    int _normalID, _pressedID, _disabledID;
};
