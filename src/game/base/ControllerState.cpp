#include "game/base/ControllerState.h"

namespace {

template <class T>
bool writeAs(void* where, const FieldValue& value) {
    const T* v = std::get_if<T>(&value);
    if (!v)
        return false;
    *static_cast<T*>(where) = *v;
    return true;
}

}  // namespace

FieldValue readState(const StateField& field) {
    switch (field.type) {
        case FieldType::Bool:
            return *static_cast<const bool*>(field.where);
        case FieldType::Int16:
            return *static_cast<const int16_t*>(field.where);
        case FieldType::Int32:
            return *static_cast<const int32_t*>(field.where);
        case FieldType::Float:
            return *static_cast<const float*>(field.where);
        case FieldType::Big:
            return *static_cast<const BigAmount*>(field.where);
        case FieldType::DateTime:
            return *static_cast<const DateTime*>(field.where);
    }
    return false;
}

bool writeState(const StateField& field, const FieldValue& value) {
    switch (field.type) {
        case FieldType::Bool:
            return writeAs<bool>(field.where, value);
        case FieldType::Int16:
            return writeAs<int16_t>(field.where, value);
        case FieldType::Int32:
            return writeAs<int32_t>(field.where, value);
        case FieldType::Float:
            return writeAs<float>(field.where, value);
        case FieldType::Big:
            return writeAs<BigAmount>(field.where, value);
        case FieldType::DateTime:
            return writeAs<DateTime>(field.where, value);
    }
    return false;
}
