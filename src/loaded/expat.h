#pragma once

#include <expat.h>

// expat, which reads the XML inside workbooks; loaded when the first workbook is read.
namespace loaded {

// clang-format off
#define TOVANE_EXPAT_FUNCTIONS(X) \
    X(XML_ParserCreateNS) X(XML_ParserFree) X(XML_SetUserData) X(XML_SetElementHandler) \
    X(XML_SetCharacterDataHandler) X(XML_SetStartDoctypeDeclHandler) X(XML_StopParser) X(XML_Parse) \
    X(XML_GetCurrentLineNumber) X(XML_GetErrorCode) X(XML_ErrorString)
// clang-format on

struct Expat
{
#define TOVANE_EXPAT_MEMBER(name) decltype(&::name) name = nullptr;
    TOVANE_EXPAT_FUNCTIONS(TOVANE_EXPAT_MEMBER)
#undef TOVANE_EXPAT_MEMBER
};

// The library, or nullptr when it cannot be loaded; loaded once and kept.
const Expat* LoadExpat();

// Its file as messages name it.
extern const char* const kExpatFile;

} // namespace loaded
