#pragma once

#include <string>

// The port the user chose for the next opening, or why none may open; the
// port-access layers keep one each.
class PortSelection {
public:
    // What is wrong with spec (see checkPortSpec); when nothing is, spec is
    // the port chosen from now on and no refusal stands.
    std::string choose(const std::string& spec);
    // No port opens, for reason, until the next choice.
    void refuse(const std::string& reason);

    // Empty for the automatic choice.
    const std::string& spec() const { return chosen; }
    // Empty unless refused.
    const std::string& refusal() const { return reason; }

private:
    std::string chosen;
    std::string reason;
};
