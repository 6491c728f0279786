#pragma once

#include <string>

// The access token asked of every request beyond loopback: 128 random bits
// as 32 hex digits, made at the first such start and kept beside the user's
// settings file, readable by the user alone.
std::string accessTokenPath();

// The token kept at path, made and kept there first when there is none.
// Empty, with problem saying why, when it cannot be read or kept.
std::string loadOrMakeToken(const std::string& path, std::string& problem);
