// Opens an outside address in the device's browser (a new tab on the web); what happens then is
// the device's concern.
#pragma once

#include <string>
#include <vector>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// Keeps the addresses it was asked to open; the headless runner's and the tests' stand-in.
class RecordingUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};
