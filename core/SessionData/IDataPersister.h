#pragma once
// An object whose state the session store can keep across, for example, a scene reload.

#include <memory>
#include <string>

#include "core/SessionData/Data.h"
#include "core/SessionData/DataSettings.h"

namespace CORE::SessionData {

class IDataPersister {
public:
    virtual ~IDataPersister() = default;
    virtual DataSettings GetDataSettings() = 0;
    virtual void SetDataSettings(std::string dataTag, DataSettings::PersistenceType persistenceType) = 0;
    // A snapshot of the object's state.
    virtual std::shared_ptr<Data<>> SaveData() = 0;
    // Restores the state from a snapshot saved under the object's tag (perhaps by another persister).
    virtual void LoadData(const std::shared_ptr<Data<>>& data) = 0;
};

} // namespace CORE::SessionData
