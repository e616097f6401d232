#pragma once
// A typed blackboard for one run of the application: strings, bools, ints, floats and 2D vectors by
// text key, one map per type (the same key in two maps names two values). Nothing is written to
// storage.
//
//   DataController::Set("lives", 3);
//   int lives;
//   DataController::Get("lives", lives);   // std::out_of_range when no int is stored under "lives"

#include <map>
#include <string>

#include "core/SingletonGameObject.h"
#include "platform/base/Math.h"

namespace CORE::SessionData {

class DataController : public SingletonGameObject<DataController> {
public:
    // The value stored under the key in the map of the value's type, also written to `value`.
    // A key that map does not hold throws std::out_of_range and leaves `value` as it was.
    static std::string Get(const std::string& key, std::string& value);
    static bool Get(const std::string& key, bool& value);
    static int Get(const std::string& key, int& value);
    static float Get(const std::string& key, float& value);
    static Engine::Vector2 Get(const std::string& key, Engine::Vector2& value);

    // Stores the value under the key in the map of its type, replacing what was there.
    static void Set(const std::string& key, std::string value);
    static void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
    static void Set(const std::string& key, bool value);
    static void Set(const std::string& key, int value);
    static void Set(const std::string& key, float value);
    static void Set(const std::string& key, Engine::Vector2 value);

private:
    std::map<std::string, std::string> m_StringSavedData;
    std::map<std::string, bool> m_BoolSavedData;
    std::map<std::string, int> m_IntSavedData;
    std::map<std::string, float> m_FloatSavedData;
    std::map<std::string, Engine::Vector2> m_Vector2SavedData;
};

} // namespace CORE::SessionData
