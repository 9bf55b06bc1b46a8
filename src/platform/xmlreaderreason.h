#pragma once

#include <QString>

class QXmlStreamReader;

// Why the XML reader stopped, in the program's language. Qt words its
// reasons in English, or in the language of a loaded Qt translation: both
// are matched. A reason raised by the caller comes back as it was raised.
QString XmlReaderReason(const QXmlStreamReader &reader);
