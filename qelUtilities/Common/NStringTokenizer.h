#pragma once

#include "NBaseObject.h"
#include "NString.h"

#include <Poco/StringTokenizer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Splits an NString into tokens at separator characters and keeps them for
// indexed access. The separators are brought to the text's encoding first, so
// every byte of their converted form splits, and the tokens are byte strings
// in the text's encoding.
class NStringTokenizer : public NBaseObject {
public:
    using Iterator = Poco::StringTokenizer::Iterator;

    // Option bits; other bits pass to Poco::StringTokenizer unchanged.
    enum : int32_t {
        kIgnoreEmpty = Poco::StringTokenizer::TOK_IGNORE_EMPTY,
        // Trims blanks from both ends of every token; implies kIgnoreEmpty.
        kTrim = Poco::StringTokenizer::TOK_TRIM,
    };

    NStringTokenizer();
    // Each byte string is made into an NString, so a leading byte-order mark sets its encoding.
    NStringTokenizer(const std::string& text, const std::string& separators, int32_t options = 0);
    NStringTokenizer(const NString& text, const NString& separators, int32_t options = 0);
    NStringTokenizer(const NStringTokenizer& other);
    ~NStringTokenizer() override;

    // Rebuilds this tokenizer from the other's text, separators and options;
    // the previous tokens and iterators become invalid.
    virtual NStringTokenizer& operator=(const NStringTokenizer& other);

    std::size_t Count() const;
    // Raises Poco::RangeException for an index of Count or more.
    const std::string& operator[](std::size_t index) const;
    Iterator Begin() const;
    Iterator End() const;
    // The encoding tag of the text and of every token.
    int32_t Encoding() const;

private:
    void _init(const NString& text, const NString& separators, int32_t options);

    NString _text;
    NString _separators;
    int32_t _options = 0;
    int32_t _encoding = 0;
    std::unique_ptr<Poco::StringTokenizer> _tokens;
};
