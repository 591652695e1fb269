#pragma once

// What every reader of XML from outside tells its parser about entities: a
// document names no other file the parser would fetch or read, neither by
// an external general entity nor by an external parameter entity (a DTD
// pulled in from elsewhere). Files this suite reads never need one, and one
// that asked could have any file the user can read taken into it.

#include <Poco/SAX/XMLReader.h>

namespace qelxml {

inline void RefuseExternalEntities(Poco::XML::XMLReader& parser)
{
    parser.setFeature(Poco::XML::XMLReader::FEATURE_EXTERNAL_GENERAL_ENTITIES, false);
    parser.setFeature(Poco::XML::XMLReader::FEATURE_EXTERNAL_PARAMETER_ENTITIES, false);
}

} // namespace qelxml
