#pragma once
// Why a load or a display failed.

#include <string>

namespace Engine::AdSdk {

struct AdError {
    enum class Code {
        NoFill,
        NotInitialized,
        InvalidAdUnit,
        NotReady,
        AlreadyShowing,
        DisplayFailed,
    };
    Code code = Code::NoFill;
    std::string message;
};

} // namespace Engine::AdSdk
