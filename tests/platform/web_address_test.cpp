/*
 * Checks IsWebAddress against a table. Accepted addresses use an http or https scheme in any
 * letter case and have a non-empty host, and the rows show user, port, bracketed host, query and
 * fragment are all allowed. Refused addresses include other schemes, text without a scheme, and
 * any blank, control, quote, angle bracket, backslash, backquote, pipe, non-ASCII byte or
 * malformed percent escape.
 */
#include "platform/web_page.h"
#include "support/gtest_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct AddressCase
{
    std::string name;
    std::string address;
    bool accepted;
    // Prints only the name, which keeps control characters out of gtest's output.
    friend void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.name; }
};

class WebAddressTest : public testing::TestWithParam<AddressCase>
{
};

TEST_P(WebAddressTest, AcceptsOnlyPlainWebAddresses)
{
    // The address is streamed on failure so the offending row is visible.
    EXPECT_EQ(platform::IsWebAddress(GetParam().address), GetParam().accepted) << GetParam().address;
}

// The host must be non-empty even when a user, port, query or path follows, and brackets must hold
// something.
const AddressCase kCases[] = {
    {"DownloadPage", "https://www.post.japanpost.jp/zipcode/dl/kogaki-zip.html", true},
    {"PlainHttp", "http://example.jp/", true},
    {"HostOnly", "https://example.jp", true},
    {"UpperCaseSchemeQueryAndFragment", "HTTPS://Example.JP/a?b=1&c=2#top", true},
    {"UserAndPort", "https://user@example.jp:8080/x", true},
    {"BracketedHost", "http://[::1]/", true},
    {"PercentEncoded", "https://example.jp/%E9%83%B5", true},
    {"FileScheme", "file:///etc/passwd", false},
    {"JavascriptScheme", "javascript:alert(1)", false},
    {"MailtoScheme", "mailto:someone@example.jp", false},
    {"FtpScheme", "ftp://example.jp/", false},
    {"BarePath", "/usr/bin/xterm", false},
    {"NoScheme", "example.jp/page", false},
    {"Empty", "", false},
    {"SchemeWithoutHost", "https://", false},
    {"PathWithoutHost", "https:///path", false},
    {"QueryWithoutHost", "https://?q=1", false},
    {"PortWithoutHost", "https://:443/", false},
    {"UserWithoutHost", "https://user@/", false},
    {"EmptyBrackets", "https://[]/", false},
    {"LeadingBlank", " https://example.jp/", false},
    {"BlankInside", "https://exam ple.jp/", false},
    {"NewlineAtEnd", "https://example.jp/\n", false},
    {"TabInside", "https://example.jp/\tx", false},
    {"DeleteCharacter", "https://example.jp/\x7F", false},
    {"QuoteAndAmpersandTrick", "https://x/\"&calc", false},
    {"AngleBrackets", "https://x/<script>", false},
    {"Backslash", "https://x/a\\b", false},
    {"Backquote", "https://x/`id`", false},
    {"Pipe", "https://x/a|b", false},
    {"BadPercentEscape", "https://x/%zz", false},
    {"CutPercentEscape", "https://x/%4", false},
    {"NonAsciiHost", "https://\xE4\xBE\x8B.jp/", false},
};

INSTANTIATE_TEST_SUITE_P(Table, WebAddressTest, testing::ValuesIn(kCases), testsupport::CaseName());

} // namespace
