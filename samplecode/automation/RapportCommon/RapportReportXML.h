#pragma once

// The property mark-up of the repeat plug-ins' result reports and command
// parameters. A report is "<object>", the properties one after the other,
// then "</object>": no declaration, no line break, no indentation. Each
// helper answers one property,
//   <property id = "ID" >VALUE</property>
// (a blank before "=", one after it and one before ">"), whose value is
// <true/> or <false/>, <number>decimal</number> (a double as the shortest
// text that reads back as the same value), <string>text</string>, or
// nothing for an object.
//
// Text values and ids are escaped (& < > " ' as entities) so that any text
// reads back as it was; a text without those characters is written byte for
// byte. DecodeXMLText undoes the five entities for the readers of this
// mark-up.

#include <string>

std::string convertBOOLToXML(bool value, const std::string& id);
std::string convertINTToXML(int value, const std::string& id);
std::string convertDOUBLEToXML(double value, const std::string& id);
std::string convertSTRINGToXML(const std::string& value, const std::string& id);
// The object is not written: the property is empty.
std::string convertOBJECTToXML(const void* object, const std::string& id);

std::string EncodeXMLText(const std::string& text);
// Any other "&" stays as it is.
std::string DecodeXMLText(const std::string& text);
