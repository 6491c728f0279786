#include "KeyNaming.h"

#include "DeviceWorker.h"

#include <iostream>

KeyNaming::KeyNaming(DeviceWorker& worker)
    : worker(worker)
{
    worker.addObserver(*this);
}

KeyNaming::~KeyNaming()
{
    worker.removeObserver(*this);
}

void KeyNaming::wordSent(const std::string& word)
{
    std::cerr << word << std::endl;
}
