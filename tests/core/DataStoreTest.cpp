/*
 * Checks the store that keeps named values as enciphered text in the preferences. Most tests go
 * through Store() and compare its typed reads with PlainText, the deciphered entry, or put a text
 * there with SetPlainText to see how it is read. Others open the preferences file a second time to
 * tell what has been saved from what is just in memory. The store takes its cipher key when it is
 * created, so a test that changes the key must reset the World before it uses the store again.
 */
#include "core/DataStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ScopedEnvironment.h"
#include "support/DataStoreTest.h"

using CORE::DataStore;
using CORE::Int2DArray;
using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

namespace {

class DataStoreTests : public TestSupport::DataStoreTest {};

} // namespace

TEST_F(DataStoreTests, InstanceIsCreatedOnFirstUseAndNamedAfterTheClass)
{
    DataStore& store = Store();
    EXPECT_EQ(store.gameObject().Name(), "DataStore");
    // The same object comes back, so references taken earlier in a test stay good.
    EXPECT_EQ(&Store(), &store);
}

TEST_F(DataStoreTests, NameNeverWrittenReadsTheDefaults)
{
    auto& store = Store();
    EXPECT_EQ(store.GetString("x"), "");
    EXPECT_EQ(store.GetInt("x"), 0);
    EXPECT_EQ(store.GetFloat("x"), 0.0f);
    EXPECT_FALSE(store.GetBool("x"));
    EXPECT_EQ(store.GetIntArray("x"), std::nullopt);
    EXPECT_EQ(store.GetStringArray("x"), std::nullopt);
    EXPECT_EQ(store.GetInt2DArray("x"), std::nullopt);
    EXPECT_FALSE(store.ContainsKey("x"));
    // Reading a default must not leave an entry behind.
    EXPECT_EQ(Engine::Preferences::Default().HasKey(EntryKey("x")), false);
}

