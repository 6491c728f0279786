#pragma once

#include <string>

// The value of the parameter name in a query ("a=1&name=x"), as sent; "" when
// it is not there.
std::string queryParameter(const std::string& query, const std::string& name);

// The text a query's value encodes: "%2F" as "/", "+" as a space. A "%" not
// followed by two hex digits stays as it is.
std::string percentDecoded(const std::string& text);
