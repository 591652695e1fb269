#pragma once

// Helpers of the dialog manager's tests: the bytes of a text buffer, the
// German number locale, and a responder that records message boxes.

#include "qelADMMessage.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/uilocale.h>

#include <cstring>
#include <string>
#include <vector>

namespace qeltest {

// Failed expectations of the toolkit's assertion handler, in order.
inline std::vector<std::string>& assertions()
{
    static std::vector<std::string> a;
    return a;
}

// Messages of the toolkit's log, in order (never shown in a window).
inline std::vector<std::string>& logged()
{
    static std::vector<std::string> l;
    return l;
}

class RecordingLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        logged().push_back(msg.utf8_string());
    }
};

// The buffer's bytes up to and including its first NUL.
inline std::string terminated(const char* buffer, size_t size)
{
    const void* nul = std::memchr(buffer, 0, size);
    return nul ? std::string(buffer, static_cast<const char*>(nul) - buffer + 1) : std::string(buffer, size);
}

// Numbers formatted as in Germany (comma separator) while it lives.
class GermanNumbers {
public:
    GermanNumbers()
        : _locale(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT)
    {
        EXPECT_EQ(wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER), ",");
    }

private:
    wxLocale _locale;
};

// The bytes of a png file of w x h pixels filled with the colour.
inline std::string pngBytes(int w, int h, double r = 0, double g = 0, double b = 0, double a = 0)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

// Records every message box and answers wxOK.
class RecordedMessages {
public:
    RecordedMessages()
    {
        _previous = qeladm::SetMessageResponder([this](const wxString& text, const wxString& caption, long style) {
            texts.push_back(text.utf8_string());
            captions.push_back(caption.utf8_string());
            styles.push_back(style);
            return wxOK;
        });
    }
    ~RecordedMessages() { qeladm::SetMessageResponder(std::move(_previous)); }

    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::vector<long> styles;

private:
    qeladm::MessageResponder _previous;
};

} // namespace qeltest
