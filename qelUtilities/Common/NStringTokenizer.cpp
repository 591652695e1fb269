#include "NStringTokenizer.h"

NStringTokenizer::NStringTokenizer()
{
    _init(NString(), NString(), 0);
}

NStringTokenizer::NStringTokenizer(const std::string& text, const std::string& separators, int32_t options)
{
    _init(NString(text), NString(separators), options);
}

NStringTokenizer::NStringTokenizer(const NString& text, const NString& separators, int32_t options)
{
    _init(text, separators, options);
}

NStringTokenizer::NStringTokenizer(const NStringTokenizer& other) : NBaseObject(other)
{
    _init(other._text, other._separators, other._options);
}

NStringTokenizer::~NStringTokenizer() = default;

NStringTokenizer& NStringTokenizer::operator=(const NStringTokenizer& other)
{
    if (&other != this)
        _init(other._text, other._separators, other._options);
    return *this;
}

void NStringTokenizer::_init(const NString& text, const NString& separators, int32_t options)
{
    _text = text;
    _separators = separators;
    // Trimming always drops the tokens that become empty.
    _options = (options & kTrim) ? (options | kIgnoreEmpty) : options;
    _encoding = _text.Encoding();
    // A separator text that has no form in the text's encoding splits at its own bytes.
    _separators.Convert(_encoding);
    _tokens = std::make_unique<Poco::StringTokenizer>(_text.Data(), _separators.Data(), _options);
}

std::size_t NStringTokenizer::Count() const
{
    return _tokens->count();
}

const std::string& NStringTokenizer::operator[](std::size_t index) const
{
    return (*static_cast<const Poco::StringTokenizer*>(_tokens.get()))[index];
}

NStringTokenizer::Iterator NStringTokenizer::Begin() const
{
    return _tokens->begin();
}

NStringTokenizer::Iterator NStringTokenizer::End() const
{
    return _tokens->end();
}

int32_t NStringTokenizer::Encoding() const
{
    return _encoding;
}
