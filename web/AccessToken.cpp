#include "AccessToken.h"

#include "AtomicFile.h"
#include "SettingsFile.h"
#include "SettingsFolders.h"
#include "WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr std::size_t tokenDigits = 32;
constexpr unsigned userOnly = 0600;

bool isToken(const std::string& text)
{
    return text.size() == tokenDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// random_device draws from the system's secure source (getrandom, rand_s).
std::string newToken()
{
    std::random_device source;
    std::string token;
    for (std::size_t i = 0; i < tokenDigits / 8; ++i) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
        token += digits;
    }
    return token;
}

} // namespace

std::string accessTokenPath()
{
    return userSettingsFolderFile("keyweb.token");
}

std::string loadOrMakeToken(const std::string& path, std::string& problem)
{
    std::string text;
    int error = 0;
    if (readWholeFile(path, text, error)) {
        const std::string token = trimmed(text.substr(0, text.find_first_of("\r\n")));
        if (isToken(token))
            return token;
        problem = path + " holds no access token; remove it, and a new one is made";
        return {};
    }
    if (error != ENOENT) {
        problem = "cannot read " + path + ": " + std::strerror(error);
        return {};
    }
    problem = createFolderFor(path);
    if (!problem.empty())
        return {};
    const std::string token = newToken();
    problem = writeFileAtomically(path, token + "\n", userOnly);
    return problem.empty() ? token : std::string();
}
