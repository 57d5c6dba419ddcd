#pragma once

#include <string>
#include <vector>

// Ordered list of strings of the tools library: append (push_back), size,
// index, clear, as a vector of strings.
class StringVector : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;
};
