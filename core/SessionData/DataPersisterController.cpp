/*
 * Moves snapshots between persisters and a store keyed by tag. The bulk passes run Save or Load on
 * each registered persister, and those two apply the tag and type checks, so direct calls obey the
 * same rules. A static list of live controllers lets a dying persister be dropped from all of
 * them.
 */
#include "core/SessionData/DataPersisterController.h"

#include <algorithm>
#include <vector>

namespace CORE::SessionData {

using PersistenceType = DataSettings::PersistenceType;

// The list holds this object's address, so the destructor must take it out again, or
// ForgetEverywhere would follow a dangling pointer.
DataPersisterController::DataPersisterController() { liveControllers.push_back(this); }

DataPersisterController::~DataPersisterController()
{
    liveControllers.erase(std::remove(liveControllers.begin(), liveControllers.end(), this), liveControllers.end());
}

// Erasing an address a set does not hold does nothing, so the persister need not know where it was
// registered.
void DataPersisterController::ForgetEverywhere(IDataPersister& persister)
{
    for (DataPersisterController* controller : liveControllers)
        controller->m_DataPersisters.erase(&persister);
}

void DataPersisterController::RegisterPersister(IDataPersister& persister)
{
    if (persister.GetDataSettings().dataTag.empty())
        return;
    m_DataPersisters.insert(&persister);
}

void DataPersisterController::UnregisterPersister(IDataPersister& persister)
{
    m_DataPersisters.erase(&persister);
}

void DataPersisterController::ClearPersisters()
{
    m_DataPersisters.clear();
}

void DataPersisterController::Save(IDataPersister& dp)
{
    const DataSettings settings = dp.GetDataSettings();
    if (settings.dataTag.empty())
        return;
    if (settings.persistenceType != PersistenceType::WriteOnly && settings.persistenceType != PersistenceType::ReadWrite)
        return;
    // SaveData runs before the slot is looked up or created, so if it throws, the tag's earlier
    // snapshot stays.
    m_Store[settings.dataTag] = dp.SaveData();
}

void DataPersisterController::Load(IDataPersister& dp)
{
    const DataSettings settings = dp.GetDataSettings();
    if (settings.dataTag.empty())
        return;
    if (settings.persistenceType != PersistenceType::ReadOnly && settings.persistenceType != PersistenceType::ReadWrite)
        return;
    const auto found = m_Store.find(settings.dataTag);
    if (found == m_Store.end())
        return;
    // A copy of the pointer: LoadData may save into the very slot it reads.
    const std::shared_ptr<Data<>> snapshot = found->second;
    dp.LoadData(snapshot);
}

template <class Operation> void DataPersisterController::ForEachRegistered(Operation operation)
{
    // A persister may register or unregister others while it saves or loads: work from a copy and
    // skip those that left in the meantime.
    const std::vector<IDataPersister*> snapshot(m_DataPersisters.begin(), m_DataPersisters.end());
    // The order is the hash set's, so no persister may count on another going first. One
    // registered during the pass is not in the copy and waits for the next pass.
    for (IDataPersister* persister : snapshot)
        if (m_DataPersisters.contains(persister))
            operation(*persister);
}

void DataPersisterController::SaveAllData()
{
    ForEachRegistered([this](IDataPersister& dp) { Save(dp); });
}

void DataPersisterController::LoadAllData()
{
    ForEachRegistered([this](IDataPersister& dp) { Load(dp); });
}

} // namespace CORE::SessionData
