#pragma once
// The object the serializer fuzz targets read: numbers, a truth value, texts, a list and a map of
// nested objects, so every kind of field the archives handle meets broken input. Its seeds in
// tests/fuzz/corpus/Serializer*/ were written by ObjectSerializer<SerializerFuzz::Record>.

#include <map>
#include <string>
#include <vector>

#include <cereal/cereal.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

namespace SerializerFuzz {

struct Item {
    std::string name;
    int count = 0;
    template <class Archive> void serialize(Archive& ar) { ar(CEREAL_NVP(name), CEREAL_NVP(count)); }
};

struct Record {
    int number = 0;
    float ratio = 0;
    bool flag = false;
    std::string text;
    std::vector<int> values;
    std::vector<Item> items;
    std::map<std::string, Item> byName;
    template <class Archive> void serialize(Archive& ar)
    {
        ar(CEREAL_NVP(number), CEREAL_NVP(ratio), CEREAL_NVP(flag), CEREAL_NVP(text), CEREAL_NVP(values),
           CEREAL_NVP(items), CEREAL_NVP(byName));
    }
};

} // namespace SerializerFuzz
