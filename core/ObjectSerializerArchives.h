#pragma once
// The binary archives under ObjectSerializer: cereal's raw binary layout, written to and read from
// memory. Reading checks every length against the bytes that are left, so a corrupted length can
// neither run past the end nor ask for a huge allocation, and a bool byte other than 0 or 1 is
// refused instead of becoming an invalid bool. Internal to the serializer.

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <cereal/cereal.hpp>

namespace CORE::detail {

class SerializerBinaryOutputArchive
    : public cereal::OutputArchive<SerializerBinaryOutputArchive, cereal::AllowEmptyClassElision> {
public:
    explicit SerializerBinaryOutputArchive(std::string& bytes)
        : cereal::OutputArchive<SerializerBinaryOutputArchive, cereal::AllowEmptyClassElision>(this), bytes(bytes)
    {
    }
    void saveBinary(const void* data, std::size_t size)
    {
        // An empty string or vector may hand over a null pointer with its size of 0.
        if (size != 0)
            bytes.append(static_cast<const char*>(data), size);
    }

private:
    std::string& bytes;
};

class SerializerBinaryInputArchive
    : public cereal::InputArchive<SerializerBinaryInputArchive, cereal::AllowEmptyClassElision> {
public:
    explicit SerializerBinaryInputArchive(std::string_view bytes)
        : cereal::InputArchive<SerializerBinaryInputArchive, cereal::AllowEmptyClassElision>(this), bytes(bytes)
    {
    }
    void loadBinary(void* data, std::size_t size)
    {
        if (size > Remaining())
            throw std::invalid_argument("the data ends early: " + std::to_string(size) + " bytes wanted, " +
                                        std::to_string(Remaining()) + " left");
        if (size == 0)
            return;
        std::memcpy(data, bytes.data() + position, size);
        position += size;
    }
    std::size_t Remaining() const { return bytes.size() - position; }

private:
    std::string_view bytes;
    std::size_t position = 0;
};

template <class T>
std::enable_if_t<std::is_arithmetic_v<T>> CEREAL_SAVE_FUNCTION_NAME(SerializerBinaryOutputArchive& ar, const T& t)
{
    ar.saveBinary(std::addressof(t), sizeof(t));
}

template <class T>
std::enable_if_t<std::is_arithmetic_v<T>> CEREAL_LOAD_FUNCTION_NAME(SerializerBinaryInputArchive& ar, T& t)
{
    if constexpr (std::is_same_v<T, bool>) {
        unsigned char byte = 0;
        ar.loadBinary(&byte, 1);
        if (byte > 1)
            throw std::invalid_argument("a truth value byte holds " + std::to_string(byte));
        t = byte == 1;
    } else {
        ar.loadBinary(std::addressof(t), sizeof(t));
    }
}

template <class Archive, class T>
CEREAL_ARCHIVE_RESTRICT(SerializerBinaryInputArchive, SerializerBinaryOutputArchive)
CEREAL_SERIALIZE_FUNCTION_NAME(Archive& ar, cereal::NameValuePair<T>& t)
{
    ar(t.value);
}

template <class T> void CEREAL_SAVE_FUNCTION_NAME(SerializerBinaryOutputArchive& ar, const cereal::SizeTag<T>& t)
{
    ar(t.size);
}

// Every element of a sized container takes at least one byte, so a count beyond the bytes left is
// a corrupted count (containers of empty types are not supported).
template <class T> void CEREAL_LOAD_FUNCTION_NAME(SerializerBinaryInputArchive& ar, cereal::SizeTag<T>& t)
{
    ar(t.size);
    if (static_cast<std::size_t>(t.size) > ar.Remaining())
        throw std::invalid_argument("a count of " + std::to_string(t.size) + " elements with " +
                                    std::to_string(ar.Remaining()) + " bytes left");
}

template <class T> void CEREAL_SAVE_FUNCTION_NAME(SerializerBinaryOutputArchive& ar, const cereal::BinaryData<T>& bd)
{
    ar.saveBinary(bd.data, static_cast<std::size_t>(bd.size));
}

template <class T> void CEREAL_LOAD_FUNCTION_NAME(SerializerBinaryInputArchive& ar, cereal::BinaryData<T>& bd)
{
    ar.loadBinary(bd.data, static_cast<std::size_t>(bd.size));
}

} // namespace CORE::detail

CEREAL_REGISTER_ARCHIVE(CORE::detail::SerializerBinaryOutputArchive)
CEREAL_REGISTER_ARCHIVE(CORE::detail::SerializerBinaryInputArchive)
CEREAL_SETUP_ARCHIVE_TRAITS(CORE::detail::SerializerBinaryInputArchive, CORE::detail::SerializerBinaryOutputArchive)
