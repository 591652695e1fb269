#pragma once

// The cell of a repetition that one copy of its children is placed in: a
// repetition hands one locator down in the provider list of the refactor,
// and what is placed finds the first locator there, reads the cell's origin
// and writes back how large it turned out. Points; all 0 after
// construction. Never read from or written to XML.

#include "NRipBaseObject.h"

class NRipBasePtrArray;

class NRipLocator : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipLocator)
public:
    NRipLocator();
    NRipLocator(const NRipLocator& other);
    ~NRipLocator() override;

    // The four values only.
    void Clone(NRipBaseObject& other) override;
    using NRipBaseObject::operator=;
    NRipLocator& operator=(const NRipLocator& other);

    // The first locator of the provider list; null for none or no list.
    static NRipLocator* Find(NRipBasePtrArray* providers);

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

private:
    void _init();
};
