// The XML reader of the object serializer over the input as text: it gives a whole object or
// nothing, or refuses with std::invalid_argument; never anything else. A whole object writes and
// reads back to the same text.

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/ObjectSerializer.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SerializerFuzzRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Serializer = CORE::ObjectSerializer<SerializerFuzz::Record>;
    std::optional<SerializerFuzz::Record> read;
    try {
        read = Serializer::XMLDeserializeFromString(std::string(FuzzSupport::AsText(data, size)));
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (!read)
        return 0;
    const std::string once = Serializer::XMLSerializeToString(*read);
    const std::string twice = Serializer::XMLSerializeToString(*Serializer::XMLDeserializeFromString(once));
    if (once != twice)
        std::abort();
    return 0;
}
