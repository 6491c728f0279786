#pragma once

#include "FakePort.h"
#include "KeyObserver.h"
#include "KeyWords.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// What the device tells, printed where keysend prints it: the way back on
// standard output, warnings on standard error.
class ConsoleTelling : public KeyObserver {
public:
    void wayBackTold(const std::string& wayBack) override { std::cout << wayBack << std::flush; }
    void warning(const std::string& text) override { std::cerr << text << std::endl; }
};

// Redirects a standard stream into a string for the life of the object.
class StreamCapture {
public:
    explicit StreamCapture(std::ios& stream)
        : stream(stream)
        , saved(stream.rdbuf(captured.rdbuf()))
    {
    }
    ~StreamCapture() { stream.rdbuf(saved); }
    std::string text() const { return captured.str(); }

private:
    std::ios& stream;
    std::ostringstream captured;
    std::streambuf* saved;
};

// Feeds a fixed text to std::cin for the life of the object.
class InputFeed {
public:
    explicit InputFeed(const std::string& text)
        : input(text)
        , saved(std::cin.rdbuf(input.rdbuf()))
    {
        std::cin.clear();
    }
    ~InputFeed()
    {
        std::cin.rdbuf(saved);
        std::cin.clear();
    }

private:
    std::istringstream input;
    std::streambuf* saved;
};
