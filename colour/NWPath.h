#pragma once

#include "NColorBaseXML.h"

#include <string>

// One working path of a job's settings, stored as a "Path" element: the
// variable "var" stands for the location "URL"; "create" is a yes/no flag that
// travels with the entry. Other attributes are kept and written back.
class NWPath : public NColorBaseXML {
    NDECLARE_DYNAMIC(NWPath)

public:
    NWPath();
    explicit NWPath(NXML& element);
    NWPath(const char* text, unsigned length);
    NWPath(const NWPath& other);
    ~NWPath() override;

    NWPath& operator=(const NWPath& other);
    // "var" and "URL" equal as exact texts and, when this entry has "create",
    // "create" too; the other's "create" counts only then.
    bool operator==(const NWPath& other) const;
    bool operator!=(const NWPath& other) const;

    std::string MainKey() const override;
    // The texts of "var", "URL" and "create", each only when present.
    void UpdateChecksum(NChecksum* checksum) override;

protected:
    void _init();
    void _dispose();
    void _copy(const NWPath& other);
    bool _comp(const NWPath& other) const;
};
