#pragma once

// The dialogs' own control classes and the XRC handlers that make them:
// qelTransparentText (a static text that erases nothing and draws only its
// label, right-aligned with wxALIGN_RIGHT, else at the left), qelCustomCtrl
// and qelTabCtrl (plain borderless controls whose drawing and input belong
// to the plug-in's procs) and the XRC class "qelPopupCtrl", made as a choice
// control without items. Handlers read id, name, "pos", "size" and "style"
// (default 0), never a label. The transparent text derives from the generic
// static text: GTK's native one has no paint or mouse events.

#include "qelADMExport.h"

#include <wx/control.h>
// The port's own static text first: the generic header, read first, keeps
// it from ever being declared in this translation unit.
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>
#include <wx/xrc/xmlres.h>

class QELADM_API qelTransparentText : public wxGenericStaticText {
public:
    qelTransparentText() = default;
    qelTransparentText(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxStaticTextNameStr);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxStaticTextNameStr);

    // Where the label starts: 0, or for right alignment the client width
    // less the label width less one.
    int LabelX() const;

private:
    void OnEraseBackground(wxEraseEvent&) {}
    void OnPaint(wxPaintEvent&);
    wxDECLARE_DYNAMIC_CLASS(qelTransparentText);
};

class QELADM_API qelCustomCtrl : public wxControl {
public:
    qelCustomCtrl() = default;
    qelCustomCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE,
                  const wxValidator& validator = wxDefaultValidator, const wxString& name = "qelCustomCtrl")
        : wxControl(parent, id, pos, size, style, validator, name)
    {
    }

private:
    wxDECLARE_DYNAMIC_CLASS(qelCustomCtrl);
};

class QELADM_API qelTabCtrl : public wxControl {
public:
    qelTabCtrl() = default;
    qelTabCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = "qelTabCtrl")
        : wxControl(parent, id, pos, size, style, validator, name)
    {
    }

private:
    wxDECLARE_DYNAMIC_CLASS(qelTabCtrl);
};

// The object an XRC handler fills: the instance the loader passes (which
// must be of the class), else a new one.
template <class T> T* qelInstanceOr(wxObject* instance)
{
    if (!instance)
        return new T();
    T* existing = wxDynamicCast(instance, T);
    wxASSERT_MSG(existing, "wxStaticCast() used incorrectly");
    return existing;
}

// Handlers of the plain borderless controls: id, name, "pos", "size" and
// "style" with the no-border flag added, the default validator.
template <class T> class qelBorderlessXmlHandler : public wxXmlResourceHandler {
protected:
    wxObject* CreateBorderless()
    {
        T* control = qelInstanceOr<T>(m_instance);
        if (!control)
            return nullptr;
        control->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle("style", 0) | wxBORDER_NONE,
                        wxDefaultValidator, GetName());
        SetupWindow(control);
        return control;
    }
};

class QELADM_API qelTransparentTextXmlHandler : public wxXmlResourceHandler {
public:
    qelTransparentTextXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(qelTransparentTextXmlHandler);
};

class QELADM_API qelPopupCtrlXmlHandler : public wxXmlResourceHandler {
public:
    qelPopupCtrlXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(qelPopupCtrlXmlHandler);
};

class QELADM_API qelCustomCtrlXmlHandler : public qelBorderlessXmlHandler<qelCustomCtrl> {
public:
    qelCustomCtrlXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(qelCustomCtrlXmlHandler);
};

class QELADM_API qelTabCtrlXmlHandler : public qelBorderlessXmlHandler<qelTabCtrl> {
public:
    qelTabCtrlXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(qelTabCtrlXmlHandler);
};
