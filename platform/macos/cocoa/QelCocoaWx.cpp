// The Cocoa services' toolkit module: an alert as a wxMessageDialog and the
// modal window made from the bundle's XRC resource "<name>.xrc" (a dialog
// object of the window's name). Items named in the window's texts get
// their label; radio buttons named "tag<N>" carry the tag N, the one of
// the window's choice selected; the window's banner, the bundle's picture
// "<banner>.png", is shown in the bitmap item "bannerView" (a banner that
// is not there leaves the item empty); the button "done" confirms (code 1)
// and "cancel" cancels (code 0). Loaded by the services only when a display is
// used, so headless programs never load the toolkit. Main thread only (the
// services check it before they call here).

#include "QelCocoa.h"

#include "QelBundle.h"

#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/wx.h>
#include <wx/xrc/xmlres.h>

#include <string>

namespace {

// The running application, or a plain one started for these calls.
bool toolkit()
{
    if (wxTheApp)
        return true;
    static bool started = [] {
        static int argc = 0;
        static wxChar* argv[] = {nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}

wxString text(const std::string& utf8) { return wxString::FromUTF8(utf8.c_str()); }

} // namespace

extern "C" __attribute__((visibility("default"))) int qelcocoa_RunAlert(const qelcocoa::Alert* alert)
{
    if (!alert || !toolkit())
        return qelcocoa::kFirstButton;
    const bool withCancel = alert->buttons.size() > 1;
    const long icon = alert->style == 2 ? wxICON_ERROR : alert->style == 1 ? wxICON_INFORMATION : wxICON_WARNING;
    // As an alert shows them: the message text in bold, the informative text below it.
    wxMessageDialog dialog(nullptr, text(alert->messageText), text(alert->messageText),
                           icon | (withCancel ? wxOK | wxCANCEL : wxOK));
    dialog.SetExtendedMessage(text(alert->informativeText));
    if (withCancel)
        dialog.SetOKCancelLabels(text(alert->buttons[0]), text(alert->buttons[1]));
    else if (!alert->buttons.empty())
        dialog.SetOKLabel(text(alert->buttons[0]));
    return dialog.ShowModal() == wxID_CANCEL ? qelcocoa::kFirstButton + 1 : qelcocoa::kFirstButton;
}

extern "C" __attribute__((visibility("default"))) int qelcocoa_RunModalWindow(qelcocoa::Window* window)
{
    if (!window || !toolkit())
        return 0;
    const auto file = qelbundle::findResource(window->bundle, window->name, "xrc");
    wxXmlResource* resources = wxXmlResource::Get();
    resources->InitAllHandlers();
    wxDialog dialog;
    if (!file || !resources->Load(text(file->string())) ||
        !resources->LoadDialog(&dialog, nullptr, text(window->name))) {
        std::fprintf(stderr, "failed to load %s\n", window->name.c_str());
        return 0;
    }
    for (const qelcocoa::WindowText& t : window->texts)
        if (wxWindow* item = dialog.FindWindow(XRCID(t.item.c_str())))
            item->SetLabel(text(t.text));
    if (!window->banner.empty())
        if (auto* view = dynamic_cast<wxStaticBitmap*>(dialog.FindWindow(XRCID("bannerView")))) {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            wxImage picture;
            if (const auto png = qelbundle::findResource(window->bundle, window->banner, "png");
                png && picture.LoadFile(text(png->string()), wxBITMAP_TYPE_PNG)) {
                view->SetBitmap(wxBitmap(picture));
                view->SetMinSize(picture.GetSize());
                dialog.Fit();
            } else {
                std::fprintf(stderr, "no banner %s for %s\n", window->banner.c_str(), window->name.c_str());
            }
        }
    auto radio = [&](int tag) {
        return dynamic_cast<wxRadioButton*>(dialog.FindWindow(XRCID(("tag" + std::to_string(tag)).c_str())));
    };
    if (wxRadioButton* chosen = radio(window->choice))
        chosen->SetValue(true);
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { dialog.EndModal(1); }, XRCID("done"));
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { dialog.EndModal(0); }, XRCID("cancel"));
    const int code = dialog.ShowModal();
    if (code == 1)
        for (int tag = 0; tag < 16; ++tag)
            if (wxRadioButton* r = radio(tag); r && r->GetValue())
                window->choice = tag;
    resources->Unload(text(file->string()));
    return code;
}
