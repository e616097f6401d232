// The binary reader of the object serializer over a file holding the input: it gives a whole object
// or nothing, or refuses with std::invalid_argument; never anything else. A whole object writes and
// reads back to the same bytes.

#include <cstdlib>
#include <stdexcept>

#include "core/ObjectSerializer.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SerializerFuzzRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Serializer = CORE::ObjectSerializer<SerializerFuzz::Record>;
    const auto file = FuzzSupport::DataDir() / "record.bin";
    FuzzSupport::WriteFile(file, FuzzSupport::AsText(data, size));
    std::optional<SerializerFuzz::Record> read;
    try {
        read = Serializer::BinaryDeserialize(file);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (!read)
        return 0;
    const auto again = FuzzSupport::DataDir() / "again.bin";
    Serializer::BinarySerialize(*read, again);
    const auto reread = Serializer::BinaryDeserialize(again);
    const auto twice = FuzzSupport::DataDir() / "twice.bin";
    Serializer::BinarySerialize(*reread, twice);
    if (CORE::detail::ReadWholeFile(again) != CORE::detail::ReadWholeFile(twice))
        std::abort();
    return 0;
}
