#pragma once

// A desktop shell that records the web pages asked for instead of opening them.
#include "editor/dialogs/Shell.h"

#include <string>
#include <vector>

namespace oq::test {

class RecordingShell : public Shell
{
public:
    Outcome OpenWebPage(const char *address) override
    {
        addresses.emplace_back(address);
        return Outcome::Ok();
    }
    std::vector<std::string> addresses;
};

}  // namespace oq::test
