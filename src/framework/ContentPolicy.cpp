/*
 * Builds a content security policy for a service origin, and separately writes a given policy into
 * a page's HTML. The page is refused when a script tag has no `src` attribute or when there is no
 * head tag.
 */
#include "ContentPolicy.h"

#include <regex>

namespace korvex::framework {

namespace {
/// The WebSocket origin beside an HTTP one: ws for http, wss for https.
std::string socketOrigin(std::string_view origin) {
    if (origin.starts_with("https://"))
        return "wss://" + std::string(origin.substr(8));
    if (origin.starts_with("http://"))
        return "ws://" + std::string(origin.substr(7));
    // An empty origin or any other scheme adds no socket source to the policy.
    return {};
}
} // namespace

std::string contentSecurityPolicy(std::string_view serviceOrigin) {
    std::string service(serviceOrigin);
    while (!service.empty() && service.back() == '/')
        service.pop_back();
    const std::string socket = socketOrigin(service);
    // The separating space is part of the value, so an empty service leaves the directives
    // unchanged.
    const std::string viaService = service.empty() ? "" : " " + service;
    const std::string viaSocket = socket.empty() ? "" : " " + socket;
    return "default-src 'self'; script-src 'self'; object-src 'none'; base-uri 'self'; frame-src 'self'; "
           "connect-src 'self'" +
           viaService + viaSocket + "; img-src 'self' data: blob:" + viaService +
           " https:; media-src 'self' data: blob:" + viaService +
           "; style-src 'self' 'unsafe-inline'; font-src 'self' data:";
}

Result<std::string> withContentSecurityPolicy(std::string_view html, std::string_view policy) {
    const std::string page(html);
    static const std::regex scriptTag(R"(<script\b([^>]*)>)", std::regex::icase);
    // Requiring the start or whitespace before `src` keeps `data-src=` from passing as a script
    // source.
    static const std::regex source(R"((^|\s)src\s*=)", std::regex::icase);
    for (auto it = std::sregex_iterator(page.begin(), page.end(), scriptTag); it != std::sregex_iterator(); ++it)
        if (!std::regex_search((*it)[1].str(), source))
            return Unexpected("index.html has an inline script, which the content security policy blocks: " +
                              it->str());
    // The word boundary keeps `<header>` from matching as the head.
    static const std::regex head(R"(<head\b[^>]*>)", std::regex::icase);
    std::smatch at;
    if (!std::regex_search(page, at, head))
        return Unexpected(std::string("index.html has no <head> to carry the content security policy"));
    // Offset just past the head tag, so the policy precedes whatever the head loads.
    const auto end = std::size_t(at.position(0) + at.length(0));
    return page.substr(0, end) + "\n    <meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(policy) +
           "\" />" + page.substr(end);
}

} // namespace korvex::framework
