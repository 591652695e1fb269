#pragma once

#include "NColorBaseXML.h"

#include <string>

// The ink setting of a coloration, stored as an "InkSettings" element whose
// "Name" names the ink scheme the coloration uses. Other attributes and
// children are kept and written back.
class NInkSetting : public NColorBaseXML {
    NDECLARE_DYNAMIC(NInkSetting)

public:
    NInkSetting();
    explicit NInkSetting(NXML& element);
    NInkSetting(const char* text, unsigned length);
    NInkSetting(const NInkSetting& other);
    ~NInkSetting() override;

    NInkSetting& operator=(const NInkSetting& other);
    // The names (empty when absent) equal without regard to ASCII case.
    bool operator==(const NInkSetting& other) const;
    bool operator!=(const NInkSetting& other) const;

    std::string MainKey() const override;

    // Whether a scheme is named: "Name" is present and not empty.
    bool IsEnable() const;

protected:
    void _init();
    void _dispose();
    void _copy(const NInkSetting& other);
    bool _comp(const NInkSetting& other) const;
};
