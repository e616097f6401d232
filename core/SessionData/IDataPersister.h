#pragma once
// An object whose state the session store can keep across, for example, a scene reload. A persister
// leaves every session store it is registered with when it is destroyed.

#include <memory>
#include <string>

#include "core/SessionData/Data.h"
#include "core/SessionData/DataSettings.h"

namespace CORE::SessionData {

class IDataPersister {
public:
    IDataPersister() = default;
    // A copy starts unregistered.
    IDataPersister(const IDataPersister&) {}
    IDataPersister& operator=(const IDataPersister&) { return *this; }
    virtual ~IDataPersister();
    virtual DataSettings GetDataSettings() = 0;
    virtual void SetDataSettings(std::string dataTag, DataSettings::PersistenceType persistenceType) = 0;
    // A snapshot of the object's state.
    virtual std::shared_ptr<Data<>> SaveData() = 0;
    // Restores the state from a snapshot saved under the object's tag (perhaps by another persister).
    virtual void LoadData(const std::shared_ptr<Data<>>& data) = 0;
};

} // namespace CORE::SessionData
