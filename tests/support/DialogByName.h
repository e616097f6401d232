#pragma once
// Finds a dialog of the scene by its name, open or hidden.

#include <stdexcept>
#include <string>

#include "core/UI/Dialog.h"

namespace TestSupport {

// std::out_of_range when no dialog of that name and kind exists.
template <class Kind> Kind& DialogByName(const std::string& name)
{
    for (CORE::UI::Dialog* dialog : CORE::UI::Dialog::Dialogs())
        if (dialog->DialogName() == name)
            if (auto* kind = dynamic_cast<Kind*>(dialog))
                return *kind;
    throw std::out_of_range("no dialog " + name);
}

} // namespace TestSupport
