#pragma once

// ColorLibraryOpenBtnPane: the picture menu button in a library view's
// header. Its menu makes a new library from a template (17200 with the
// template's path), opens or imports a file (17201), saves a copy of the
// shown library with or without its records (17203, 17204 with the copy's
// path, always given the extension "vdb"), closes it (17205) and, when the
// shared libraries come from a server, reloads them (17206). Entries 3 and
// 4 need a shown library; entry 6 a shown library that is not shared.
//
// The file dialogs start in the folder last used for libraries
// (Colorations.DefaultFolders.Libraries, when it still exists), else in
// the plug-in's own folder, and remember the chosen file's folder there. A
// cancelled dialog sends nothing. The pane learns the shown library from
// its view's 17218. The entries' rules are colorlibraryopenmenu's.

#include "ColorLibraryTitleEntries.h"
#include "MenuButtonPanes.h"

#include "ADMHandles.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>

class CBroadcaster;
class CColorLibraryViewData;
class NString;
class wxDialog;

void ColorLibraryOpenFillMenu(IADMList list, SPPluginRef plugin);
void ColorLibraryOpenUpdateMenu(IADMList list, unsigned char shown, unsigned char shared);
void ColorLibraryOpenNotifyMenu(long index, wxDialog* dialog, SPPluginRef plugin, CBroadcaster* broadcaster,
                                NString* fileName);
// Where the file dialogs start: the remembered library folder when it
// exists, else the plug-in's folder, else empty (plain UTF-8).
std::string ColorLibraryOpenStartFolder(SPPluginRef plugin);

class ColorLibraryOpenBtnPane : public PictureMenuButtonPane {
public:
    ColorLibraryOpenBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID,
                            int disabledID, void* userData, bool enabled, bool frame);

    ItemPane* Clone() override;
    using PictureMenuButtonPane::Copy;
    virtual void Copy(ColorLibraryOpenBtnPane* source);
    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void FillMenu();
    virtual void UpdateActivation();

    CColorLibraryViewData* SelectedLibrary() const { return mSelected; }

protected:
    int Init() override;

private:
    CColorLibraryViewData* mSelected = nullptr;
    SPPluginRef mPlugin = nullptr;
    int mNormalID, mPressedID, mDisabledID;
};
