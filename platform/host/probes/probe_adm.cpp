// A probe automation plug-in whose dialog is written on the dialog manager's
// wrapper classes, for the host's window tests. "Do It" runs dialog 16200 of
// its bundle's XRC resource modally on the process's toolkit; the items are
// named by their decimal ids. Two custom swatches paint through their draw
// procs: item 3 comes from the resource, item 7 is made by the dialog's Init,
// which also fills the popup (item 5) and sets the default and cancel items.
// A button ends the dialog with its own id once both swatches have painted
// (the cancel item through the toolkit's escape handling). The reply holds
// 'Item' (the id that ended the dialog), 'Text' (item 4), 'Chck' (item 6),
// 'Chce' (item 5's active entry), 'Pntd' (how many swatches painted) and
// 'Ntfy' (the button notifications the dialog's proc received), 'Fchg'
// (the changes of item 4 the dialog's proc heard) and 'Scrl' (the thumb
// position of the scroll bar, item 9, at its last change heard; -1 when
// none). Button 10 runs dialog 16201 modally inside it (its text item 4,
// its buttons 1 and 2 end it with their ids) and the dialog goes on:
// 'Nest' is the nested dialog's end code (0 when it did not run), 'NTxt'
// its text. Item 11 is a picture menu button: a press pops up its menu
// ("Warp", a separator, "Weft" disabled, "Selvedge"), and 'Menu' is the
// text of the entry last chosen (empty when none). A play with a text
// under 'Alrt' opens no dialog: the text goes through the dialog
// manager's error alert (marked as a plug-in's index string is), as a
// plug-in refuses a document, and the run answers 0.

#include "BaseADMDialog.h"
#include "BaseADMEntry.h"
#include "BaseADMItem.h"
#include "BaseADMList.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMPlatform.h"
#include "qelCustomCtrl.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"
#include "qelsdk/SPMessages.h"
#include "qelsdk/SPPlugins.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/scrolbar.h>
#include <wx/xrc/xmlres.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr long kDialogId = 16200;
constexpr long kMadeSwatchId = 7;

// A custom item that fills its bounds with one colour and counts its paints.
class Swatch : public BaseADMItem {
public:
    Swatch(qelADMItemSuite& suite, IADMItem item, ADMRGBColor colour)
        : BaseADMItem(suite, item), _colour(colour)
    {
    }
    int draws = 0;

protected:
    void Draw(IADMDrawer drawer) override
    {
        ++draws;
        qelADMDrawerSuite5 drawers;
        ADMRect bounds;
        drawers.GetBoundsRect(drawer, &bounds);
        drawers.SetRGBColor(drawer, _colour);
        drawers.FillRect(drawer, bounds);
    }

private:
    ADMRGBColor _colour;
};

struct Answer {
    std::string text;
    bool checked = false;
    int chosen = -1;
    int painted = 0;
    int notified = 0;
    int fieldChanges = 0;
    int scrolled = -1;
    long nested = 0;
    std::string nestedText;
    std::string menu;
};

constexpr long kNestedDialogId = 16201;

// The nested dialog: its buttons end it with their ids, its text is kept.
class NestedDialog : public BaseADMDialog {
public:
    NestedDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items) : BaseADMDialog(dialogs), _items(items)
    {
        s_nested = this;
    }
    ~NestedDialog() override { s_nested = nullptr; }
    std::string text;

protected:
    int Init() override
    {
        Suite().SetDefaultItemID(GetDialogRef(), 1);
        Suite().SetCancelItemID(GetDialogRef(), 2);
        Suite().SetNotifyProc(GetDialogRef(), notified);
        return 0;
    }
    void Destroy() override
    {
        char buffer[64] = {0};
        _items.GetText(Suite().GetItem(GetDialogRef(), 4), buffer, sizeof buffer);
        text = std::strncmp(buffer, "\xEF\xBB\xBF", 3) == 0 ? buffer + 3 : buffer;
    }

private:
    static void notified(wxDialog* dialog, qelADMNotifier* notifier)
    {
        NestedDialog* self = s_nested;
        if (self && std::strcmp(notifier->type, "ADM User Changed Notifier") == 0 &&
            dynamic_cast<wxButton*>(notifier->control))
            self->Suite().EndModal(dialog, self->_items.GetID(notifier->control), 1);
    }
    qelADMItemSuite& _items;
    static inline NestedDialog* s_nested = nullptr;
};

class SwatchDialog : public BaseADMDialog {
public:
    SwatchDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items) : BaseADMDialog(dialogs), _items(items)
    {
        s_running = this;
    }
    ~SwatchDialog() override { s_running = nullptr; }
    Answer answer;

