#pragma once

// The container that shows one group of items several times. The items read
// from a layout file form its template; setting the repeat count replaces
// the children by that many copies of the template, each shifted by the
// template's height (vertical arrangement, 2) or width (horizontal, 1) from
// the one before, with the field names of colour, field and gradient copies
// prefixed by the repeat's name and the copy number ("Col0_Ink") and their
// captions numbered from 1 ("Ink 1"). The template itself is never drawn,
// filtered or described.
//
// Counts come from layout files, which are outside input: a count above
// kMaxRepeatCount, or one that would create more than kMaxRepeatElements
// elements in all (nested repeats multiply), is refused with -108 and
// leaves the copies as they were.

#include "CLayoutContainer.h"
#include "NString.h"

class CLayoutRepeat : public CLayoutContainer {
public:
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 2;
    static constexpr int32_t kMaxRepeatCount = 1000;
    static constexpr int64_t kMaxRepeatElements = 100000;
    static constexpr int16_t kTooMany = -108;

    CLayoutRepeat(CMemoryController* controller, CLayoutElement* parent);
    CLayoutRepeat(const CLayoutRepeat& other, CLayoutElement* parent);
    ~CLayoutRepeat() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    int16_t LoadOptionsFromStream(const char* text, long length, const char* basePath) override;
    void Reset() override;

    virtual CLayoutRepeat& operator=(const CLayoutRepeat& other);
    virtual void EmptyTemplate();
    virtual double GetTemplateWidth(double scale) const;
    virtual double GetTemplateHeight(double scale) const;
    virtual void GetFieldName(char* buffer, size_t size) const;
    virtual void SetFieldName(const NString& name);
    virtual uint8_t GetArrangement() const;
    virtual void SetArrangement(uint8_t value);
    virtual int32_t GetRepeatCount() const;
    // 0, or kTooMany when the count is refused.
    virtual int16_t SetRepeatCount(int32_t count);
    virtual void InitLayoutRepeat();
    virtual void DisposeLayoutRepeat();
    virtual void CopyLayoutRepeat(const CLayoutRepeat& other);

    int CountTemplateItems() const;
    CLayoutElement* GetTemplateItem(int index) const;
    void AddTemplateItem(CLayoutElement* element);

    // The number of elements an element stands for: itself and every
    // descendant (children of containers, templates of repeats).
    static int64_t ElementWeight(const CLayoutElement* element);

protected:
    void AddLoadedElement(CLayoutElement* element) override;

private:
    CList* _template = nullptr;
    NString _prefix;
    uint8_t _arrangement = kVertical;
    int16_t _loadResult = 0;
};