TEST_F(DataStoreTests, EachTypeWritesItsPlainTextAndReadsItBack)
{
    auto& store = Store();
    store.SetString("string", "héllo, wörld");
    // The empty last element survives as the trailing comma in the text below.
    store.SetStringArray("strings", Strings{"a", "b c", ""});
    store.SetInt("int", -42);
    store.SetIntArray("ints", Ints{3, -1, 0});
    store.SetInt2DArray("matrix", Int2DArray{{1, 2, 3}, {4, 5, 6}});
    store.SetFloat("float", 0.1f);
    // The text keeps seven significant digits, so 12345678 is written as 1.234568E+07 and comes
    // back as 12345680. A float that needs more digits does not survive the round trip.
    store.SetFloat("big", 12345678.0f);
    store.SetBool("yes", true);
    store.SetBool("no", false);

    EXPECT_EQ(PlainText("string"), "héllo, wörld");
    EXPECT_EQ(PlainText("strings"), "a,b c,");
    EXPECT_EQ(PlainText("int"), "-42");
    EXPECT_EQ(PlainText("ints"), "3,-1,0");
    EXPECT_EQ(PlainText("matrix"), "1,2,3;4,5,6");
    EXPECT_EQ(PlainText("float"), "0.1");
    EXPECT_EQ(PlainText("big"), "1.234568E+07");
    EXPECT_EQ(PlainText("yes"), "true");
    EXPECT_EQ(PlainText("no"), "false");

    EXPECT_EQ(store.GetString("string"), "héllo, wörld");
    EXPECT_EQ(store.GetStringArray("strings"), (Strings{"a", "b c", ""}));
    EXPECT_EQ(store.GetInt("int"), -42);
    EXPECT_EQ(store.GetIntArray("ints"), (Ints{3, -1, 0}));
    EXPECT_EQ(store.GetInt2DArray("matrix"), (Int2DArray{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(store.GetFloat("float"), 0.1f);
    EXPECT_EQ(store.GetFloat("big"), 12345680.0f);
    EXPECT_TRUE(store.GetBool("yes"));
    EXPECT_FALSE(store.GetBool("no"));
}

TEST_F(DataStoreTests, NamesAndValuesAreCipheredInThePreferences)
{
    Store().SetString("Name", "Visible");
    const auto entry = Engine::Preferences::Default().GetString(EntryKey("Name"));
    ASSERT_TRUE(entry);
    // Enciphering the same text with the same key must give the same result: the names rely on it
    // too, since an entry is found by enciphering its name again.
    EXPECT_EQ(*entry, CORE::Encryptors::Encryptor::Encrypt("Visible", Key()));
    EXPECT_FALSE(Engine::Preferences::Default().HasKey("Name"));
}

// The store keeps each name's enciphered form: names that share a start, that differ in case only, and
// more names than it keeps stay each under its own entry, written and read back in turn.
TEST_F(DataStoreTests, EveryNameKeepsItsOwnEntryHoweverManyNamesAreUsed)
{
    // Contains a shared start, a difference in case alone, the empty name and a single letter;
    // with the generated ones that makes 1106 names.
    std::vector<std::string> names = {"Games", "GamesCount", "gamescount", "GamesCount2", "", "G"};
    for (int i = 0; i < 1100; ++i)
        names.push_back("Made up " + std::to_string(i));
    // The second round overwrites the first, and reading starts after all the writes. Two names
    // sharing an entry would therefore show as a wrong number: GamesCount, at index 1, must read
    // 2.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < names.size(); ++i)
            Store().SetInt(names[i], static_cast<int>(i) + round);
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(Store().GetInt(names[i]), static_cast<int>(i) + 1) << names[i];
        ASSERT_TRUE(Engine::Preferences::Default().HasKey(EntryKey(names[i]))) << names[i];
    }
    // Removing one name must leave alone the shorter one it starts with.
    Store().Delete("GamesCount");
    EXPECT_FALSE(Store().ContainsKey("GamesCount"));
    EXPECT_TRUE(Store().ContainsKey("Games"));
}

TEST_F(DataStoreTests, EmptyArraysAndMatricesAreStoredAsEmptyText)
{
    auto& store = Store();
    store.SetIntArray("ints", Ints{});
    store.SetStringArray("strings", Strings{});
    // Three rows without columns and no rows with four columns both become an empty text, so the
    // shape is lost and both read back as the default matrix.
    store.SetInt2DArray("noColumns", Int2DArray(3, 0));
    store.SetInt2DArray("noRows", Int2DArray(0, 4));
    for (const char* name : {"ints", "strings", "noColumns", "noRows"}) {
        EXPECT_EQ(PlainText(name), "") << name;
        // An empty array is still an entry, unlike an absent one, which deletes it.
        EXPECT_TRUE(store.ContainsKey(name)) << name;
    }
    EXPECT_EQ(store.GetIntArray("ints"), Ints{});
    EXPECT_EQ(store.GetStringArray("strings"), Strings{});
    EXPECT_EQ(store.GetInt2DArray("noColumns"), Int2DArray());
    EXPECT_EQ(store.GetInt2DArray("noRows"), Int2DArray());
}

TEST_F(DataStoreTests, EmptyPlainTextReadsAsEachTypesEmptyValue)
{
    // The entry exists but holds nothing, so the arrays are empty here, where a name that was not
    // written gives nullopt.
    SetPlainText("e", "");
    auto& store = Store();
    EXPECT_EQ(store.GetString("e"), "");
    EXPECT_EQ(store.GetStringArray("e"), Strings{});
    EXPECT_EQ(store.GetInt("e"), 0);
    EXPECT_EQ(store.GetIntArray("e"), Ints{});
    EXPECT_EQ(store.GetInt2DArray("e"), Int2DArray());
    EXPECT_EQ(store.GetFloat("e"), 0.0f);
    EXPECT_FALSE(store.GetBool("e"));
}

TEST_F(DataStoreTests, LenientReadsOfTextsThatDoNotParse)
{
    // Single values that do not parse read as 0 or false without an exception. Integers accept
    // surrounding blanks and a plus sign, but a fraction, a thousands comma or a number beyond int
    // gives 0 and is not cut down to fit. Floats take all of these. A bool is true for exactly the
    // text true, so a capital letter or a leading blank makes it false.
    struct Case {
        const char* plain;
        int asInt;
        float asFloat;
        bool asBool;
    } cases[] = {
        {" 17 ", 17, 17.0f, false}, {"+5", 5, 5.0f, false},     {"1.5", 0, 1.5f, false},
        {"1,000.5", 0, 1000.5f, false}, {"abc", 0, 0.0f, false}, {"99999999999", 0, 99999999999.0f, false},
        {"True", 0, 0.0f, false},   {"true", 0, 0.0f, true},     {" true", 0, 0.0f, false},
    };
    auto& store = Store();
    for (const auto& c : cases) {
        SetPlainText("v", c.plain);
        EXPECT_EQ(store.GetInt("v"), c.asInt) << '"' << c.plain << '"';
        EXPECT_EQ(store.GetFloat("v"), c.asFloat) << '"' << c.plain << '"';
        EXPECT_EQ(store.GetBool("v"), c.asBool) << '"' << c.plain << '"';
    }
}

TEST_F(DataStoreTests, ArrayElementsAreReadStrictly)
{
    auto& store = Store();
    // One bad element spoils the whole array, so the caller gets an exception and not a shortened
    // list. An empty element is bad too, and the row separator of matrices is not accepted here.
    for (const char* bad : {"1,,2", "1,x", ",", "1.5", "1;2"}) {
        SetPlainText("ints", bad);
        EXPECT_THROW(store.GetIntArray("ints"), std::invalid_argument) << bad;
    }
    // A well-formed number that does not fit int is told apart by its exception type.
    SetPlainText("ints", "1,99999999999");
    EXPECT_THROW(store.GetIntArray("ints"), std::out_of_range);
    // Blanks around an element are still accepted.
    SetPlainText("ints", " 1, -2");
    EXPECT_EQ(store.GetIntArray("ints"), (Ints{1, -2}));
}

TEST_F(DataStoreTests, MatrixTakesItsWidthFromTheFirstRow)
{
    auto& store = Store();
    // The first row has two numbers, so the matrix is two wide and the 5 of the second row is
    // dropped.
    SetPlainText("m", "1,2;3,4,5;6,7");
    EXPECT_EQ(store.GetInt2DArray("m"), (Int2DArray{{1, 2}, {3, 4}, {6, 7}})) << "a longer row's extras are ignored";
    SetPlainText("m", "1,2,3;4,5");
    EXPECT_THROW(store.GetInt2DArray("m"), std::out_of_range) << "a row shorter than the first";
    SetPlainText("m", "1,2;x,4");
    EXPECT_THROW(store.GetInt2DArray("m"), std::invalid_argument);
    // Without a separator the text is a matrix of one row and one column.
    SetPlainText("m", "7");
    EXPECT_EQ(store.GetInt2DArray("m"), (Int2DArray{{7}}));
}

TEST_F(DataStoreTests, StringElementsAreNotEscaped)
{
    auto& store = Store();
    // Two elements go in and three come out, because the comma inside the first is read as a
    // separator. Strings that may contain commas do not belong in such an array.
    store.SetStringArray("s", Strings{"a,b", "c"});
    EXPECT_EQ(store.GetStringArray("s"), (Strings{"a", "b", "c"}));
    // Appending joins the raw text in the same way.
    store.AddToStringArray("t", "x,y");
    store.AddToStringArray("t", "z");
    EXPECT_EQ(PlainText("t"), "x,y,z");
    EXPECT_EQ(store.GetStringArray("t"), (Strings{"x", "y", "z"}));
}

TEST_F(DataStoreTests, AppendingCreatesAndExtendsTheArrayText)
{
    auto& store = Store();
    store.AddToIntArray("n", 7);
    EXPECT_EQ(PlainText("n"), "7");
    store.AddToIntArray("n", 9);
    EXPECT_EQ(PlainText("n"), "7,9");
    store.SetIntArray("e", Ints{});
    // Appending to an empty entry must not put a comma first: the text has to become -3, since an
    // empty element would make the read throw.
    store.AddToIntArray("e", -3);
    EXPECT_EQ(store.GetIntArray("e"), Ints{-3});
}

TEST_F(DataStoreTests, AbsentArraysDeleteTheEntry)
{
    auto& store = Store();
    store.SetIntArray("a", Ints{1});
    store.SetStringArray("b", Strings{"x"});
    store.SetInt2DArray("c", Int2DArray{{1}});
    // Writing nullopt removes the entry instead of storing an empty one.
    store.SetIntArray("a", std::nullopt);
    store.SetStringArray("b", std::nullopt);
    store.SetInt2DArray("c", std::nullopt);
    for (const char* name : {"a", "b", "c"})
        EXPECT_FALSE(store.ContainsKey(name)) << name;
    store.SetInt("d", 1);
    store.Delete("d");
    EXPECT_FALSE(store.ContainsKey("d"));
    // Deleting a name without an entry is allowed and must not throw.
    store.Delete("never there");
}

TEST_F(DataStoreTests, EntryThatIsNotBase64)
{
    auto& preferences = Engine::Preferences::Default();
    // The asterisk is outside the Base64 alphabet, so this entry fails before any deciphering.
    preferences.SetString(EntryKey("bad"), "not*base64");
    auto& store = Store();
    EXPECT_THROW(store.GetString("bad"), std::invalid_argument);
    EXPECT_THROW(store.GetStringArray("bad"), std::invalid_argument);
    EXPECT_THROW(store.GetIntArray("bad"), std::invalid_argument);
    EXPECT_THROW(store.GetInt2DArray("bad"), std::invalid_argument);
    // Appending has to read the old text first, so it throws as well, and the damaged entry is not
    // overwritten.
    EXPECT_THROW(store.AddToIntArray("bad", 1), std::invalid_argument);
    EXPECT_THROW(store.AddToStringArray("bad", "x"), std::invalid_argument);

    // Cleared so that the list below can be compared as a whole.
    log.Clear();
    // The three single-value reads fall back to their default and warn at each read, where the
    // strings and arrays above throw.
    EXPECT_EQ(store.GetInt("bad"), 0);
    EXPECT_EQ(store.GetFloat("bad"), 0.0f);
    EXPECT_FALSE(store.GetBool("bad"));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              (Strings{"DataStore: the entry of \"bad\" cannot be deciphered; it reads as 0",
                       "DataStore: the entry of \"bad\" cannot be deciphered; it reads as 0",
                       "DataStore: the entry of \"bad\" cannot be deciphered; it reads as false"}));
    EXPECT_TRUE(store.ContainsKey("bad"));
    EXPECT_EQ(preferences.GetString(EntryKey("bad")), "not*base64") << "no read changes the entry";
}

TEST_F(DataStoreTests, WritesAreSavedAtOnceAndDeletionsWaitForTheNextWrite)
{
    const auto file = Engine::Preferences::Default().File();
    // Opens the file afresh for each question, so it sees what was saved and not what the shared
    // preferences hold in memory.
    auto onDisk = [&](std::string_view name) { return Engine::Preferences(file).HasKey(EntryKey(name)); };
    auto& store = Store();
    store.SetInt("kept", 1);
    store.SetInt("dropped", 2);
    EXPECT_TRUE(onDisk("kept"));
    EXPECT_TRUE(onDisk("dropped"));

    // The name is gone for readers at once, yet after a crash at this point the old value would be
    // back.
    store.Delete("dropped");
    EXPECT_FALSE(store.ContainsKey("dropped"));
    EXPECT_TRUE(onDisk("dropped")) << "a deletion alone is not saved";
    store.SetBool("other", true);
    EXPECT_FALSE(onDisk("dropped")) << "the next write saves it";
}

TEST_F(DataStoreTests, CipherKeyComesFromTheSettings)
{
    TestSupport::ScopedEnvironment environment;
    // Exactly 16 printable characters, the form the store asks for, so no error may be logged.
    environment.Set(Engine::Settings::EnvironmentName("PreferenceCipherKey"), "AnotherKey123456");
    Engine::World::Reset(); // a new store instance reads the key anew
    Store().SetInt("n", 5);
    EXPECT_TRUE(Engine::Preferences::Default().HasKey(CORE::Encryptors::Encryptor::Encrypt("n", "AnotherKey123456")));
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    // A store holds one key's entries only, so the second key gets a store of its own.
    TestSupport::TempDataDir otherDataDir;
    // Drops the open preferences, so that the next use opens a file in the new directory.
    Engine::Preferences::ResetDefault();
    environment.Set(Engine::Settings::EnvironmentName("PreferenceCipherKey"), "short");
    Engine::World::Reset();
    Store().SetInt("n", 6);
    EXPECT_EQ(Store().GetInt("n"), 6) << "a malformed key still works, with an error logged once";
    // One message for both the write and the read above: the malformed key is reported once for
    // the store, not at each use.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              Strings{"DataStore: the setting PreferenceCipherKey is not 16 printable ASCII characters"});
}

TEST_F(DataStoreTests, ValuesWrittenByAKilledProcessAreReadByAnother)
{
    Engine::Preferences::ResetDefault(); // the child must not share an open database with us
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child leaves this block by being killed, so it does not run on into the parent's checks,
    // and no destructor or exit handler gets a chance to save anything for it.
    if (child == 0) {
        auto& store = Store();
        store.SetInt("GamesCount", 12);
        store.SetString("Name", "Ирина 🎲");
        store.SetIntArray("ExcludedQuestions", Ints{4, 8, 15});
        store.AddToIntArray("ExcludedQuestions", 16);
        store.SetFloat("Volume", -3.25f);
        store.SetBool("IsMusicOn", false);
        store.SetInt2DArray("Grid", Int2DArray{{1, 2}, {3, 4}});
        store.SetInt("Temporary", 1);
        store.Delete("Temporary");
        store.SetInt("DaysPerGameCount", 3); // saves the deletion too
        raise(SIGKILL); // no orderly shutdown: only what each write saved survives
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child got as far as the kill; an early exit or a crash would otherwise look
    // like lost data.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The parent opens its store after the child has ended, so it can know the values from the
    // file alone.
    auto& store = Store();
    EXPECT_EQ(store.GetInt("GamesCount"), 12);
    EXPECT_EQ(store.GetString("Name"), "Ирина 🎲");
    EXPECT_EQ(store.GetIntArray("ExcludedQuestions"), (Ints{4, 8, 15, 16}));
    EXPECT_EQ(store.GetFloat("Volume"), -3.25f);
    EXPECT_FALSE(store.GetBool("IsMusicOn"));
    // False is also the default, so just the key's presence proves that the value was stored.
    EXPECT_TRUE(store.ContainsKey("IsMusicOn"));
    EXPECT_EQ(store.GetInt2DArray("Grid"), (Int2DArray{{1, 2}, {3, 4}}));
    EXPECT_FALSE(store.ContainsKey("Temporary"));
    EXPECT_EQ(store.GetInt("DaysPerGameCount"), 3);
}

namespace {

// What a fresh process reading the same file finds: only what was saved.
std::optional<std::string> OnDiskPlainText(std::string_view name)
{
    // A second Preferences on the same file bypasses the store and the changes it has not saved
    // yet.
    Engine::Preferences reopened(Engine::Preferences::Default().File());
    // Names are enciphered like the values, so the lookup needs the key that the store was created
    // with.
    const auto entry = reopened.GetString(CORE::Encryptors::Encryptor::Encrypt(name, Engine::Settings::Get("PreferenceCipherKey")));
    if (!entry)
        return std::nullopt;
    return CORE::Encryptors::Encryptor::Decrypt(*entry, Engine::Settings::Get("PreferenceCipherKey"));
}

} // namespace

TEST_F(DataStoreTests, ABatchSavesItsWritesTogetherWhenTheOutermostBatchEnds)
{
    auto& store = Store();
    // Written outside the batch and so already on disk; that makes the delayed deletion visible
    // below.
    store.SetInt("Deleted", 1);
    {
        DataStore::WriteBatch batch;
        store.SetInt("FinanceCount", 40);
        {
            // The end of this inner batch saves nothing; its append and deletion wait for the
            // outer one.
            DataStore::WriteBatch inner;
            store.AddToIntArray("ExcludedQuestions", 7);
            store.Delete("Deleted");
        }
        EXPECT_EQ(store.GetInt("FinanceCount"), 40) << "reads see the batch at once";
        EXPECT_EQ(OnDiskPlainText("FinanceCount"), std::nullopt) << "nothing is saved before the outermost end";
        // The deletion was made inside the batch that has already ended, yet the file still has
        // the old value.
        EXPECT_EQ(OnDiskPlainText("Deleted"), "1");
    }
    EXPECT_EQ(OnDiskPlainText("FinanceCount"), "40");
    EXPECT_EQ(OnDiskPlainText("ExcludedQuestions"), "7");
    EXPECT_EQ(OnDiskPlainText("Deleted"), std::nullopt) << "the batch saves its deletions too";
    EXPECT_FALSE(DataStore::InBatch());

    store.SetInt("FinanceCount", 41);
    EXPECT_EQ(OnDiskPlainText("FinanceCount"), "41") << "outside a batch every write is saved at once";
}

TEST_F(DataStoreTests, ABatchLeftByAnExceptionTakesItsWritesBack)
{
    auto& store = Store();
    store.SetInt("FinanceCount", 40);
    store.SetInt("Deleted", 1);
    try {
        DataStore::WriteBatch batch;
        store.SetInt("FinanceCount", 12);
        store.SetInt("New", 3);
        store.Delete("Deleted");
        // The exception leaves the batch's scope, and that is what makes it undo instead of save.
        // The undo covers a changed value, a new name and a deletion.
        throw std::runtime_error("the draw failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(store.GetInt("FinanceCount"), 40);
    EXPECT_FALSE(store.ContainsKey("New"));
    EXPECT_EQ(store.GetInt("Deleted"), 1);
    // This write saves at once and would carry along anything the batch had left pending, so the
    // file is checked after it.
    store.SetInt("Other", 1);
    EXPECT_EQ(OnDiskPlainText("FinanceCount"), "40");
    EXPECT_EQ(OnDiskPlainText("New"), std::nullopt);
}

TEST_F(DataStoreTests, TryGetIntIsEmptyForWhatIsNotAStoredInteger)
{
    auto& store = Store();
    SetPlainText("text", "seven");
    SetPlainText("number", " -12 ");
    // An entry that cannot be deciphered gives an empty result here; it neither throws like the
    // strings nor turns into 0 like GetInt.
    Engine::Preferences::Default().SetString(EntryKey("garbled"), "not*base64");
    EXPECT_EQ(store.TryGetInt("absent"), std::nullopt);
    EXPECT_EQ(store.TryGetInt("text"), std::nullopt);
    EXPECT_EQ(store.TryGetInt("garbled"), std::nullopt);
    // Blanks around the number are accepted as in GetInt. The empty results above let a caller
    // tell a missing or damaged number from a stored 0.
    EXPECT_EQ(store.TryGetInt("number"), -12);
}

TEST_F(DataStoreTests, AStoreWrittenUnderAnotherKeyIsNeitherReadNorWritten)
{
    TestSupport::ScopedEnvironment environment;
    const auto file = Engine::Preferences::Default().File();
    EXPECT_EQ(DataStore::CheckCipherKey(), DataStore::KeyCheck::NothingStored);
    Store().SetInt("GamesCount", 12);
    Store().SetString("Name", "Ada");
    EXPECT_EQ(DataStore::CheckCipherKey(), DataStore::KeyCheck::Matches) << "the first save writes the check";
    // Counted from the file itself, to show later that the other key added no entry.
    const auto before = Engine::Preferences(file).Keys().size();

    environment.Set(Engine::Settings::EnvironmentName("PreferenceCipherKey"), "AnotherKey123456");
    // The old store would go on with the key it was created with.
    Engine::World::Reset();
    log.Clear();
    EXPECT_EQ(DataStore::CheckCipherKey(), DataStore::KeyCheck::Mismatch);
    auto& store = Store();
    // Under the wrong key the store behaves as if it were empty: reads give defaults, and the
    // writes below are dropped without an exception.
    EXPECT_FALSE(store.ContainsKey("GamesCount"));
    EXPECT_EQ(store.GetInt("GamesCount"), 0);
    store.SetInt("GamesCount", 1);
    store.AddToIntArray("ExcludedQuestions", 3);
    // Exactly one error for the two reads and two writes, so a game that runs on with the wrong
    // key does not flood the log.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              Strings{"DataStore: " + file.string() +
                      " was written under another preference cipher key; it is neither read nor written"});
    EXPECT_EQ(Engine::Preferences(file).Keys().size(), before) << "nothing was added under the other key";

    // Taking the setting back brings the first key into force again, and the reset makes a store
    // that uses it.
    environment.Set(Engine::Settings::EnvironmentName("PreferenceCipherKey"), nullptr);
    Engine::World::Reset();
    EXPECT_EQ(Store().GetInt("GamesCount"), 12) << "the right key still reads everything";
}

TEST_F(DataStoreTests, AStoreFromBeforeTheCheckIsJudgedByItsNames)
{
    TestSupport::ScopedEnvironment environment;
    // Entries as an older build wrote them: no check entry.
    SetPlainText("GamesCount", "4");
    SetPlainText("DaysPerGameCount", "2");
    // With the names readable under the current key and no check entry, the answer is
    // NothingStored, so a store in this state is not refused.
    EXPECT_EQ(DataStore::CheckCipherKey(), DataStore::KeyCheck::NothingStored);

    environment.Set(Engine::Settings::EnvironmentName("PreferenceCipherKey"), "AnotherKey123456");
    // There is no World reset before this call: the check goes by the setting as it is now. The
    // names do not fit the other key, and that is enough for a mismatch even without a check
    // entry.
    EXPECT_EQ(DataStore::CheckCipherKey(), DataStore::KeyCheck::Mismatch);

    environment.Set(Engine::Settings::EnvironmentName("PreferenceCipherKey"), nullptr);
    Engine::World::Reset();
    // The first write under the right key adds the check entry, so the answer changes from
    // NothingStored to Matches, while the entries from before stay readable.
    Store().SetInt("GamesCount", 5);
    EXPECT_EQ(DataStore::CheckCipherKey(), DataStore::KeyCheck::Matches);
    EXPECT_EQ(Store().GetInt("DaysPerGameCount"), 2);
}
