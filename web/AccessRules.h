#pragma once

#include <optional>
#include <string>
#include <vector>

// Who may use the panel. A page on another site must never press a key: the
// Host names this server (against DNS rebinding), a foreign Origin is
// refused, and beyond loopback every request carries the access token.
struct AccessPolicy {
    // The names and address literals the Host header may give, lower case.
    std::vector<std::string> hostNames;
    // Listening on every address: any address literal is a name of this server.
    bool anyAddressLiteral = false;
    unsigned short port = 0;
    // Empty on loopback, where no token is asked for.
    std::string token;
};

// The parts of a request the rules look at; an absent header is empty.
struct RequestFacts {
    std::string method;
    std::string path;  // without the query
    std::string query; // after "?", "" for none
    std::string host;
    std::optional<std::string> origin;
    std::string authorization;
    std::string cookie;
};

struct AccessVerdict {
    int status = 0;            // 0 lets the request through; else the refusal
    std::string message;       // why, for the refusal's body
    bool grantsCookie = false; // the token came in the page's address: the answer sets the cookie
};

AccessVerdict judgeRequest(const AccessPolicy& policy, const RequestFacts& request);

// The cookie that carries the token after the page's first load.
constexpr const char* tokenCookieName = "keyweb-token";
std::string tokenCookie(const std::string& token);

// Equal texts, in a time that depends on their lengths only.
bool sameSecret(const std::string& given, const std::string& secret);
