// Controller fields that the runner reads and sets by "Controller.field" (`state`, `state-set`),
// in the same text forms as the record's fields. A controller lists them in `stateFields()`.
#pragma once

#include <string>
#include <vector>

#include "game/base/PlayerFields.h"

struct StateField {
    std::string name;  // "currentAlgoValue"
    FieldType type;
    void* where;
};

template <class T>
StateField stateField(std::string name, T& value) {
    return {std::move(name), fieldTypeFor<T>(), &value};
}

// A controller whose fields the runner can reach.
class HasState {
public:
    virtual ~HasState() = default;
    virtual std::vector<StateField> stateFields() = 0;
};

FieldValue readState(const StateField& field);
// False (and no change) when the value's type is not the field's.
bool writeState(const StateField& field, const FieldValue& value);
