// Everything the game asks of its platform, handed to the screen set-up. The scene and the front
// ends choose the implementations; optional services may be absent (null).
#pragma once

class Preferences;
class FileSystem;
class WallClock;
class Random;
class Log;
class Crypto;
class HttpClient;
class Network;
class UrlOpener;
class Audio;
class AdService;

struct Platform {
    Preferences& preferences;
    FileSystem& files;
    WallClock& clock;
    Random& random;
    Log& log;
    Crypto* crypto = nullptr;
    HttpClient* http = nullptr;
    Network* network = nullptr;
    UrlOpener* urls = nullptr;
    Audio* audio = nullptr;
    AdService* ads = nullptr;
};
