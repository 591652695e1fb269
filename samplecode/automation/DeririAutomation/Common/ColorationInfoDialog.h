#pragma once

// ColorationInfoDialog (resource 16060, resizable): shows a coloration's
// information data through an information layout (a layout file of the
// kind "id") whose fields name the data they show; the user edits the
// user fields in the view (item 5, scroll bar 6, field editor 2) and
// confirms with OK (item 1, which is also the cancel item, so the dialog
// always ends with 1): the fields go back into the coloration's
// information and the document's and system's user data, and a copy of
// the texts goes into the default file. Import (3) reads "txt" and "dat"
// files, each becoming a new coloration made by the opener, the last one
// current; Export (4) writes the texts to a "dat" file named after the
// document and the coloration; 7 opens a layout; 9 is auto-fill (the
// default file's texts laid over the data when the dialog opens); 8 shows
// the layout's title. With no coloration current the fields of a
// temporary coloration of the document's channels are shown, none
// editable; a coloration whose "LockEdit" is true shows its fields without
// letting them be edited.
//
// Results are 0 or the code of the failing step (ColorationIData); the
// alerts show string 16011 (layout file), 16012 (export), 16013 (import)
// or 16014 (default file) with the code. Resizing keeps the buttons at the
// right edge and grows the view and the title; the bounds are kept under
// "Interface.DialogPosition.IData", the layout path under
// "IData.LayoutPath" and auto-fill under "IData.AutoFill".

#include "ColorationsDialogFrame.h"
#include "qelTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDataContainer;
class CLayout;
class CLayoutFillFromNInformation;
class CPSProperties;
class CheckBoxPane;
class EditLayoutTextPane;
class NColoration;
class NColorations;
class PushButtonPane;
class ScrollBarVPane;
class ViewItemPane;
struct TChannelInfo;

class ColorationInfoDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16060;
    static constexpr long kAlertLayout = 16011, kAlertExport = 16012, kAlertImport = 16013,
                          kAlertDefaultFile = 16014;

    ColorationInfoDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationInfoDialog() override;

    // Inputs, borrowed, set before Modal.
    NColorations* colorations = nullptr;
    NColoration* coloration = nullptr; // the current coloration, or null
    CPSProperties* properties = nullptr;
    CDataContainer* userDoc = nullptr;
    CDataContainer* userSys = nullptr;
    // The opener's maker of a coloration from an imported layout; the new
    // coloration or null.
    std::function<NColoration*(CLayout*)> newIDataColoration;
    std::string backgroundName;
    qelTypes::TChannelMap* channelMap = nullptr;
    std::vector<TChannelInfo>* channels = nullptr;
    bool exportAllowed = true;

    NColoration* CurrentColoration() const { return coloration; }
    // Whether the view lets the user edit its user fields.
    bool FieldsEditable() const { return _editable; }
    CLayout* Layout() const { return _layout.get(); }

    virtual void ChangeDialogBounds();
    virtual int OpenLayoutIData(const std::string& path);
    virtual int ExportIData(const std::string& path);
    virtual int ImportIData(const std::string& path);
    virtual int PathPrefIData(std::string* path);
    virtual int SavePrefIData();
    virtual int LoadPrefIData();

    void Notify(qelADMNotifier* notifier) override;

protected:
    int Init() override;
    void Destroy() override;

private:
    void firstShow();
    void confirm();
    void importFiles();
    void exportFile();
    void openLayout();
    void updateExport();
    void redraw();
    void alert(long stringID, int code);
    bool editable() const;

    ADMRect _bounds{};
    std::string _layoutPath;
    std::unique_ptr<CLayout> _layout;
    std::unique_ptr<CLayoutFillFromNInformation> _filler;
    std::string _documentTitle;
    std::unique_ptr<NColoration> _temporary;
    bool _autoFill = true;
    bool _shown = false;
    bool _editable = false;
    std::unique_ptr<ViewItemPane> _view;
    std::unique_ptr<ScrollBarVPane> _scroll;
    std::unique_ptr<EditLayoutTextPane> _editor;
    std::unique_ptr<PushButtonPane> _ok, _import, _export, _open;
    std::unique_ptr<CheckBoxPane> _autoFillBox;
};
