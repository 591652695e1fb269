#pragma once

#include "NColorBaseXML.h"
#include "NDictionary.h"
#include "NString.h"

#include <string>

// Named text options of a job, stored as a "ProcessingOptions" element with
// one child per option: the child's name is the option's name, its text the
// value. Options keep their order; names are matched without regard to ASCII
// case and keep the spelling they were first given. Attributes and other
// children of the element are kept and written back before the options.
//
// An option name must be usable as an element name that a dotted key can
// reach: an XML name without "." or ":". Other names are refused, so that
// a save never writes a document that cannot be read back.
class NProcessingOptions : public NColorBaseXML {
    NDECLARE_DYNAMIC(NProcessingOptions)

public:
    NProcessingOptions();
    explicit NProcessingOptions(NXML& element);
    NProcessingOptions(const char* text, unsigned length);
    NProcessingOptions(const NProcessingOptions& other);
    ~NProcessingOptions() override;

    NProcessingOptions& operator=(const NProcessingOptions& other);
    // The same options with equal values, in any order.
    bool operator==(const NProcessingOptions& other) const;
    bool operator!=(const NProcessingOptions& other) const;

    std::string MainKey() const override;
    NXML Data() override;
    // Keeps a copy of the element and reads its children as the options,
    // which replace the ones held. 0, or -1 when an exception arose.
    int32_t SetData(NXML& element) override;
    // True when there are no options.
    bool Empty() const override;
    // Each option's name, then its value as UTF-8, in order.
    void UpdateChecksum(NChecksum* checksum) override;

    // The option of that name gets the value, or is appended. False for a
    // name that cannot be an option's element, or when an exception arose.
    bool SetValueForKey(const std::string& name, const NString& value);
    // The same with "yes" or "no".
    bool SetValueForKey(const std::string& name, bool value);
    // A text would otherwise be taken for a truth value.
    bool SetValueForKey(const std::string& name, const char* value) = delete;
    // The option's value; false, with `value` unchanged, when there is none.
    bool ValueForKey(const std::string& name, NString& value) const;
    // The option's truth value: "Y", "yes", "y", "true" or "1" in any case.
    bool ValueForKey(const std::string& name, bool* value) const;
    // Removes every option.
    void Clear();

    // Whether the name can be an option's element name.
    static bool IsOptionName(const std::string& name);

protected:
    void _init();
    void _dispose();
    void _copy(const NProcessingOptions& other);
    bool _comp(const NProcessingOptions& other) const;
    int32_t _load(NXML& element);
    void _save(NXML& output);

private:
    NDictionary<NString> _options;
};
