#pragma once
// Keeps the last snapshot of each tag for one run of the application. Persisters register to be
// saved and loaded all together; Save and Load also serve persisters that are not registered. The
// settings are read anew at every call. Nothing is written to storage.
//
// The set holds persisters by address, without owning them; a persister that is destroyed while
// registered leaves the set on its own, so no pass ever reaches a destroyed persister.

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/SessionData/IDataPersister.h"
#include "core/SingletonGameObject.h"
#include "platform/services/ProcessState.h"

namespace CORE::SessionData {

class DataPersisterController : public SingletonGameObject<DataPersisterController> {
public:
    DataPersisterController();
    ~DataPersisterController() override;
    DataPersisterController(const DataPersisterController&) = delete;
    DataPersisterController& operator=(const DataPersisterController&) = delete;

    // Ignored when the persister's tag is empty; registering twice keeps one entry.
    void RegisterPersister(IDataPersister& persister);
    void UnregisterPersister(IDataPersister& persister);
    // Forgets the persisters; the snapshots stay.
    void ClearPersisters();

    // Stores dp's snapshot under its tag when its type allows saving (WriteOnly, ReadWrite).
    void Save(IDataPersister& dp);
    // Hands dp the snapshot under its tag when there is one and its type allows loading (ReadOnly, ReadWrite).
    void Load(IDataPersister& dp);
    void SaveAllData();
    void LoadAllData();

    // Removes the persister from every controller that exists (from a persister's destructor).
    static void ForgetEverywhere(IDataPersister& persister);

private:
    template <class Operation> void ForEachRegistered(Operation operation);

    std::unordered_set<IDataPersister*> m_DataPersisters;
    std::map<std::string, std::shared_ptr<Data<>>> m_Store;

    static inline std::vector<DataPersisterController*> liveControllers;
    static inline const Engine::ProcessState::Registration registration{
        "DataPersisterController live controllers", [] { liveControllers.clear(); }};
};

} // namespace CORE::SessionData
