#include "DeviceTelling.h"

DeviceTelling::DeviceTelling(DeviceWorker& worker, std::ostream* wayBack, std::ostream& warnings)
    : worker(worker)
    , wayBack(wayBack)
    , warnings(warnings)
{
    worker.addObserver(*this);
}

DeviceTelling::~DeviceTelling()
{
    worker.removeObserver(*this);
}

void DeviceTelling::wayBackTold(const std::string& words)
{
    if (wayBack)
        *wayBack << words << std::flush;
}

void DeviceTelling::warning(const std::string& text)
{
    warnings << text << std::endl;
}
