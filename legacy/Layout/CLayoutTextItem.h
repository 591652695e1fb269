#pragma once

// The framed item that shows a string in a font: a maximum length (in
// characters of the string's encoding) and a fill character for the cutting
// and filling setters, a font by name (Mac Roman, at most 32 bytes; Geneva
// becomes Helvetica), number (kept, not drawn), size in points at scale 1
// and style bits (1 bold, 2 italic, 4 underline, 8 outline, 16 shadow, 32
// condense, 64 extend), and a justification (0 left, 1 centred, -1 right).
// The text getters copy into the caller's buffer within its size.

#include "CLayoutItem.h"
#include "CScaledShort.h"
#include "NString.h"

#include <string>

class CLayoutTextItem : public CLayoutItem {
public:
    static constexpr int kFontNameSize = 33; // 32 bytes and the terminator

    CLayoutTextItem(CMemoryController* controller, CLayoutElement* parent);
    CLayoutTextItem(const CLayoutTextItem& other, CLayoutElement* parent);
    ~CLayoutTextItem() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    void DrawSelfSelected(void* drawer, uint32_t selection, double scale) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    void Reset() override;
    void Scale(double newScale) override;
    void TextScale(double factor) override;

    virtual CLayoutTextItem& operator=(const CLayoutTextItem& other);
    virtual void GetString(char* buffer, size_t size) const;
    virtual void GetStringFilled(char* buffer, size_t size) const;
    virtual void GetStringCroped(char* buffer, size_t size) const;
    virtual void SetString(const NString& text);
    virtual void SetStringFilled(const NString& text);
    virtual void SetStringUnfilled(const NString& text);
    virtual void SetStringCroped(const NString& text);
    virtual int32_t GetMaxLength() const;
    virtual void SetMaxLength(int32_t length);
    virtual uint8_t GetFillChar() const;
    virtual void SetFillChar(uint8_t c);
    virtual void GetFontName(char* buffer, size_t size) const;
    virtual void SetFontName(const NString& name);
    virtual int16_t GetFontNum() const;
    virtual void SetFontNum(int16_t number);
    virtual int16_t GetFontSize(double scale) const;
    virtual void SetFontSize(int16_t size, double scale);
    virtual uint8_t GetFontStyle() const;
    virtual void SetFontStyle(uint8_t style);
    virtual void AddFontStyle(uint8_t bits);
    virtual void SupFontStyle(uint8_t bits);
    virtual int16_t GetTextJust() const;
    virtual void SetTextJust(int16_t just);
    virtual void InitLayoutTextItem();
    virtual void DisposeLayoutTextItem();
    virtual void CopyLayoutTextItem(const CLayoutTextItem& other);

    // Selects a font by name and style on an NDrawer, then by number.
    static void SetDrawFont(void* drawer, const char* fontName, int16_t fontNumber, int style);

    const NString& String() const { return _string; }
    const char* FontName() const { return _fontName; }
    // The UTF-8 text without a byte-order mark, cut or padded with the fill
    // character to the maximum length in bytes (never inside a character).
    std::string StringFilledUtf8() const;
    // The UTF-8 text without a byte-order mark.
    std::string StringUtf8() const;

    // Copies text and its terminator into the buffer, cut to fit.
    static void CopyOut(const std::string& text, char* buffer, size_t size);

protected:
    // The string cut to the maximum length, in characters of its encoding.
    NString Cut(const NString& text) const;

private:
    NString _string;
    int32_t _maxLength = 255;
    uint8_t _fillChar = 32;
    char _fontName[kFontNameSize] = {};
    int16_t _fontNum = 0;
    CScaledShort _fontSize;
    uint8_t _fontStyle = 0;
    int16_t _just = 0;
};
