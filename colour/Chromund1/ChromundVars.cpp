#include "ChromundVars.h"

#include "ChromundText.h"
#include "NString.h"
#include "ULogFailure.h"

#include <algorithm>

CVar::~CVar() = default;
CAplhaVar::~CAplhaVar() = default;
CNumericVar::~CNumericVar() = default;
CChromundVarContainer::~CChromundVarContainer() = default;

void CChromundVarContainer::AddVar(const CVar& record)
{
    if (record.type == 'n') {
        auto var = std::make_unique<CNumericVar>();
        var->name = record.name;
        var->value = static_cast<double>(NString::IntValue(record.value));
        _numeric.push_back(std::move(var));
    } else if (record.type == 'a') {
        auto var = std::make_unique<CAplhaVar>();
        var->name = record.name;
        var->value = record.value.substr(0, kAlphaValueRoom);
        _alpha.push_back(std::move(var));
    }
}

bool CChromundVarContainer::GetVar(const std::string& name, std::string& output, long* size) const
{
    bool found = false;
    const long room = size ? *size : kReferenceRoom;
    for (const auto& var : _alpha)
        if (var->name == name && static_cast<long>(var->value.size()) <= room) {
            output = var->value;
            if (size)
                *size = static_cast<long>(var->value.size());
            found = true;
            break;
        }
    for (const auto& var : _numeric)
        if (var->name == name) {
            NString text;
            text.InitWithDouble(var->value, 2);
            output = text.Data();
            found = true;
        }
    return found;
}

void CChromundVarContainer::Empty()
{
    _alpha.clear();
    _numeric.clear();
}

void CChromundVarContainer::ReadVariables(const char* text, unsigned long length)
{
    if (!text)
        return;
    unsigned long start = 0;
    bool first = true;
    for (;;) {
        unsigned long at = first ? 0 : start + 2;
        while (at < length && text[at] != '\r')
            ++at;
        if (at >= length)
            return; // a last piece without a carriage return is not examined
        std::string piece(text + start, at - start);
        start = at;
        first = false;
        // Only the first ";"-field, and only when a ";" ends it.
        PARAMETRESv2 record;
        const int count = CChromundParser().ParseBuffer(piece.data(), &record, static_cast<int>(piece.size()), ';');
        if (count < 1 || record.token[0][0] != '#')
            continue;
        const std::string field(record.token[0] + 1);
        const size_t equals = field.find('=');
        if (equals == std::string::npos)
            continue;
        CVar var;
        var.name = field.substr(0, std::min(equals, kNameRoom));
        var.value = field.substr(equals + 1, kLineValueRoom);
        var.type = std::all_of(var.value.begin(), var.value.end(), [](char c) { return c >= '0' && c <= '9'; })
                       ? 'n'
                       : 'a';
        try {
            AddVar(var);
        } catch (const std::exception& e) {
            ULogFailure("separation variable not kept", e);
        } catch (int32_t code) {
            ULogFailure("separation variable not kept", code);
        }
    }
}

std::string CChromundVarContainer::Resolve(const std::string& token) const
{
    if (token.empty() || token[0] != '_')
        return token;
    std::string text;
    long room = kReferenceRoom;
    GetVar(token, text, &room);
    return text;
}
