/*
 * Chains the layers of a save text: encode goes from record to bytes to Base64 to encrypted line,
 * and decode undoes them in reverse. Each failing step ends decode with its own SaveLayer and
 * message, so a log can tell a damaged text from a damaged record.
 */
#include "game/base/SaveCodec.h"

#include "game/base/Base64.h"
#include "game/base/RecordFormat.h"

namespace {

DecodedSave failure(SaveLayer layer, std::string error) {
    DecodedSave out;
    out.failedLayer = layer;
    out.error = std::move(error);
    return out;
}

}  // namespace

std::string SaveCodec::encode(const PlayerData& data, std::vector<uint8_t>* record) const {
    std::vector<uint8_t> bytes = RecordFormat::write(data);
    // Must come before the bytes are moved out to `record` below.
    const std::string inner = base64Encode(bytes);
    if (record)
        *record = std::move(bytes);
    return aes_.EncryptString(inner, encryptKey_);
}

DecodedSave SaveCodec::decode(std::string_view text) const {
    // Checked before any decoding, so an oversized text costs no work.
    if (text.size() > maxTextBytes) {
        return failure(SaveLayer::Outer,
                       "the text is " + std::to_string(text.size()) + " bytes, far too long for a save");
    }
    const auto cipher = base64Decode(text);
    if (!cipher)
        return failure(SaveLayer::Outer, "the text is not Base64");
    // A text of nothing but blanks is stopped here, before the cipher sees it.
    if (cipher->empty())
        return failure(SaveLayer::Outer, "the text is empty");
    const auto inner = aes_.decryptBytes(*cipher, encryptKey_);
    if (!inner)
        return failure(SaveLayer::Cipher, "the text does not decrypt (a wrong key or a damaged text)");
    const auto bytes = base64Decode(*inner);
    if (!bytes)
        return failure(SaveLayer::Inner, "the decrypted text is not Base64");
    return decodeRecord(*bytes);
}

DecodedSave SaveCodec::decodeRecord(std::span<const uint8_t> bytes) {
    std::string error;
    auto record = RecordFormat::read(bytes, error);
    if (!record)
        return failure(SaveLayer::Record, "damaged record: " + error);
    DecodedSave out;
    out.record = std::move(record);
    return out;
}
