#pragma once

// A colour layout document: exactly one header, one body and one rules band
// (owned, created with the document as parent), a title and the path of the
// file it was read from. It draws, filters, scales and measures its three
// parts together, and parses the text of a layout file (`lyt`): top-level
// scopes in angle brackets classified by the first of the keywords TITLE,
// HEADER, BODY and RULES found in them; the containers load their own
// children (CLayoutContainer::LoadOptionsFromStream).
//
// Bounds are measured for a body repeated in rows and columns: the header
// on top, the rules band under it, then the body area; points at a scale,
// or pixels at a resolution (each coordinate rounded half away from zero).

#include "CLayoutElement.h"
#include "CLayoutFileGate.h"
#include "CLayoutParts.h"
#include "NPath.h"
#include "NString.h"

#include <memory>

class CLayoutHeader;
class CLayoutBody;
class CLayoutRules;

class CLayout : public CLayoutElement, public CLayoutParts {
public:
    CLayout(CMemoryController* controller, CLayoutElement* parent);
    CLayout(const CLayout& other, CLayoutElement* parent);
    ~CLayout() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int16_t FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                       const char* profileName, uint8_t preserve, int intent, char blackPoint) override;
    void Reset() override;
    void Scale(double newScale) override;
    void TextScale(double factor) override;

    virtual CLayout& operator=(const CLayout& other);
    // Parses a layout text (UTF-8); 0, or the first non-zero result of a
    // container's load. basePath is the folder of the file, for PATH options.
    virtual int16_t LoadFromStream(const char* text, long length, const char* basePath);
    // The title as text with its byte-order mark, cut to the buffer.
    virtual void GetTitle(char* buffer, size_t size) const;
    virtual void SetTitle(const NString& title);
    CLayoutHeader* GetHeader() const override;
    CLayoutBody* GetBody() const override;
    CLayoutRules* GetRules() const override;
    virtual bool HasHeader() const;
    virtual bool HasBody() const;
    virtual bool HasRules() const;
    virtual qelTypes::DRect GetBoundsPt(bool withHeader, long rows, long columns, double scale,
                                        qelTypes::DRect* headerRect, qelTypes::DRect* rulesRect,
                                        qelTypes::DRect* bodyRect) const;
    virtual qelTypes::VRect GetBoundsPix(bool withHeader, long rows, long columns, double res, double scale,
                                         qelTypes::VRect* headerRect, qelTypes::VRect* rulesRect,
                                         qelTypes::VRect* bodyRect) const;
    virtual void Empty();
    virtual void ResetForLoad();
    // The path as text with its byte-order mark, cut to the buffer; 0.
    virtual int16_t GetPath(char* buffer, size_t size) const;
    // With read, the file is read first and a non-zero result returned.
    virtual int16_t SetPath(const NString& path, bool read);
    virtual void InitLayout();
    virtual void DisposeLayout();
    virtual void CopyLayout(const CLayout& other, bool copyAll);

    // The gate the items of this document read their files through (a
    // copy shares it); null for a layout read by name. A load keeps it.
    void SetFileGate(std::shared_ptr<const CLayoutFileGate> gate) { _gate = std::move(gate); }
    const CLayoutFileGate* FileGate() const { return _gate.get(); }
    // The gate of the document `element` belongs to, or null.
    static const CLayoutFileGate* FileGateOf(const CLayoutElement* element);

    const NString& Title() const { return _title; }
    const NPath& Path() const { return _path; }

private:
    NString _title;
    CLayoutHeader* _header = nullptr;
    CLayoutBody* _body = nullptr;
    CLayoutRules* _rules = nullptr;
    NPath _path;
    std::shared_ptr<const CLayoutFileGate> _gate;
};
