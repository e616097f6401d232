/*
 * Destruction unregisters the persister here, so its header needn't include the controller.
 */
#include "core/SessionData/IDataPersister.h"

#include "core/SessionData/DataPersisterController.h"

namespace CORE::SessionData {

IDataPersister::~IDataPersister() { DataPersisterController::ForgetEverywhere(*this); }

} // namespace CORE::SessionData
