#pragma once

// DotScreenDialog: the modal dialog (resource 16000 of "DotScreenUI") in
// which the user sets the halftone channels settings before a run. Items:
// 1 OK, 2 Cancel, 5 apply bitmap, 7 the document's resolution, 8 bitmap
// resolution, 12 its unit, 15 method, 16 frequency, 17 angle, 18 dot shape,
// 19 frequency unit, 25 apply curve, 27 choose the curves file, 28 the
// curves file's path. The decisions are DotScreenDialogModel's; OK writes
// the working copies back, Cancel leaves the settings as they were.

#include "BaseADMDialog.h"
#include "DotScreenDialogModel.h"
#include "qelADMItem.h"

#include <memory>
#include <string>
#include <vector>

class CheckBoxPane;
class PopupPane;
class PushButtonPane;
struct qelADMNotifier;

class DotScreenDialog : public BaseADMDialog {
public:
    static constexpr long kDialogID = 16000;

    DotScreenDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                    DotScreenSettings& settings, double documentResolution);
    ~DotScreenDialog() override;

    // 1 for OK, 2 for Cancel.
    long Run();

protected:
    int Init() override;
    void Destroy() override;
    virtual void Notify(qelADMNotifier* notifier);
    virtual void HalftoneUpdate();
    virtual void CurvePathUpdate();
    // The file-open panel for "amp" and "acv" files; true with a chosen file.
    virtual bool CurvePathSet(std::string& path);

private:
    static void _notify(wxDialog* dialog, qelADMNotifier* notifier);
    wxControl* _item(long id);
    std::string _string(long id);
    void _fillPopup(long id, long firstString, int count, int selected);
    void _setLimits(long id, DotScreenDialogModel::Limits limits);
    void _showModel();

    qelADMItemSuite& _items;
    SPPluginRef _plugin;
    DotScreenSettings& _settings;
    double _documentResolution;
    DotScreenDialogModel _model;
    std::string _emptyPathText;
    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    std::unique_ptr<CheckBoxPane> _bitmapBox, _curveBox;
    std::vector<std::unique_ptr<PopupPane>> _popups;
    static inline DotScreenDialog* s_shown = nullptr;
};
