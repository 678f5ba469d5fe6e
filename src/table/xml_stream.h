#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace loaded {
struct Expat;
}

// XML read in pieces as it is unpacked (expat), so that no part of a workbook is held whole.
namespace table::detail {

// Receives the elements by their local names (the namespace left off: workbooks of the strict
// form use other namespaces for the same names).
class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    // attributes: expat's list of name, value, name, value, …, nullptr; a namespaced
    // attribute's name is "namespace|local".
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
    // Set by a handler to stop the parse; Feed then fails with it.
    bool stop = false;
};

// The value of the attribute with that local name (in any namespace, or none when plain is
// true), or nullptr.
const char* Attribute(const char** attributes, std::string_view local, bool plain = true);

class XmlStream
{
public:
    XmlStream(XmlHandler& handler, const loaded::Expat& expat);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // False when the XML is broken, has a document type declaration (a workbook never has
    // one, and it is where entity expansion attacks live) or the handler stopped it; failure
    // then says what and where, unless the handler stopped it.
    bool Feed(std::string_view piece, bool last, std::string& failure);

private:
    struct Parser;
    Parser* parser;
};

} // namespace table::detail
