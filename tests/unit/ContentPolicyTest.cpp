/*
 * Checks the policy text built from a service address and its insertion into an HTML page. The
 * first test compares whole strings, so the order and spacing of the directives count as well as
 * their content. The second feeds small pages to the inserter, which returns either the changed
 * page or an error text.
 */
#include "framework/ContentPolicy.h"

#include <gtest/gtest.h>

using namespace korvex::framework;

TEST(ContentPolicy, ConnectionsAndPicturesFollowTheServiceOrigin) {
    EXPECT_EQ(contentSecurityPolicy("http://127.0.0.1:8787/"),
              "default-src 'self'; script-src 'self'; object-src 'none'; base-uri 'self'; frame-src 'self'; "
              "connect-src 'self' http://127.0.0.1:8787 ws://127.0.0.1:8787; "
              "img-src 'self' data: blob: http://127.0.0.1:8787 https:; "
              "media-src 'self' data: blob: http://127.0.0.1:8787; style-src 'self' 'unsafe-inline'; "
              "font-src 'self' data:");
    // The websocket scheme follows the page scheme: http gives ws, https gives wss. The address
    // above ends in a slash and this one does not, yet both appear in the policy as a bare origin.
    const std::string secure = contentSecurityPolicy("https://chat.example");
    EXPECT_NE(secure.find("connect-src 'self' https://chat.example wss://chat.example;"), std::string::npos);
    // Without a service the pages reach only the bundle.
    EXPECT_NE(contentSecurityPolicy("").find("connect-src 'self';"), std::string::npos);
}

TEST(ContentPolicy, GoesFirstInTheHeadAndRefusesInlineScripts) {
    const auto page = withContentSecurityPolicy(
        "<!doctype html>\n<html lang=\"ar\">\n  <head>\n    <meta charset=\"UTF-8\" />\n"
        "    <script type=\"module\" crossorigin src=\"/assets/index.js\"></script>\n  </head>\n"
        "  <body><script src=\"/splash-route.js\"></script></body>\n</html>\n",
        "script-src 'self'");
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(*page, "<!doctype html>\n<html lang=\"ar\">\n  <head>\n    <meta http-equiv=\"Content-Security-Policy\" "
                     "content=\"script-src 'self'\" />\n    <meta charset=\"UTF-8\" />\n"
                     "    <script type=\"module\" crossorigin src=\"/assets/index.js\"></script>\n  </head>\n"
                     "  <body><script src=\"/splash-route.js\"></script></body>\n</html>\n");

    // The refusal covers a script in the body, a tag in capitals, and a tag whose data-src must
    // not pass for src.
    for (const char* inline_ : {"<head></head><body><script>go()</script></body>",
                                "<head><SCRIPT type=\"module\">import './x.js'</SCRIPT></head>",
                                "<head><script data-src=\"x\">go()</script></head>"}) {
        const auto refused = withContentSecurityPolicy(inline_, "script-src 'self'");
        ASSERT_FALSE(refused) << inline_;
        EXPECT_TRUE(refused.error().starts_with("index.html has an inline script")) << refused.error();
    }
    // Without a head there is no place for the meta tag, so the result is an error and not an
    // unprotected page.
    EXPECT_FALSE(withContentSecurityPolicy("<p>no head</p>", "x"));
}
