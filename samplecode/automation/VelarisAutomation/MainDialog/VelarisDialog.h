#pragma once

// VelarisDialog (resource 16000): the mask plug-in's main dialog over one
// run. It builds and places the panes (the mask list with its buttons, the
// parameters, the item editor in the options tab, the two previews with the
// mask form of their options menu, the colour, grey and profile read-outs),
// wires who hears whom once, keeps the dropper size and the original
// preview's tile drawing in the preferences, saves the autorestore copy
// every 30 seconds and turns its buttons and keys into results: 1 OK
// (store the separation), 2 Cancel (after question 16390 when the
// separation changed: yes 1, no 2, cancel stays), 36 Generate (the run's
// mode 'MHyb' when the separation exports RGB, else 'MSep'; nothing on an
// empty separation). Command-M generates, Command-Z undoes and
// Command-Shift-Z redoes in the mask list.
//
// The dialog spreads over the main display and, with one, the second, as
// the separation plug-in's main dialog does (VaricompAutoDialogLayout).

#include "CBroadcaster.h"
#include "CCommander.h"
#include "CListener.h"
#include "CommanderDialog.h"
#include "TabPane.h"
#include "VaricompAutoDialogLayout.h"
#include "qelADMItem.h"

#include <qelsdk/SPBasic.h>

#include <wx/gdicmn.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStDraw;
class CVelarisRun;
class ColorProfilePane;
class MaskOptionsTabPane;
class MaskSeparationViewGroup;
class PushButtonPane;
class SepItemColorViewGroup;
class SeparationEditGroup;
class SeparationParamsViewGroup;
class SeparationPreviewGroup;
class SeparationTextGrayPane;
class StaticTextColorValuePane;

class VelarisDialog : public CommanderDialog, public CBroadcaster, public CListener, public CCommander {
public:
    static constexpr long kDialogID = 16000;
    static constexpr int32_t kGenerate = 36;
    static constexpr int16_t kQuestionChanges = 16390;
    static constexpr unsigned long kAutorestoreMilliseconds = 30000;

    VelarisDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, CVelarisRun& run, SPPluginRef plugin,
                  CStDraw* draw);
    ~VelarisDialog() override;

    // The modal loop over resource 16000: 1, 2 or 36.
    long Run(wxDialog* parent = nullptr);
    void Generate();
    bool ObeyCommand(int32_t command, void* data) override;
    void ListenToMessage(int32_t, void*) override {}
    static unsigned char AutorestoreTimerProc(wxDialog* dialog, wxTimer* timer);

    // What tests look at.
    SeparationPreviewGroup* Preview(int kind) const { return _previews[kind].get(); }
    MaskSeparationViewGroup* SeparationGroup() const { return _separationGroup.get(); }
    SeparationParamsViewGroup* Parameters() const { return _parameters.get(); }
    SepItemColorViewGroup* ItemEditor() const { return _itemEditor.get(); }
    MaskOptionsTabPane* OptionsTab() const { return _tabs.get(); }
    SeparationTextGrayPane* GreyText() const { return _grey.get(); }
    SeparationEditGroup* EditGroup() const { return _edit.get(); }
    const Rect& MainArea() const { return _mainArea; }
    const Rect& SecondArea() const { return _secondArea; }
    const TVaricompOrganize& Organized() const { return _organized; }
    int BannerPicture() const { return _banner; }
    const TTabData& TabRecord() const { return _tabRecord; }
    wxTimer* AutorestoreTimer() const { return _timer; }

protected:
    int Init() override;
    void Destroy() override;
    virtual void Notify(qelADMNotifier* notifier);
    // Question 16390: 1 yes, 2 no, 3 cancel.
    virtual int32_t AskChanges();
    // The plug-in's file for the banner; empty when the host has none.
    virtual std::string PluginFile();
    wxControl* Item(long id);

private:
    void _place();
    void _skin();
    void _previews_();
    void _readouts();
    void _editors();
    void _list();
    void _tabs_();
    void _layout();
    std::string _string(int id, size_t capacity) const;
    static void _notify(wxDialog* dialog, qelADMNotifier* notifier);

    qelADMItemSuite& _items;
    CVelarisRun& _run;
    SPPluginRef _plugin;
    CStDraw* _draw;
    Rect _bounds{}, _mainArea{}, _secondArea{};
    long _offset = 0;
    int _banner = 0;
    TVaricompOrganize _organized{};
    wxSize _laidOutInside; // the window's inside the column and previews were last laid out for
    qelTypes::TChannelMap _layerMap{}, _documentMap{};
    std::string _profile;
    std::unique_ptr<SeparationEditGroup> _edit;
    std::unique_ptr<SeparationPreviewGroup> _previews[2];
    std::unique_ptr<MaskSeparationViewGroup> _separationGroup;
    std::unique_ptr<SeparationParamsViewGroup> _parameters;
    std::unique_ptr<SepItemColorViewGroup> _itemEditor;
    std::unique_ptr<MaskOptionsTabPane> _tabs;
    std::unique_ptr<ColorProfilePane> _colourProfile;
    std::unique_ptr<StaticTextColorValuePane> _colourValue;
    std::unique_ptr<SeparationTextGrayPane> _grey;
    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    TTabData _tabRecord{};
    wxTimer* _timer = nullptr;
    static inline VelarisDialog* sShown = nullptr;
};
