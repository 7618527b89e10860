/*
 * Reads and writes controller fields through the record fields' helpers, by type and address.
 */
#include "game/base/ControllerState.h"

FieldValue readState(const StateField& field) {
    return readFieldValue(field.type, field.where);
}

bool writeState(const StateField& field, const FieldValue& value) {
    return writeFieldValue(field.type, field.where, value);
}
