#include "AccessRules.h"

#include "QueryText.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct HostAndPort {
    std::string host;
    std::string port;
    bool bracketed = false;
};

// "name:port", "1.2.3.4:port", "[::1]:port", each with the port optional.
std::optional<HostAndPort> splitHost(const std::string& value)
{
    HostAndPort split;
    std::size_t afterHost = 0;
    if (!value.empty() && value.front() == '[') {
        const std::size_t close = value.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        split.host = value.substr(1, close - 1);
        split.bracketed = true;
        afterHost = close + 1;
    } else {
        afterHost = std::min(value.find(':'), value.size());
        split.host = value.substr(0, afterHost);
    }
    if (afterHost < value.size()) {
        if (value[afterHost] != ':')
            return std::nullopt;
        split.port = value.substr(afterHost + 1);
    }
    if (split.host.empty())
        return std::nullopt;
    return split;
}

bool isAddressLiteral(const HostAndPort& split)
{
    boost::system::error_code error;
    const boost::asio::ip::address address = boost::asio::ip::make_address(split.host, error);
    return !error && address.is_v6() == split.bracketed;
}

bool namesThisServer(const AccessPolicy& policy, const std::string& hostHeader)
{
    const std::optional<HostAndPort> split = splitHost(lowerCase(hostHeader));
    if (!split)
        return false;
    const std::string port = split->port.empty() ? "80" : split->port;
    if (port != std::to_string(policy.port))
        return false;
    const bool known = std::find(policy.hostNames.begin(), policy.hostNames.end(), split->host)
        != policy.hostNames.end();
    return known || (policy.anyAddressLiteral && isAddressLiteral(*split));
}

std::string cookieValue(const std::string& header, const std::string& name)
{
    std::size_t at = 0;
    while (at < header.size()) {
        const std::size_t end = std::min(header.find(';', at), header.size());
        std::string pair = header.substr(at, end - at);
        pair.erase(0, pair.find_first_not_of(' '));
        if (pair.compare(0, name.size() + 1, name + "=") == 0)
            return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

std::string bearerToken(const std::string& authorization)
{
    const std::string scheme = "bearer ";
    if (lowerCase(authorization.substr(0, scheme.size())) != scheme)
        return {};
    return authorization.substr(scheme.size());
}

} // namespace

bool sameSecret(const std::string& given, const std::string& secret)
{
    if (given.size() != secret.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < secret.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
    return difference == 0;
}

std::string tokenCookie(const std::string& token)
{
    return std::string(tokenCookieName) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
}

AccessVerdict judgeRequest(const AccessPolicy& policy, const RequestFacts& request)
{
    if (!namesThisServer(policy, request.host))
        return {421, "this server does not answer to the host " + request.host, false};
    bool grantsCookie = false;
    if (!policy.token.empty()) {
        const bool pageLoad = request.method == "GET" && request.path == "/";
        const bool inQuery = pageLoad && sameSecret(queryParameter(request.query, "token"), policy.token);
        const bool allowed = inQuery || sameSecret(bearerToken(request.authorization), policy.token)
            || sameSecret(cookieValue(request.cookie, tokenCookieName), policy.token);
        if (!allowed)
            return {401, "the access token is missing or wrong: open the address the server printed", false};
        grantsCookie = inQuery;
    }
    if (request.origin && lowerCase(*request.origin) != "http://" + lowerCase(request.host))
        return {403, "requests from another site are refused", false};
    return {0, {}, grantsCookie};
}
