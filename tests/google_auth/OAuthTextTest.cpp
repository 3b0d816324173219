/*
 * Checks the text side of a browser sign-in without any network: building the authorization
 * address, reading the request that comes back, splitting and decoding its parameters, drawing the
 * state and forming the answer page. Most tests are tables of inputs with exact results, including
 * malformed input, which must give a defined result.
 */
#include "google_auth/OAuthText.h"

#include <gtest/gtest.h>

using namespace korvex::google_auth;

TEST(OAuthText, PercentEncoding) {
    // Letters, digits and "-._~" pass unchanged. Encoding goes by byte, so the two UTF-8 bytes of
    // "é" become two escapes.
    const std::pair<std::string, std::string> cases[] = {
        {"openid email profile", "openid%20email%20profile"},
        {"http://127.0.0.1:54545/callback", "http%3A%2F%2F127.0.0.1%3A54545%2Fcallback"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a+b/c=", "a%2Bb%2Fc%3D"},
        {"é", "%C3%A9"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(percentEncode(in), out) << in;
}

// The whole address is compared, so the order of the parameters is fixed here too.
TEST(OAuthText, AuthorizationUrl) {
    EXPECT_EQ(
        authorizationUrl("1234567890123-abc.apps.googleusercontent.com", "http://127.0.0.1:54545/callback", "AbC123"),
        "https://accounts.google.com/o/oauth2/v2/auth?client_id=1234567890123-abc.apps.googleusercontent.com"
        "&redirect_uri=http%3A%2F%2F127.0.0.1%3A54545%2Fcallback&response_type=code"
        "&scope=openid%20email%20profile&state=AbC123&access_type=online");
}

// Only complete escapes are decoded, with hex digits in either case; broken ones stay as written.
// A plus sign stays a plus, not a space. If the decoded bytes are not UTF-8, the result is empty.
TEST(OAuthText, ValueDecoding) {
    const std::pair<std::string, std::string> cases[] = {
        {"4%2F0Ab", "4/0Ab"},
        {"4%2f0Ab", "4/0Ab"},
        {"a+b", "a+b"},
        {"100%", "100%"},
        {"%zz1", "%zz1"},
        {"%4", "%4"},
        {"%C3%A9t%C3%A9", "été"},
        {"%C3", ""} /* not UTF-8 */,
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(percentDecodeValue(in), out) << in;
}

TEST(OAuthText, RequestParsing) {
    struct Case {
        const char* request;
        bool callback;
        const char* query;
    };
    // The path is matched by its beginning, so "/callbackx" counts, but without a query even
    // "/callback" does not. The query starts at the first '?' and keeps later ones, and runs of
    // spaces between the parts are accepted.
    const Case cases[] = {
        {"GET /callback?code=x&state=y HTTP/1.1\r\nHost: a\r\n\r\n", true, "code=x&state=y"},
        {"GET /callbackx?code=x HTTP/1.1\r\n", true, "code=x"},
        {"GET /callback HTTP/1.1\r\n", false, ""},
        {"GET /favicon.ico HTTP/1.1\r\n", false, ""},
        {"GET   /callback?a=1?b=2   HTTP/1.1\r\n", true, "a=1?b=2"},
        {"", false, ""},
        {"garbage", false, ""},
    };
    for (const auto& c : cases) {
        auto t = parseRequest(c.request);
        EXPECT_EQ(t.isCallback, c.callback) << c.request;
        EXPECT_EQ(t.query, c.query) << c.request;
    }
}

TEST(OAuthText, CallbackParametersKeepTheLastOfEachKey) {
    // A key with no '=' is kept with an empty value, as "error" shows, while "x" is dropped. Keys
    // are case-sensitive, so "Code" does not stand in for "code".
    auto p = callbackParameters("code=a&state=s1&code=b&noise&error&x=1");
    EXPECT_EQ(p.at("code"), "b");
    EXPECT_EQ(p.at("state"), "s1");
    EXPECT_EQ(p.at("error"), "");
    EXPECT_FALSE(p.contains("x"));
    EXPECT_FALSE(callbackParameters("Code=a").contains("code"));
}

TEST(OAuthText, StateIsDrawnFromLettersAndDigits) {
    // With 62 possible characters in 24 places, two fair draws are practically never equal, so a
    // match points to a fixed or repeated source.
    const auto a = randomState(24), b = randomState(24);
    EXPECT_EQ(a.size(), 24u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
}

TEST(OAuthText, AnswerIsAComplete200Response) {
    const auto& r = answerResponse();
    ASSERT_TRUE(r.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "));
    const auto headerEnd = r.find("\r\n\r\n");
    // 16 is the length of "Content-Length: ", and the 4 below is the blank line that ends the
    // headers. The length counts bytes, which matters because the Arabic text takes more bytes
    // than characters.
    const auto length = std::stoul(r.substr(r.find("Content-Length: ") + 16));
    EXPECT_EQ(r.size() - headerEnd - 4, length);
    EXPECT_NE(r.find("Connection: close"), std::string::npos);
    EXPECT_NE(r.find("تمّ تسجيل الدخول بنجاح"), std::string::npos);
    EXPECT_NE(r.find("lang=\"ar\""), std::string::npos);
}