protected:
    int Init() override
    {
        wxDialog* dialog = GetDialogRef();
        _fixed = std::make_unique<Swatch>(_items, Suite().GetItem(dialog, 3), ADMRGBColor{65535, 32896, 0});
        _made = std::make_unique<Swatch>(_items, nullptr, ADMRGBColor{0, 32896, 65535});
        BaseADMItem::SetDialogSuite(&Suite());
        if (!_made->Create(dialog, ADMRect{10, 80, 50, 140}, kADMUserType, kMadeSwatchId))
            return -1;
        qelADMListSuite lists;
        qelADMEntrySuite entries;
        BaseADMList list(lists, _items.GetList(Suite().GetItem(dialog, 5)));
        const char* names[] = {"Linen", "Silk", "Wool"};
        for (int i = 0; i < 3; ++i)
            BaseADMEntry(entries, list.InsertEntry(i)).SetText(names[i]);
        _menuButton = std::make_unique<Swatch>(_items, Suite().GetItem(dialog, 11), ADMRGBColor{0, 0, 0});
        BaseADMList menu(lists, _items.GetList(Suite().GetItem(dialog, 11)));
        const char* entryNames[] = {"Warp", "", "Weft", "Selvedge"};
        for (int i = 0; i < 4; ++i) {
            BaseADMEntry entry(entries, menu.InsertEntry(i));
            entry.SetText(entryNames[i]);
            entry.MakeSeparator(i == 1);
            entry.Enable(i != 2);
        }
        Suite().SetDefaultItemID(dialog, 1);
        Suite().SetCancelItemID(dialog, 2);
        Suite().SetNotifyProc(dialog, notified);
        return 0;
    }

    void Destroy() override
    {
        wxDialog* dialog = GetDialogRef();
        char text[64] = {0};
        _items.GetText(Suite().GetItem(dialog, 4), text, sizeof text);
        // The host's texts carry their encoding's mark.
        answer.text = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
        answer.checked = _items.GetBooleanValue(Suite().GetItem(dialog, 6)) != 0;
        qelADMListSuite lists;
        BaseADMList list(lists, _items.GetList(Suite().GetItem(dialog, 5)));
        qelADMEntry* active = list.GetActiveEntry();
        answer.chosen = active ? active->GetIndex() : -1;
        qelADMEntrySuite entries;
        BaseADMList menu(lists, _items.GetList(Suite().GetItem(dialog, 11)));
        qelADMEntry* picked = menu.GetActiveEntry();
        if (picked) {
            char chosen[32] = {0};
            BaseADMEntry(entries, picked).GetText(chosen, sizeof chosen);
            answer.menu = std::strncmp(chosen, "\xEF\xBB\xBF", 3) == 0 ? chosen + 3 : chosen;
        }
        answer.painted = int(_fixed && _fixed->draws > 0) + int(_made && _made->draws > 0);
        // The wrappers take their items along.
        _fixed.reset();
        _made.reset();
        _menuButton.reset();
    }

private:
    bool painted() const { return _fixed && _made && _fixed->draws > 0 && _made->draws > 0; }

    // A pressed button ends the dialog with its id; the cancel item is the
    // toolkit's to end.
    static void notified(wxDialog* dialog, qelADMNotifier* notifier)
    {
        SwatchDialog* self = s_running;
        if (!self || std::strcmp(notifier->type, "ADM User Changed Notifier") != 0)
            return;
        if (!dynamic_cast<wxButton*>(notifier->control)) {
            const long changed = notifier->control ? self->_items.GetID(notifier->control) : 0;
            if (changed == 4)
                ++self->answer.fieldChanges;
            else if (auto* bar = dynamic_cast<wxScrollBar*>(notifier->control); bar && changed == 9)
                self->answer.scrolled = bar->GetThumbPosition();
            return;
        }
        ++self->answer.notified;
        const long id = self->_items.GetID(notifier->control);
        if (id == 10) {
            NestedDialog nested(self->Suite(), self->_items);
            self->answer.nested = nested.Modal(self->Suite().GetPluginRef(dialog), nullptr, kNestedDialogId, 0, dialog);
            self->answer.nestedText = nested.text;
            return;
        }
        if (id == self->Suite().GetCancelItemID(dialog) || self->_pressed != 0)
            return;
        self->_pressed = id;
        if (self->painted())
            self->Suite().EndModal(dialog, id, 1);
        else
            self->Suite().CreateTimer(dialog, 10, 0, endOncePainted, nullptr, 0);
    }

    // Waits for both swatches' first paint (a bounded number of ticks).
    static unsigned char endOncePainted(wxDialog* dialog, wxTimer*)
    {
        SwatchDialog* self = s_running;
        if (!self)
            return 0;
        if (!self->painted() && ++self->_ticks < 1000)
            return 1;
        self->Suite().EndModal(dialog, self->_pressed, 1);
        return 0;
    }

    qelADMItemSuite& _items;
    std::unique_ptr<Swatch> _fixed;
    std::unique_ptr<Swatch> _made;
    std::unique_ptr<Swatch> _menuButton;
    long _pressed = 0;
    int _ticks = 0;

    static inline SwatchDialog* s_running = nullptr;
};

