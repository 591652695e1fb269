#pragma once

// The base of the engine's nine Lab conversions. Each conversion is one libvips
// operation class (one a file) that names its record below; the base
// validates the input against the record, copies the input's header to the
// output, changes the fields the record lists and converts line by line
// through the colour-management framework, on thin strips.
//
// Encodings (the colour framework's codes): 25 float Lab (L 0..100, a, b
// about -128..127); 26 LabPS, the host's 8-bit Lab (L x 255 / 100, a + 128,
// b + 128); 28 LabQ, four packed bytes (L 10 bits, a and b 11 bits signed,
// x 8); 29 LabS, three signed 16-bit samples (L x 32767 / 100, a and b x 256).
// LabQ and LabS images may carry extra bands after the colour: an 8-bit
// extra v becomes v x 257 in LabS and a 16-bit extra gives its high byte
// back.

#include "QelOperationClasses.h"
#include "QelOperations.h"

#include <vips/vips.h>

namespace qelvips {

struct LabConversion {
    enum class Extras { None, LabQToLabS, LabSToLabQ };

    const char* domain; // of every error message
    int sourceCode;
    int destinationCode;
    // Input checks, in this order: coding, then format and bands.
    VipsCoding inCoding;
    const char* codingMessage;
    int inFormat;          // a VipsBandFormat, or -1 for no format check
    int inBands;           // 0: no band check
    bool atLeastBands;     // inBands is a minimum, not an exact count
    const char* formatMessage;
    // Output header.
    int outBands;          // > 0 a fixed count; otherwise input bands + outBandDelta
    int outBandDelta;
    VipsBandFormat outFormat;
    VipsCoding outCoding;
    VipsInterpretation outInterpretation;
    int outBits;
    Extras extras;
};

// Runs the conversion operation of the given (registered) type and nickname
// on in, into out; 0 or -1.
int RunLabConversion(GType type, const char* nickname, VipsImage* in, VipsImage* out);

} // namespace qelvips

struct QelLabConvert {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
};

struct QelLabConvertClass {
    VipsOperationClass parent_class;
    const qelvips::LabConversion* conversion;
};

GType qel_lab_convert_get_type();

// Defines one conversion class (nickname and C entry both `function`) over its
// record.
#define QEL_LAB_CONVERSION(TypeName, type_name, function, description_text, record)                       \
    namespace {                                                                                         \
    typedef QelLabConvert TypeName;                                                                     \
    typedef QelLabConvertClass TypeName##Class;                                                         \
    G_DEFINE_TYPE(TypeName, type_name, qel_lab_convert_get_type())                                      \
    QEL_LIST_OPERATION_CLASS(type_name##_get_type)                                                      \
    void type_name##_class_init(TypeName##Class* klass)                                                 \
    {                                                                                                   \
        VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);                                       \
        object_class->nickname = #function;                                                             \
        object_class->description = description_text;                                                  \
        klass->conversion = &(record);                                                                  \
    }                                                                                                   \
    void type_name##_init(TypeName*) {}                                                                 \
    }                                                                                                   \
    extern "C" int function(VipsImage* in, VipsImage* out)                                              \
    {                                                                                                   \
        return qelvips::RunLabConversion(type_name##_get_type(), #function, in, out);                              \
    }

// Unpacks count LabQ pixels (four bytes each, no extra bands) into LabS
// pixels (three signed 16-bit samples each) without the colour-management
// framework: L10, a11 and b11 shifted left by 5 (LabQ white 255, 0, 0, 192
// gives 32736, 0, 0).
extern "C" void qelvips_LabQ2LabS(const VipsPel* packed, short* samples, int count);
