// What the save fuzz targets share: the settings they use and the layers wrapped around an input.
#pragma once

#include <string>

#include "game/base/Base64.h"
#include "game/base/PlayerData.h"
#include "game/base/SaveCodec.h"
#include "game/base/SimpleAES.h"
#include "host/native/OpenSslCrypto.h"

namespace fuzzsaves {

inline const std::string key = "fixture-pass-phrase-26char";
inline const std::string iv = "fixture-iv-18chars";

inline const OpenSslCrypto& crypto() {
    static const OpenSslCrypto instance;
    return instance;
}

inline const SaveCodec& codec() {
    static const SaveCodec instance(crypto(), key, iv);
    return instance;
}

// The record bytes as a save text: Base64, encrypted, Base64.
inline std::string wrapRecord(const std::string& record) {
    const std::string inner = base64Encode({reinterpret_cast<const uint8_t*>(record.data()), record.size()});
    return SimpleAES(crypto(), iv).EncryptString(inner, key) + "\n";
}

}  // namespace fuzzsaves