// The text a play asks the probe to show as an error alert; empty when none.
std::string alertText(const PSActionsPlugInMessage* m)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor in = m->actionParameters ? m->actionParameters->descriptor : nullptr;
    Boolean has = false;
    char text[512] = {};
    if (!d || !in || d->HasKey(in, K("Alrt"), &has) != 0 || !has || d->GetString(in, K("Alrt"), text, sizeof text) != 0)
        return {};
    return text;
}

SPErr doIt(PSActionsPlugInMessage* m)
{
    // The dialog runs on the process's toolkit only.
    if (!wxTheApp)
        return int32(K("!IMP"));
    if (const std::string text = alertText(m); !text.empty()) {
        // Marked twice, as a plug-in's index string comes: its frame marks
        // the text the dialog manager gave it marked already.
        qelADMBasicSuite4().ErrorAlert(("\xEF\xBB\xBF\xEF\xBB\xBF" + text).c_str());
        return 0;
    }
    SPPluginRef self = m->d.self;
    SPPlatformFileSpecification spec{};
    if (sSPPlugins->GetPluginFileSpecification(self, &spec) != 0)
        return int32(K("!Hlp"));
    qelADMBasicSuite4::SetPluginFileSpec(self, spec);
    std::string xrc;
    if (!GetResourcePath(xrc, spec, "probe_adm", "xrc"))
        return int32(K("!Hlp"));
    // The custom items' handler, once a process (the bundle stays loaded).
    static const bool handlers = [] {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
        return true;
    }();
    (void)handlers;
    if (!wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)))
        return int32(K("!Hlp"));

    // The suites outlive the dialog's window, whose deletion comes later.
    static qelADMDialogSuite5 dialogs;
    static qelADMItemSuite items(&dialogs);
    long item = 0;
    Answer answer;
    {
        SwatchDialog dialog(dialogs, items);
        item = dialog.Modal(self, nullptr, kDialogId);
        answer = dialog.answer;
    }
    wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
    if (item < 0)
        return int32(K("!Hlp"));

    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    PIActionDescriptor out = nullptr;
    d->Make(&out);
    d->PutInteger(out, K("Item"), int32(item));
    d->PutString(out, K("Text"), answer.text.c_str());
    d->PutBoolean(out, K("Chck"), answer.checked);
    d->PutInteger(out, K("Chce"), answer.chosen);
    d->PutInteger(out, K("Pntd"), answer.painted);
    d->PutInteger(out, K("Ntfy"), answer.notified);
    d->PutInteger(out, K("Fchg"), answer.fieldChanges);
    d->PutInteger(out, K("Scrl"), answer.scrolled);
    d->PutInteger(out, K("Nest"), int32(answer.nested));
    d->PutString(out, K("NTxt"), answer.nestedText.c_str());
    d->PutString(out, K("Menu"), answer.menu.c_str());
    if (m->actionParameters->descriptor)
        d->Free(m->actionParameters->descriptor);
    m->actionParameters->descriptor = out;
    return item == 2 ? -128 : 0;
}

} // namespace

extern "C" SPAPI SPErr AutoPluginMain(const char* caller, const char* selector, void* message)
{
    auto* m = static_cast<SPMessageData*>(message);
    sSPBasic = m->basic;
    SPErr result = 0;
    try {
        if (sSPBasic->IsEqual(caller, kSPAccessCaller)) {
            if (sSPBasic->IsEqual(selector, kSPAccessUnloadSelector))
                qelADMBasicSuite4::CleanUpPlugin(m->self);
        } else if (sSPBasic->IsEqual(caller, kPSPhotoshopCaller) && sSPBasic->IsEqual(selector, kPSDoIt)) {
            result = doIt(static_cast<PSActionsPlugInMessage*>(message));
        } else if (!sSPBasic->IsEqual(caller, kSPInterfaceCaller)) {
            result = int32(K("!MSG"));
        }
    } catch (int32 code) {
        result = code;
    }
    PIUSuitesRelease();
    return result;
}
