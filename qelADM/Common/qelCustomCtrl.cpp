/*
 * Implements the dialogs' own controls and the XRC handlers that build them from resource nodes. A
 * handler's constructor registers style names, CanHandle matches the node's class name, and
 * DoCreateResource takes the loader's instance or a new object, creates the window on it and lets
 * SetupWindow apply the common attributes. The custom and tab controls share that last step
 * through CreateBorderless; the transparent text replaces the generic painting with its own.
 */
#include "qelCustomCtrl.h"

#include <wx/choice.h>
#include <wx/dcclient.h>

wxIMPLEMENT_DYNAMIC_CLASS(qelTransparentText, wxGenericStaticText);
wxIMPLEMENT_DYNAMIC_CLASS(qelCustomCtrl, wxControl);
wxIMPLEMENT_DYNAMIC_CLASS(qelTabCtrl, wxControl);
wxIMPLEMENT_DYNAMIC_CLASS(qelTransparentTextXmlHandler, wxXmlResourceHandler);
wxIMPLEMENT_DYNAMIC_CLASS(qelPopupCtrlXmlHandler, wxXmlResourceHandler);
wxIMPLEMENT_DYNAMIC_CLASS(qelCustomCtrlXmlHandler, wxXmlResourceHandler);
wxIMPLEMENT_DYNAMIC_CLASS(qelTabCtrlXmlHandler, wxXmlResourceHandler);

qelTransparentText::qelTransparentText(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                       const wxSize& size, long style, const wxString& name)
{
    Create(parent, id, label, pos, size, style, name);
}

bool qelTransparentText::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                const wxSize& size, long style, const wxString& name)
{
    if (!wxGenericStaticText::Create(parent, id, label, pos, size, style, name))
        return false;
    // Handlers bound last are tried first, and neither of these skips its event, so the generic
    // control's painting does not run.
    Bind(wxEVT_ERASE_BACKGROUND, &qelTransparentText::OnEraseBackground, this);
    Bind(wxEVT_PAINT, &qelTransparentText::OnPaint, this);
    return true;
}

int qelTransparentText::LabelX() const
{
    if (!(GetWindowStyleFlag() & wxALIGN_RIGHT))
        return 0;
    const wxSize client = GetClientSize();
    const wxSize text = GetTextExtent(GetLabel());
    // With a client width of 100, a label of 40 and an origin of 0 the label starts at 59. A label
    // wider than the client area starts left of it and loses its beginning.
    return GetClientAreaOrigin().x + client.x - text.x - 1;
}

void qelTransparentText::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(GetFont());
    dc.DrawText(GetLabel(), LabelX(), 0);
}


qelTransparentTextXmlHandler::qelTransparentTextXmlHandler()
{
    XRC_ADD_STYLE(wxALIGN_LEFT);
    XRC_ADD_STYLE(wxALIGN_RIGHT);
    AddWindowStyles();
}

bool qelTransparentTextXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "qelTransparentText");
}

wxObject* qelTransparentTextXmlHandler::DoCreateResource()
{
    auto* text = qelInstanceOr<qelTransparentText>(m_instance);
    // Null here means the loader passed an instance of another class; a null instance gives a new
    // object.
    if (!text)
        return nullptr;
    text->Create(m_parentAsWindow, GetID(), wxString(), GetPosition(), GetSize(), GetStyle("style", 0) | wxBORDER_NONE,
                 GetName());
    SetupWindow(text);
    return text;
}

qelPopupCtrlXmlHandler::qelPopupCtrlXmlHandler()
{
    AddWindowStyles();
}

bool qelPopupCtrlXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "qelPopupCtrl");
}

wxObject* qelPopupCtrlXmlHandler::DoCreateResource()
{
    // The window made is a plain wxChoice, so an instance passed in must be one too; its items
    // have to be added later.
    auto* choice = qelInstanceOr<wxChoice>(m_instance);
    if (!choice)
        return nullptr;
    choice->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), 0, nullptr, GetStyle("style", 0),
                   wxDefaultValidator, GetName());
    SetupWindow(choice);
    return choice;
}

qelCustomCtrlXmlHandler::qelCustomCtrlXmlHandler()
{
    AddWindowStyles();
}

bool qelCustomCtrlXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "qelCustomCtrl");
}

wxObject* qelCustomCtrlXmlHandler::DoCreateResource()
{
    return CreateBorderless();
}

qelTabCtrlXmlHandler::qelTabCtrlXmlHandler()
{
    AddWindowStyles();
}

bool qelTabCtrlXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "qelTabCtrl");
}

wxObject* qelTabCtrlXmlHandler::DoCreateResource()
{
    return CreateBorderless();
}
