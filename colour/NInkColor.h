#pragma once

#include "NColorBaseXML.h"

#include <string>

// One ink of an ink scheme, stored as an "Ink" element: its identifier within
// the scheme, short and long name, and display colour as comma-separated RGB
// components. Further attributes of the element (other colour forms, the
// engine position) are kept and written back.
class NInkColor : public NColorBaseXML {
    NDECLARE_DYNAMIC(NInkColor)

public:
    NInkColor();
    explicit NInkColor(NXML& element);
    NInkColor(const char* text, unsigned length);
    NInkColor(const NInkColor& other);
    ~NInkColor() override;

    NInkColor& operator=(const NInkColor& other);
    // "ID", "ShortName", "LongName" and "RGB" equal as exact texts, defaults included.
    bool operator==(const NInkColor& other) const;
    bool operator!=(const NInkColor& other) const;

    std::string MainKey() const override;
    // The texts of "ID", "ShortName", "LongName" and "RGB", in that order.
    void UpdateChecksum(NChecksum* checksum) override;

protected:
    void _init();
    void _dispose();
    void _copy(const NInkColor& other);
    bool _comp(const NInkColor& other) const;
};
