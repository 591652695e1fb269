#pragma once

// The element "Output": what the rendered page becomes. Here it keeps its
// element as read and answers the job's questions from it:
// - simple values are the texts of its children other than the ten setting
//   elements ("ResolutionX", "Space", "OutputFileName", ...), and "collate"
//   is the attribute of that name of the "Copies" child;
// - ChildAttributeForKey finds a bare name among the simple values, then as
//   an attribute of the setting elements in their order; "Output.name" is a
//   simple value, "Element.name" an attribute of that setting element.
// The ink set's inks and the working profiles are read from its "InkSet"
// and "WorkingProfile" children.

#include "NRipPlainElement.h"

class NRipOutput : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipOutput)
public:
    // The setting elements in the order bare names are looked up in.
    static const char* const kSettingElements[];

    NRipOutput();
    NRipOutput(const NPath& folder, NBaseObject* parent);
    ~NRipOutput() override;
    using NRipBaseObject::operator=;
    using NRipBaseObject::ChildAttributeForKey;
    using NRipBaseObject::ChildValueForKey;
    using NRipBaseObject::ValueForKey;

    bool ValueForKey(const std::string& key, NString& value, int32_t index) override;
    bool ChildValueForKey(const std::string& key, NString& value, int32_t index) override;
    bool ChildAttributeForKey(const std::string& key, NString& value, int32_t index) override;

    // Copies of the ink elements of the ink set in copy `index`, in order.
    void Inks(int32_t index, NDataContainerArray& inks);
    // The "Filename" of the first working profile whose "Space" is `space`
    // (without regard to case); false when there is none.
    bool WorkingProfileFile(const std::string& space, int32_t index, NString& file);

private:
    bool _attributeOf(const std::string& element, const std::string& name, NString& value, int32_t index);
};
