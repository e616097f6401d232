#pragma once
// The JSON form the bank reader works on, shared by the reader of the questions and the reader of
// their story fields.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/NumberText.h"

using BankJson = nlohmann::ordered_json;

// The member of this name as written, else the first one whose name differs only in letter case;
// nullptr when there is none or its value is null.
inline const BankJson* BankMember(const BankJson& object, std::string_view name)
{
    const BankJson* match = nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == name) {
            match = &it.value();
            break;
        }
        if (!match && CORE::NumberText::EqualsIgnoringCase(it.key(), name))
            match = &it.value();
    }
    return match && !match->is_null() ? match : nullptr;
}
