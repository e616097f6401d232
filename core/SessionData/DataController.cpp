/*
 * Keeps values in the singleton's typed maps, the argument's type choosing the overload and with
 * it the map. Reads share Lookup, which copies the value out or throws, while writes go straight
 * to their map.
 */
#include "core/SessionData/DataController.h"

#include <stdexcept>

namespace CORE::SessionData {

namespace {

// Uses find because operator[] would add a default entry for a missing key. After Set("lives", 3),
// a Get into a string searches only the string map and throws; typeText merely words that message.
template <class T> T Lookup(const std::map<std::string, T>& map, const std::string& key, const char* typeText, T& value)
{
    const auto found = map.find(key);
    if (found == map.end())
        throw std::out_of_range(std::string("No ") + typeText + " data was found with the key - " + key);
    value = found->second;
    return value;
}

} // namespace

std::string DataController::Get(const std::string& key, std::string& value)
{
    return Lookup(Instance().m_StringSavedData, key, "string", value);
}

bool DataController::Get(const std::string& key, bool& value)
{
    return Lookup(Instance().m_BoolSavedData, key, "bool", value);
}

int DataController::Get(const std::string& key, int& value)
{
    return Lookup(Instance().m_IntSavedData, key, "int", value);
}

float DataController::Get(const std::string& key, float& value)
{
    return Lookup(Instance().m_FloatSavedData, key, "float", value);
}

Engine::Vector2 DataController::Get(const std::string& key, Engine::Vector2& value)
{
    return Lookup(Instance().m_Vector2SavedData, key, "Vector2", value);
}

// Taking the text by value lets its buffer move into the slot, which operator[] creates for a new
// key.
void DataController::Set(const std::string& key, std::string value)
{
    Instance().m_StringSavedData[key] = std::move(value);
}

void DataController::Set(const std::string& key, bool value)
{
    Instance().m_BoolSavedData[key] = value;
}

void DataController::Set(const std::string& key, int value)
{
    Instance().m_IntSavedData[key] = value;
}

void DataController::Set(const std::string& key, float value)
{
    Instance().m_FloatSavedData[key] = value;
}

void DataController::Set(const std::string& key, Engine::Vector2 value)
{
    Instance().m_Vector2SavedData[key] = value;
}

} // namespace CORE::SessionData
