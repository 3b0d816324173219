/*
 * Turns sign-in data into URL text and browser requests back into data, without touching a socket.
 * On the way out, a state drawn through secureUniform goes into the consent address, with each
 * variable part percent-encoded. On the way back, parseRequest cuts the query out of the raw
 * request and callbackParameters splits and decodes it. Nothing is kept between calls except
 * constants built on first use.
 */
#include "OAuthText.h"

#include "common/Utf8Text.h"

namespace korvex::google_auth {

namespace {

// The -1 for a non-hex character lets the decoder tell a broken escape from a real digit; 'b' and
// 'B' both give 11.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string percentEncode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a negative char would make c >> 4 a negative index into the
    // digits. The two bytes of "é", C3 A9, become "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

std::string percentDecodeValue(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two more characters, so a "%" at or next to the end is copied as it is.
        // "%2F" gives 2 * 16 + 15 = 47, which is "/".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    // Checked on the whole result, not per escape, because one character may be spread over
    // several escapes, as in "%C3%A9".
    return isValidUtf8(out) ? out : std::string();
}

std::map<std::string, std::string> callbackParameters(std::string_view query) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    // Equality is allowed so that an empty query or a trailing "&" yields one last empty piece,
    // which matches no key. The step to end + 1 then passes the size and ends the loop.
    while (start <= query.size()) {
        const auto end = std::min(query.find('&', start), query.size());
        const auto piece = query.substr(start, end - start);
        const auto eq = piece.find('=');
        const auto key = piece.substr(0, eq);
        // A piece without "=" is all key, and its value is empty. Further "=" signs stay in the
        // value: "code=a=b" gives "a=b".
        const auto value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
        // Keys are compared undecoded, so a percent-encoded spelling of a name is ignored.
        if (key == "code" || key == "state" || key == "error")
            out[std::string(key)] = percentDecodeValue(value);
        start = end + 1;
    }
    return out;
}

RequestTarget parseRequest(std::string_view requestBytes) {
    // The views below point into this string, so it must outlive them; the query is copied out
    // before the return.
    const std::string text = toValidUtf8(requestBytes);
    const auto lineEnd = text.find_first_of("\r\n");
    const std::string_view line = std::string_view(text).substr(0, lineEnd);
    // The request target is the second whitespace-separated item of the request line.
    std::size_t pos = 0, index = 0;
    std::string_view target;
    while (pos < line.size()) {
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
            ++pos;
        const auto begin = pos;
        while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos])))
            ++pos;
        // Items count from 0, so in "GET /callback?code=a HTTP/1.1" the path has index 1. With
        // fewer than two items the target stays empty and the result is not a callback.
        if (pos > begin && index++ == 1) {
            target = line.substr(begin, pos - begin);
            break;
        }
    }
    RequestTarget out;
    const auto q = target.find('?');
    if (target.starts_with("/callback") && q != std::string_view::npos) {
        out.isCallback = true;
        out.query = std::string(target.substr(q + 1));
    }
    return out;
}

std::string authorizationUrl(std::string_view clientId, std::string_view redirectUri, std::string_view state) {
    // The spaces between the scopes are encoded too, giving "openid%20email%20profile".
    return "https://accounts.google.com/o/oauth2/v2/auth?client_id=" + percentEncode(clientId) +
           "&redirect_uri=" + percentEncode(redirectUri) +
           "&response_type=code&scope=" + percentEncode("openid email profile") + "&state=" + percentEncode(state) +
           "&access_type=online";
}

// Each character is an independent draw from 62, so a length of 24 carries about 142 bits.
std::string randomState(std::size_t length) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        out += alphabet[secureUniform(std::uint32_t(alphabet.size()))];
    return out;
}

const std::string& answerResponse() {
    static const std::string response = [] {
        const std::string page =
            "<!doctype html>\n<html lang=\"ar\" dir=\"rtl\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Korvex</title>\n"
            "<style>\nhtml,body{margin:0;height:100%}\n"
            "body{background:#0e1626;color:#e2e8f0;font-family:\"Segoe UI\",Tahoma,sans-serif;display:flex;"
            "align-items:center;justify-content:center}\n"
            ".card{background:#1e293b;padding:32px 40px;border-radius:12px;max-width:420px;text-align:center;"
            "box-shadow:0 10px 30px rgba(0,0,0,.35)}\n"
            "h1{font-size:20px;margin:0 0 12px}\np{font-size:14px;color:#94a3b8;margin:0}\n</style>\n</head>\n"
            "<body>\n<div class=\"card\">\n<h1>تمّ تسجيل الدخول بنجاح</h1>\n"
            "<p>يمكنك إغلاق هذه النافذة والعودة إلى تطبيق Korvex.</p>\n</div>\n"
            "<script>\ntry{window.open('','_self');}catch(e){}\ntry{window.close();}catch(e){}\n</script>\n"
            "</body>\n</html>\n";
        // The length is counted in bytes, as HTTP requires; the Arabic letters take two bytes each
        // in UTF-8, so a character count would cut the page short.
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
               std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
    }();
    return response;
}

} // namespace korvex::google_auth
