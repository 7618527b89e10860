// The device's network reachability: whether any network (Wi-Fi, mobile, cable) can be reached.
#pragma once

class Network {
public:
    virtual ~Network() = default;
    virtual bool reachable() const = 0;
};

// A network switched on and off by hand; the headless runner's and the tests' stand-in.
class SwitchableNetwork : public Network {
public:
    bool reachable() const override { return online; }
    bool online = true;
};
