#include "QelXmlDepth.h"

#include <QXmlStreamReader>

namespace qelripmonitor {

bool WithinElementDepth(const QByteArray& text, int limit)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > limit)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // A text that is not well-formed is the document model's to refuse.
    return true;
}

} // namespace qelripmonitor
