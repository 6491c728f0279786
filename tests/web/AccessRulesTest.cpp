/*
 * Checks by example which web requests are let in and how the listening address is read. The
 * request tests build one policy and one acceptable request, spoil a single field and compare the
 * status that judgeRequest gives, where 0 means let in. The remaining tests cover the comparison
 * of secrets and the parsing of address and port, where an empty return text means success.
 */
#include "AccessRules.h"
#include "ListenAddress.h"

#include <gtest/gtest.h>

namespace {

const std::string token = "0123456789abcdef0123456789abcdef";

AccessPolicy lanPolicy()
{
    return {{"192.168.1.5", "pi.local"}, false, 8710, token};
}

// Passes under lanPolicy() when the host is right, so a test that changes one field knows that
// field caused the status.
RequestFacts request(const std::string& host)
{
    RequestFacts facts;
    facts.method = "GET";
    facts.path = "/api/state";
    facts.host = host;
    facts.authorization = "Bearer " + token;
    return facts;
}

TEST(AccessRules, HostMustNameThisServerOnItsPort)
{
    AccessPolicy policy = lanPolicy();
    EXPECT_EQ(judgeRequest(policy, request("192.168.1.5:8710")).status, 0);
    EXPECT_EQ(judgeRequest(policy, request("PI.local:8710")).status, 0);
    // In turn: a foreign name, a wrong port, no port, nothing, an address the policy does not
    // list, and a character after the port.
    for (const char* host : {"evil.example:8710", "192.168.1.5:8711", "192.168.1.5", "", "[::1]:8710", "pi.local:8710x"})
        EXPECT_EQ(judgeRequest(policy, request(host)).status, 421) << host;

    // On every address, any address literal names the server, never a DNS name.
    policy.anyAddressLiteral = true;
    EXPECT_EQ(judgeRequest(policy, request("10.0.0.7:8710")).status, 0);
    EXPECT_EQ(judgeRequest(policy, request("[fe80::1]:8710")).status, 0);
    EXPECT_EQ(judgeRequest(policy, request("rebind.example:8710")).status, 421);
    // An IPv6 literal needs its brackets, even where any literal is accepted.
    EXPECT_EQ(judgeRequest(policy, request("fe80::1:8710")).status, 421);
}

TEST(AccessRules, TokenComesAsBearerCookieOrInThePageAddressOnly)
{
    const AccessPolicy policy = lanPolicy();
    RequestFacts facts = request("pi.local:8710");
    facts.authorization.clear();
    EXPECT_EQ(judgeRequest(policy, facts).status, 401);
    facts.cookie = "other=1; keyweb-token=" + token;
    EXPECT_EQ(judgeRequest(policy, facts).status, 0);
    // Dropping the first character and adding one keeps the length at 32, so only the content can
    // fail.
    facts.cookie = "keyweb-token=" + token.substr(1) + "0";
    EXPECT_EQ(judgeRequest(policy, facts).status, 401);

    facts.cookie.clear();
    facts.query = "token=" + token;
    EXPECT_EQ(judgeRequest(policy, facts).status, 401) << "only the page trades the address's token";
    facts.path = "/";
    const AccessVerdict verdict = judgeRequest(policy, facts);
    EXPECT_EQ(verdict.status, 0);
    EXPECT_TRUE(verdict.grantsCookie);
    EXPECT_EQ(tokenCookie(token), "keyweb-token=" + token + "; Path=/; HttpOnly; SameSite=Strict");
}

TEST(AccessRules, ForeignOriginIsRefused)
{
    RequestFacts facts = request("pi.local:8710");
    facts.origin = "http://pi.local:8710";
    EXPECT_EQ(judgeRequest(lanPolicy(), facts).status, 0);
    // These differ in host, in scheme and in port; "null" is what browsers send for an opaque
    // origin.
    for (const char* origin : {"http://evil.example", "null", "https://pi.local:8710", "http://pi.local:8711"}) {
        facts.origin = origin;
        EXPECT_EQ(judgeRequest(lanPolicy(), facts).status, 403) << origin;
    }
}

TEST(AccessRules, SecretsCompareWhole)
{
    EXPECT_TRUE(sameSecret(token, token));
    EXPECT_FALSE(sameSecret(token + "0", token));
    EXPECT_FALSE(sameSecret("", token));
    EXPECT_FALSE(sameSecret(token.substr(0, 31) + "0", token));
}

TEST(ListenAddress, ReadsAddressAndPort)
{
    ListenAddress address;
    EXPECT_EQ(parseListenAddress("0.0.0.0:0", address), "");
    EXPECT_EQ(address.addresses, std::vector<std::string>{"0.0.0.0"});
    EXPECT_EQ(address.port, 0);
    EXPECT_FALSE(isLoopbackOnly(address));
    EXPECT_EQ(parseListenAddress("[::1]:8000", address), "");
    EXPECT_EQ(address.port, 8000);
    EXPECT_TRUE(isLoopbackOnly(address));
    EXPECT_TRUE(isLoopbackOnly(defaultListenAddress()));
    // 65536 is one past the highest port, and brackets are for IPv6 only.
    for (const char* bad : {"8710", "localhost:8710", "::1:8710", "1.2.3.4:", "1.2.3.4:65536", "1.2.3.4:-1", "[1.2.3.4]:80"})
        EXPECT_NE(parseListenAddress(bad, address), "") << bad;
}

} // namespace
