/*
 * Wraps an expat parser that runs with namespace processing, so element and attribute names arrive
 * as "namespace|local". Its start, end and text callbacks pass the local name or the text to an
 * XmlHandler, and they halt expat as soon as the handler sets stop. The start of a DOCTYPE also
 * halts expat, and the parser records it so that Feed can report it. Feed hands each piece to
 * XML_Parse in chunks that fit an int, and it marks only the final chunk of the piece flagged last
 * as final. The Parser the constructor allocates is the user data that every callback shares.
 */
#include "table/xml_stream.h"

#include "loaded/expat.h"

#include <climits>
#include <cstring>

namespace table::detail {

namespace {

// Handed to XML_ParserCreateNS, which joins a namespace URI and a local name with it.
constexpr char kNamespaceSeparator = '|';

// The text after the last separator, or the whole name when there is none: "uri|sheetData" gives
// "sheetData". Searching from the end keeps a '|' inside the URI from cutting the local name.
std::string_view LocalName(const char* name)
{
    const char* bar = std::strrchr(name, kNamespaceSeparator);
    return bar != nullptr ? std::string_view(bar + 1) : std::string_view(name);
}

} // namespace

// lib is a reference, so the Expat object must outlive the XmlStream; doctype is set only by the
// declaration callback.
struct XmlStream::Parser
{
    const loaded::Expat& lib;
    XML_Parser expat = nullptr;
    XmlHandler* handler = nullptr;
    bool doctype = false;
};

// Walks the name/value pairs up to the null name and returns the first match. With plain true it
// matches only attributes with no separator in their name; with plain false it matches only
// namespaced ones.
const char* Attribute(const char** attributes, std::string_view local, bool plain)
{
    for (const char** a = attributes; a[0] != nullptr; a += 2) {
        const bool namespaced = std::strchr(a[0], kNamespaceSeparator) != nullptr;
        if (namespaced == !plain && LocalName(a[0]) == local)
            return a[1];
    }
    return nullptr;
}

// If expat cannot create a parser, expat stays null and no callbacks are set; Feed then fails on
// every call.
XmlStream::XmlStream(XmlHandler& handler, const loaded::Expat& expat) : parser(new Parser{expat})
{
    parser->handler = &handler;
    parser->expat = parser->lib.XML_ParserCreateNS(nullptr, kNamespaceSeparator);
    if (parser->expat == nullptr)
        return;
    parser->lib.XML_SetUserData(parser->expat, parser);
    parser->lib.XML_SetElementHandler(
        parser->expat,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* p = static_cast<Parser*>(data);
            p->handler->Start(LocalName(name), attributes);
            // Stopping with XML_FALSE is not resumable: the running XML_Parse returns an error,
            // and Feed returns false with failure left untouched because stop is set.
            if (p->handler->stop)
                p->lib.XML_StopParser(p->expat, XML_FALSE);
        },
        [](void* data, const XML_Char* name) {
            auto* p = static_cast<Parser*>(data);
            p->handler->End(LocalName(name));
            if (p->handler->stop)
                p->lib.XML_StopParser(p->expat, XML_FALSE);
        });
    parser->lib.XML_SetCharacterDataHandler(parser->expat, [](void* data, const XML_Char* text, int length) {
        auto* p = static_cast<Parser*>(data);
        p->handler->Text(std::string_view(text, static_cast<std::size_t>(length)));
        if (p->handler->stop)
            p->lib.XML_StopParser(p->expat, XML_FALSE);
    });
    parser->lib.XML_SetStartDoctypeDeclHandler(parser->expat,
                                               [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                                                   auto* p = static_cast<Parser*>(data);
                                                   p->doctype = true;
                                                   // Halts at the start of the declaration, before
                                                   // expat reads any internal subset.
                                                   p->lib.XML_StopParser(p->expat, XML_FALSE);
                                               });
}

XmlStream::~XmlStream()
{
    if (parser->expat != nullptr)
        parser->lib.XML_ParserFree(parser->expat);
    delete parser;
}

bool XmlStream::Feed(std::string_view piece, bool last, std::string& failure)
{
    if (parser->expat == nullptr) {
        failure = "XML を読む準備ができません";
        return false;
    }
    while (true) {
        // XML_Parse takes an int length, so a larger piece goes in chunks of at most INT_MAX
        // bytes.
        const std::size_t n = piece.size() > INT_MAX ? INT_MAX : piece.size();
        // Only the chunk that ends the last piece is final; earlier chunks of it are not.
        const bool isLast = last && n == piece.size();
        if (parser->lib.XML_Parse(parser->expat, piece.data(), static_cast<int>(n), isLast ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            // The DOCTYPE message is checked first, because that stop was made here and not by the
            // handler.
            if (parser->doctype)
                failure = "文書型宣言（DOCTYPE）があります";
            else if (!parser->handler->stop)
                failure = "XML の形が崩れています（" +
                          std::to_string(parser->lib.XML_GetCurrentLineNumber(parser->expat)) +
                          " 行目: " + parser->lib.XML_ErrorString(parser->lib.XML_GetErrorCode(parser->expat)) + "）";
            return false;
        }
        piece.remove_prefix(n);
        // An empty piece still makes one XML_Parse call with length 0, so Feed("", true, …)
        // finishes the document.
        if (piece.empty())
            return true;
    }
}

} // namespace table::detail
