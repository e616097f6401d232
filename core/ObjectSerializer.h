#pragma once
// Saves an object of type T to a file and reads it back, in a binary form or as XML, and turns an
// object into XML text and back. T is default-constructible and tells cereal its members:
//
//   struct Settings {
//       int volume = 0;
//       std::string name;
//       template <class Archive> void serialize(Archive& ar) { ar(CEREAL_NVP(volume), CEREAL_NVP(name)); }
//   };
//   ObjectSerializer<Settings>::XMLSerialize(settings, path);
//   std::optional<Settings> back = ObjectSerializer<Settings>::XMLDeserialize(path);
//
// A reading operation gives nullopt for "no object" (an empty file, a missing resource, or an absent
// object written through the nullopt overloads). Both forms carry the full type name of what they
// hold; reading it as another type is refused. Every failure is a C++ exception thrown after the file
// is closed: std::filesystem::filesystem_error for files that cannot be opened, std::invalid_argument
// for content that is malformed, truncated or of another type. A reading either gives a whole T or
// throws; it never hands back a half-read object.

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>

#include <cereal/archives/xml.hpp>
#include <cereal/cereal.hpp>
#include <cereal/types/string.hpp>

#include "core/ObjectSerializerArchives.h"
#include "platform/text/TextResources.h"

namespace CORE {

namespace detail {
// The type's full name, namespaces and template arguments included.
std::string FullTypeName(const std::type_info& type);
// The whole file; filesystem_error when it cannot be opened or read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Creates or truncates the file and writes the bytes; filesystem_error when that fails.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
// Creates an empty file when none is there; filesystem_error when that fails.
void CreateFileIfMissing(const std::filesystem::path& path);
// The XML parser recurses once per element level: refuse nesting that could exhaust the stack.
void CheckXmlNesting(std::string_view xml, const std::string& source);
[[noreturn]] void ThrowMalformed(const std::string& source, std::string_view what);
[[noreturn]] void ThrowWrongType(const std::string& source, const std::string& found, const std::string& wanted);
// The first field of the binary form, so that bytes from elsewhere are told apart from a wrong type.
inline constexpr std::string_view BinaryMark = "CORE::ObjectSerializer";
} // namespace detail

template <class T> class ObjectSerializer {
public:
    static void BinarySerialize(const T& obj, const std::filesystem::path& path)
    {
        detail::WriteWholeFile(path, Encode(&obj));
    }
    static void BinarySerialize(std::nullopt_t, const std::filesystem::path& path)
    {
        detail::WriteWholeFile(path, Encode(nullptr));
    }
    [[nodiscard]] static std::optional<T> BinaryDeserialize(const std::filesystem::path& path)
    {
        const std::string bytes = detail::ReadWholeFile(path);
        if (bytes.empty())
            return std::nullopt;
        return Decode(bytes, path.string());
    }
    // From the raw bytes of the shipped text resource of that name; nullopt when there is none.
    [[nodiscard]] static std::optional<T> BinaryDeserializeFromResources(std::string_view path)
    {
        const std::optional<std::string> bytes = Engine::TextResources::Load(path);
        if (!bytes || bytes->empty())
            return std::nullopt;
        return Decode(*bytes, "resource " + std::string(path));
    }

    static void XMLSerialize(const T& obj, const std::filesystem::path& path)
    {
        detail::WriteWholeFile(path, ToXml(&obj));
    }
    static void XMLSerialize(std::nullopt_t, const std::filesystem::path& path)
    {
        detail::WriteWholeFile(path, ToXml(nullptr));
    }
    // A missing file is created, empty, and gives nullopt.
    [[nodiscard]] static std::optional<T> XMLDeserialize(const std::filesystem::path& path)
    {
        detail::CreateFileIfMissing(path);
        const std::string xml = detail::ReadWholeFile(path);
        if (xml.empty())
            return std::nullopt;
        return FromXml(xml, path.string());
    }

    static std::string XMLSerializeToString(const T& obj) { return ToXml(&obj); }
    static std::string XMLSerializeToString(std::nullopt_t) { return ToXml(nullptr); }
    // An empty text is malformed XML, not "no object".
    [[nodiscard]] static std::optional<T> XMLDeserializeFromString(const std::string& xml)
    {
        return FromXml(xml, "XML text");
    }

private:
    static const std::string& TypeName()
    {
        static const std::string name = detail::FullTypeName(typeid(T));
        return name;
    }

    static std::string Encode(const T* obj)
    {
        std::string bytes;
        detail::SerializerBinaryOutputArchive archive(bytes);
        archive(std::string(detail::BinaryMark), TypeName(), obj != nullptr);
        if (obj)
            archive(*obj);
        return bytes;
    }

    static std::optional<T> Decode(std::string_view bytes, const std::string& source)
    {
        std::string found;
        std::optional<T> result;
        try {
            detail::SerializerBinaryInputArchive archive(bytes);
            std::string mark;
            archive(mark);
            if (mark != detail::BinaryMark)
                throw std::invalid_argument("no object written by ObjectSerializer");
            archive(found);
            if (found == TypeName()) {
                bool present = false;
                archive(present);
                if (present) {
                    T value{};
                    archive(value);
                    result = std::move(value);
                }
                if (archive.Remaining() != 0)
                    throw std::invalid_argument(std::to_string(archive.Remaining()) + " bytes after the object");
            }
        } catch (const std::exception& error) {
            detail::ThrowMalformed(source, error.what());
        }
        if (found != TypeName())
            detail::ThrowWrongType(source, found, TypeName());
        return result;
    }

    static std::string ToXml(const T* obj)
    {
        std::ostringstream text;
        {
            // The archive writes its document when it closes.
            cereal::XMLOutputArchive archive(text);
            archive(cereal::make_nvp("type", TypeName()), cereal::make_nvp("present", obj != nullptr));
            if (obj)
                archive(cereal::make_nvp("object", *obj));
        }
        return text.str();
    }

    static std::optional<T> FromXml(const std::string& xml, const std::string& source)
    {
        detail::CheckXmlNesting(xml, source);
        std::string found;
        std::optional<T> result;
        try {
            std::istringstream text(xml);
            cereal::XMLInputArchive archive(text);
            archive(cereal::make_nvp("type", found));
            if (found == TypeName()) {
                bool present = false;
                archive(cereal::make_nvp("present", present));
                if (present) {
                    T value{};
                    archive(cereal::make_nvp("object", value));
                    result = std::move(value);
                }
            }
        } catch (const std::exception& error) {
            detail::ThrowMalformed(source, error.what());
        }
        if (found != TypeName())
            detail::ThrowWrongType(source, found, TypeName());
        return result;
    }
};

} // namespace CORE
