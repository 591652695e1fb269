#pragma once

// The text item whose text is the value of a named field. Fillers find it
// by name and set its value through the typed setters, which turn the value
// into text with a printf-style format (the type's default unless one was
// set; a pattern that does not fit the value's kind is not used, see
// ULayoutFormat), then cut it to the maximum length. It draws an optional
// caption (with ": " after it, in the caption style) before the value and an
// optional suffix after it, and exchanges its value with keyed data
// containers under a four-character type by field type.
//
// Field types: 2 boolean, 3 byte, 4 and 5 signed and unsigned 16-bit, 8 and
// 9 signed and unsigned 32-bit (6 and 7 map to them), 12 float, 13 double,
// 16 date, 17 time, 19 text, 90 profile name, 91 file path.

#include "CLayoutTextItem.h"

class CDataContainer;

class CLayoutFieldItem : public CLayoutTextItem {
public:
    enum FieldType : uint8_t {
        kBoolean = 2,
        kByte = 3,
        kShort = 4,
        kUShort = 5,
        kLong = 8,
        kULong = 9,
        kFloat = 12,
        kDouble = 13,
        kDate = 16,
        kTime = 17,
        kText = 19,
        kProfileName = 90,
        kPath = 91,
    };
    static constexpr const char* kCaptionPrefix = ": ";
    static constexpr size_t kFormatSize = 256;
    static constexpr int32_t kExchangeTextSize = 256;

    CLayoutFieldItem(CMemoryController* controller, CLayoutElement* parent);
    CLayoutFieldItem(const CLayoutFieldItem& other, CLayoutElement* parent);
    ~CLayoutFieldItem() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    void Reset() override;

    virtual CLayoutFieldItem& operator=(const CLayoutFieldItem& other);
    virtual void GetFieldName(char* buffer, size_t size) const;
    virtual void SetFieldName(const NString& name);
    virtual uint8_t GetFieldType() const;
    virtual void SetFieldType(uint8_t type);
    virtual void GetCaption(char* buffer, size_t size) const;
    virtual void SetCaption(const NString& caption);
    virtual bool HaveCaption() const;
    virtual void UseCaption(bool flag);
    virtual long GetCaptionWidth(void* drawer, double scale, const char* prefix, const char* suffix) const;
    virtual long DefaultCaptionWidth(double scale) const;
    virtual void GetSufix(char* buffer, size_t size) const;
    virtual void SetSufix(const NString& suffix);
    virtual bool HaveSufix() const;
    virtual void UseSufix(bool flag);
    virtual void GetFormat(char* buffer, size_t size) const;
    virtual void SetFormat(const char* pattern);
    virtual bool HaveFormat() const;
    virtual void GetTrueString(char* buffer, size_t size) const;
    virtual void GetFalseString(char* buffer, size_t size) const;
    virtual void SetTrueString(const NString& text);
    virtual void SetFalseString(const NString& text);
    virtual bool HaveBoolString() const;
    virtual void UseBoolString(bool flag);
    virtual void SetField(const NString& text);
    virtual void SetFieldBlank();
    virtual bool GetFieldAsBoolean() const;
    virtual void SetFieldAsBoolean(bool value);
    virtual uint8_t GetFieldAsByte() const;
    virtual void SetFieldAsByte(uint8_t value);
    virtual int16_t GetFieldAsShort() const;
    virtual void SetFieldAsShort(int16_t value);
    virtual uint16_t GetFieldAsUShort() const;
    virtual void SetFieldAsUShort(uint16_t value);
    virtual int32_t GetFieldAsLong() const;
    virtual void SetFieldAsLong(int32_t value);
    virtual uint32_t GetFieldAsULong() const;
    virtual void SetFieldAsULong(uint32_t value);
    virtual float GetFieldAsFloat() const;
    virtual void SetFieldAsFloat(float value);
    virtual double GetFieldAsDouble() const;
    virtual void SetFieldAsDouble(double value);
    virtual void GetFieldAsString(char* buffer, size_t size) const;
    virtual void SetFieldAsString(const NString& text);
    virtual uint32_t GetFieldAsDate() const;
    virtual void SetFieldAsDate(uint32_t value);
    virtual uint32_t GetFieldAsTime() const;
    virtual void SetFieldAsTime(uint32_t value);
    virtual void GetFieldAsPath(char* buffer, size_t size) const;
    virtual void SetFieldAsPath(const NString& path);
    virtual int16_t AddFlavors(CDataContainer* container, Point point) const;
    virtual bool IsAvailableFlavor(CDataContainer* container, uint32_t flags, Point point) const;
    virtual bool ReciveFlavors(CDataContainer* container, uint32_t flags, Point point, int32_t index);
    virtual void InitLayoutFieldItem();
    virtual void DisposeLayoutFieldItem();
    virtual void CopyLayoutFieldItem(const CLayoutFieldItem& other);

    // The exchange type of a field type, 0 outside the table; size receives
    // the exchanged bytes.
    static uint32_t ExchangeType(uint8_t fieldType, int32_t* size);
    // The default format of a field type ("" for none).
    static const char* DefaultFormat(uint8_t fieldType);

    const NString& FieldName() const { return _fieldName; }
    const NString& Caption() const { return _caption; }

private:
    // The pattern a typed setter uses: the stored one when it fits the kind,
    // else the type's default.
    const char* _pattern(uint8_t type, int kind);
    void _store(uint8_t type, const std::string& utf8);
    int32_t _int() const;

    NString _fieldName;
    uint8_t _fieldType = kText;
    NString _caption;
    bool _showCaption = false;
    uint8_t _captionStyle = 1;
    mutable int64_t _captionWidth = 0;
    NString _suffix;
    bool _showSuffix = false;
    char _format[kFormatSize] = {};
    bool _noFormat = true;
    NString _trueText;
    NString _falseText;
    bool _useBool = false;
};
