#pragma once
// Where a persister's snapshot goes in the session store (its tag) and which ways it may travel.

#include <cstdint>
#include <string>

namespace CORE::SessionData {

class DataSettings {
public:
    enum class PersistenceType : std::int32_t {
        DoNotPersist = 0,
        ReadOnly = 1,  // may be loaded, never saved
        WriteOnly = 2, // saved, never loaded
        ReadWrite = 3,
    };

    // An empty tag is no tag: such a persister is neither registered, saved nor loaded.
    std::string dataTag;
    PersistenceType persistenceType = PersistenceType::ReadWrite;
};

} // namespace CORE::SessionData
