// An AppHost on in-memory services and a fake clock, for tests of the host and of controllers
// that need no game screen around them.
#pragma once

#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"

struct MemoryHost {
    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock;
    Random random;
    Log log;
    AppHost host{Platform{preferences, files, clock, random, log}};
};
