#include "KeyNaming.h"

#include "Pmc10.h"

#include <iostream>

KeyNaming::KeyNaming(Pmc10& device)
    : device(device)
{
    device.setKeyObserver(this);
}

KeyNaming::~KeyNaming()
{
    device.setKeyObserver(nullptr);
}

void KeyNaming::wordSent(const std::string& word)
{
    std::cerr << word << std::endl;
}
