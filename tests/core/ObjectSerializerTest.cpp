/*
 * Checks storing objects as binary and XML, in files, in strings and as shipped resources. Samples
 * go out and must come back equal; then the stored bytes are cut, altered, swapped for another
 * type or left out, and the tests pin which cases give no value, which std::invalid_argument and
 * which a filesystem error. The fixture gives each file test its own folder, so the tests can
 * reuse file names. Most tests store a Profile; Badge has the same members and differs only in its
 * type name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include "core/ObjectSerializer.h"
#include "platform/services/Log.h"
#include "support/TempAssetsDir.h"

using CORE::ObjectSerializer;

namespace {

// Holds one member for each kind of value that must survive: whole number, fraction, bool, text,
// list and map.
struct Profile {
    int level = 0;
    float speed = 0;
    bool active = false;
    std::string name;
    std::vector<int> scores;
    std::map<std::string, double> weights;

    // Compares every member, so one left out of serialize shows up as soon as a sample gives it a
    // value other than its default.
    bool operator==(const Profile&) const = default;
    // The same function writes and reads, so both directions agree on the order of the members.
    // That order is part of the binary layout, and CEREAL_NVP turns the member names into XML
    // tags.
    template <class Archive> void serialize(Archive& ar)
    {
        ar(CEREAL_NVP(level), CEREAL_NVP(speed), CEREAL_NVP(active), CEREAL_NVP(name), CEREAL_NVP(scores),
           CEREAL_NVP(weights));
    }
};

// The same members under another type: its files must still be refused as a Profile.
struct Badge {
    int level = 0;
    float speed = 0;
    bool active = false;
    std::string name;
    std::vector<int> scores;
    std::map<std::string, double> weights;
    template <class Archive> void serialize(Archive& ar)
    {
        ar(CEREAL_NVP(level), CEREAL_NVP(speed), CEREAL_NVP(active), CEREAL_NVP(name), CEREAL_NVP(scores),
           CEREAL_NVP(weights));
    }
};

using Serializer = ObjectSerializer<Profile>;

// Tests pick these by index, so new entries belong at the end. 0 is all defaults; 1 is an ordinary
// filled object that the damage tests cut and alter; 2 has the lowest int, outer spaces and
// characters that XML must escape; 3 has the largest values, text beyond ASCII and an empty map
// key; 4 is long, for the test that shrinks a file. The lowest int is written as a subtraction
// because 2147483648 alone does not fit an int.
const Profile Samples[] = {
    {},
    {7, 2.5f, true, "Ada", {1, 2, 3}, {{"attack", 0.25}, {"defence", -1e300}}},
    {-2147483647 - 1, -0.0f, false, "  spaced <tag> & \"quoted\" 'x'  ", {}, {}},
    {2147483647, std::numeric_limits<float>::max(), true, "Zoë — 日本 🙂", {-1, 0, 1}, {{"", 3.0}}},
    {1, 1e-30f, false, std::string(300, 'x'), std::vector<int>(200, 5), {}},
};

class ObjectSerializerFiles : public ::testing::Test {
protected:
    ObjectSerializerFiles()
    {
        // Two random numbers in the name keep test processes running side by side out of each
        // other's folder.
        std::random_device seed;
        folder = std::filesystem::temp_directory_path() /
                 ("quorvane-serializer-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(folder);
    }
    ~ObjectSerializerFiles() override
    {
        // With an error code, a failed removal is dropped quietly; an exception leaving a
        // destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::filesystem::path File(const char* name) const { return folder / name; }
    static std::string Read(const std::filesystem::path& path)
    {
        // Binary mode keeps every byte as stored. Text mode translates line ends on some
        // platforms, which would upset comparisons and offsets.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        // Opening truncates the old content, and the temporary stream closes at the end of the
        // statement, so the bytes are in the file before the caller reads it.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::filesystem::path folder;
};

// Runs the call and returns the text of its std::invalid_argument for searching. If nothing is
// thrown, the fixed text at the end contains none of the expected phrases and the caller's check
// fails; other exception types pass through.
template <class Call> std::string InvalidArgumentMessage(Call call)
{
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "(no std::invalid_argument)";
}

} // namespace

TEST_F(ObjectSerializerFiles, EveryFormGivesBackWhatItWrote)
{
    Engine::CapturingLogSink log;
    for (const Profile& sample : Samples) {
        SCOPED_TRACE(sample.name);
        Serializer::BinarySerialize(sample, File("profile.bin"));
        EXPECT_EQ(Serializer::BinaryDeserialize(File("profile.bin")), sample);
        Serializer::XMLSerialize(sample, File("profile.xml"));
        EXPECT_EQ(Serializer::XMLDeserialize(File("profile.xml")), sample);
        EXPECT_EQ(Serializer::XMLDeserializeFromString(Serializer::XMLSerializeToString(sample)), sample);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ObjectSerializerFiles, AnAbsentObjectReadsBackAsNone)
{
    // Absence has its own stored form: this must not come back as a Profile full of defaults,
    // which is what Samples[0] gives.
    Serializer::BinarySerialize(std::nullopt, File("none.bin"));
    EXPECT_EQ(Serializer::BinaryDeserialize(File("none.bin")), std::nullopt);
    Serializer::XMLSerialize(std::nullopt, File("none.xml"));
    EXPECT_EQ(Serializer::XMLDeserialize(File("none.xml")), std::nullopt);
    EXPECT_EQ(Serializer::XMLDeserializeFromString(Serializer::XMLSerializeToString(std::nullopt)), std::nullopt);
}

TEST_F(ObjectSerializerFiles, EmptyAndMissingFilesFollowTheirOwnRules)
{
    // A file of length zero counts as no object in both forms, not as damage.
    Write(File("empty.bin"), "");
    EXPECT_EQ(Serializer::BinaryDeserialize(File("empty.bin")), std::nullopt);
    Write(File("empty.xml"), "");
    EXPECT_EQ(Serializer::XMLDeserialize(File("empty.xml")), std::nullopt);

    EXPECT_THROW((void)Serializer::BinaryDeserialize(File("missing.bin")), std::filesystem::filesystem_error);
    // The failed read must not have created the file in passing.
    EXPECT_FALSE(std::filesystem::exists(File("missing.bin")));

    // The XML reader creates the missing file, empty.
    EXPECT_EQ(Serializer::XMLDeserialize(File("missing.xml")), std::nullopt);
    // file_size throws on a missing file, so its existence is asserted first.
    ASSERT_TRUE(std::filesystem::exists(File("missing.xml")));
    EXPECT_EQ(std::filesystem::file_size(File("missing.xml")), 0u);

    // An empty text is no XML at all.
    EXPECT_THROW((void)Serializer::XMLDeserializeFromString(""), std::invalid_argument);
}

TEST_F(ObjectSerializerFiles, UnreachablePathsAreFileErrors)
{
    // The parent folder does not exist, so the writers cannot create the file, and neither can the
    // XML reader that otherwise makes a missing one.
    const auto nowhere = folder / "no-such-folder" / "x";
    EXPECT_THROW(Serializer::BinarySerialize(Samples[1], nowhere), std::filesystem::filesystem_error);
    EXPECT_THROW(Serializer::XMLSerialize(Samples[1], nowhere), std::filesystem::filesystem_error);
    EXPECT_THROW((void)Serializer::XMLDeserialize(nowhere), std::filesystem::filesystem_error);
    // Here the path exists but is a folder, which cannot be read as a file.
    EXPECT_THROW((void)Serializer::BinaryDeserialize(folder), std::filesystem::filesystem_error);
}

TEST_F(ObjectSerializerFiles, WritingReplacesTheWholeFile)
{
    // The long sample goes first. Writing over it without truncating would leave the end of its
    // 300 characters and 200 scores behind the short one.
    Serializer::XMLSerialize(Samples[4], File("shrink.xml"));
    Serializer::XMLSerialize(Samples[0], File("shrink.xml"));
    // Also shows that the file and the string form hold the same bytes.
    EXPECT_EQ(Read(File("shrink.xml")), Serializer::XMLSerializeToString(Samples[0]));
    EXPECT_EQ(Serializer::XMLDeserialize(File("shrink.xml")), Samples[0]);

    Serializer::BinarySerialize(Samples[4], File("shrink.bin"));
    const auto longSize = std::filesystem::file_size(File("shrink.bin"));
    Serializer::BinarySerialize(Samples[0], File("shrink.bin"));
    EXPECT_LT(std::filesystem::file_size(File("shrink.bin")), longSize);
    EXPECT_EQ(Serializer::BinaryDeserialize(File("shrink.bin")), Samples[0]);
}

TEST_F(ObjectSerializerFiles, AnObjectOfAnotherTypeIsRefusedByName)
{
    // Both types have the same members in the same order, so these bytes would decode as a Profile
    // without trouble; only the stored type name can give them away.
    ObjectSerializer<Badge>::BinarySerialize(Badge{3, 1, true, "b", {}, {}}, File("badge.bin"));
    ObjectSerializer<Badge>::XMLSerialize(Badge{3, 1, true, "b", {}, {}}, File("badge.xml"));
    const std::string xml = ObjectSerializer<Badge>::XMLSerializeToString(Badge{});

    // The names include the enclosing namespace, so moving or renaming either type changes this
    // text, and the offset of the flag computed further down.
    const std::string expected = "holds a (anonymous namespace)::Badge, not a (anonymous namespace)::Profile";
    EXPECT_NE(InvalidArgumentMessage([&] { (void)Serializer::BinaryDeserialize(File("badge.bin")); }).find(expected),
              std::string::npos);
    EXPECT_NE(InvalidArgumentMessage([&] { (void)Serializer::XMLDeserialize(File("badge.xml")); }).find(expected),
              std::string::npos);
    EXPECT_NE(InvalidArgumentMessage([&] { (void)Serializer::XMLDeserializeFromString(xml); }).find(expected),
              std::string::npos);
    // The same goes for an absent object of the other type, and for plain numbers.
    ObjectSerializer<Badge>::BinarySerialize(std::nullopt, File("nobadge.bin"));
    // The type name has to be stored even when there is no object, or this read would return none.
    EXPECT_THROW((void)Serializer::BinaryDeserialize(File("nobadge.bin")), std::invalid_argument);
    ObjectSerializer<int>::BinarySerialize(5, File("int.bin"));
    EXPECT_EQ(ObjectSerializer<int>::BinaryDeserialize(File("int.bin")), 5);
    // On common platforms an int and a float have the same size, so without the name the 5 would
    // be read as some tiny float.
    EXPECT_NE(InvalidArgumentMessage([&] { (void)ObjectSerializer<float>::BinaryDeserialize(File("int.bin")); })
                  .find("holds a int, not a float"),
              std::string::npos);
}

TEST_F(ObjectSerializerFiles, EveryTruncationOfAFileIsAnError)
{
    const Profile& sample = Samples[1];
    Serializer::BinarySerialize(sample, File("whole.bin"));
    const std::string binary = Read(File("whole.bin"));
    // Starts at 1 because an empty file is valid and means no object.
    for (std::size_t length = 1; length < binary.size(); ++length) {
        Write(File("cut.bin"), binary.substr(0, length));
        EXPECT_THROW((void)Serializer::BinaryDeserialize(File("cut.bin")), std::invalid_argument) << length;
    }
    const std::string xml = Serializer::XMLSerializeToString(sample);
    for (std::size_t length = 1; length < xml.size(); ++length) {
        // The closing tags past the object's end are the only ones a reader may do without.
        try {
            // A cut text may be refused or may give the complete sample; a partly filled object
            // fails the comparison.
            const auto read = Serializer::XMLDeserializeFromString(xml.substr(0, length));
            EXPECT_EQ(read, sample) << length;
        } catch (const std::invalid_argument&) {
        }
    }
}

TEST_F(ObjectSerializerFiles, CorruptedBytesGiveAnErrorOrAWholeObject)
{
    Serializer::BinarySerialize(Samples[1], File("whole.bin"));
    const std::string binary = Read(File("whole.bin"));
    for (std::size_t at = 0; at < binary.size(); ++at) {
        // These masks flip the lowest bit, the highest bit and all bits of one byte. The result is
        // not compared, since an altered score still makes a valid object; what counts is that a
        // refusal arrives as std::invalid_argument, as any other exception would fail the test.
        for (int flip : {0x01, 0x80, 0xff}) {
            std::string bad = binary;
            bad[at] = static_cast<char>(bad[at] ^ flip);
            Write(File("bad.bin"), bad);
            try {
                (void)Serializer::BinaryDeserialize(File("bad.bin"));
            } catch (const std::invalid_argument&) {
            }
        }
    }
    // A length field blown up to the largest count asks for no allocation.
    std::string huge = binary;
    // The file opens with the 64-bit length of the mark, which becomes 2^64 - 1.
    for (std::size_t i = 0; i < sizeof(std::uint64_t); ++i)
        huge[i] = '\xff';
    Write(File("huge.bin"), huge);
    EXPECT_THROW((void)Serializer::BinaryDeserialize(File("huge.bin")), std::invalid_argument);

    // These range from no markup at all to "<cereal></cereal>", which is well formed but holds no
    // type name.
    const std::string malformed[] = {"<", "not xml", "<?xml version=\"1.0\"?><cereal><type>x", "<cereal></cereal>",
                                     std::string(100000, '<') + "x"};
    for (const std::string& text : malformed)
        EXPECT_THROW((void)Serializer::XMLDeserializeFromString(text), std::invalid_argument) << text.substr(0, 40);
    // The presence flag follows the mark and the type name, each a 64-bit length and its characters;
    // a byte other than 0 or 1 there is refused, not read as an invalid bool.
    const std::size_t flagAt = 8 + std::string("CORE::ObjectSerializer").size() + 8 +
                               std::string("(anonymous namespace)::Profile").size();
    std::string badFlag = binary;
    // The offset comes to 8 + 22 + 8 + 30 = 68. Finding a 1 there, the flag of a present object,
    // confirms the position before the byte is changed.
    ASSERT_EQ(badFlag.at(flagAt), '\x01');
    badFlag[flagAt] = 2;
    Write(File("flag.bin"), badFlag);
    EXPECT_NE(InvalidArgumentMessage([&] { (void)Serializer::BinaryDeserialize(File("flag.bin")); })
                  .find("a truth value byte holds 2"),
              std::string::npos);
    // Bytes after the object mean the file is not what was written.
    Write(File("long.bin"), binary + "x");
    EXPECT_THROW((void)Serializer::BinaryDeserialize(File("long.bin")), std::invalid_argument);
}

TEST(ObjectSerializerResources, ReadsTheRawBytesOfAShippedResource)
{
    TestSupport::TempAssetsDir assets("");
    const Profile sample = Samples[1];
    Serializer::BinarySerialize(sample, assets.Path() / "resources" / "profile.bytes");
    // A resource is asked for without folder or extension: "profile" finds
    // resources/profile.bytes.
    EXPECT_EQ(Serializer::BinaryDeserializeFromResources("profile"), sample);
    Engine::CapturingLogSink log;
    // A missing resource gives no value, whereas a missing file makes BinaryDeserialize throw.
    EXPECT_EQ(Serializer::BinaryDeserializeFromResources("no_such_resource"), std::nullopt);
    assets.Write("resources/blank.bytes", "");
    EXPECT_EQ(Serializer::BinaryDeserializeFromResources("blank"), std::nullopt);
    // The escape ends after 05 because g is not a hex digit; a letter from a to f there would be
    // taken into it.
    assets.Write("resources/broken.bytes", "\x05garbage");
    EXPECT_THROW((void)Serializer::BinaryDeserializeFromResources("broken"), std::invalid_argument);
}
