/*
 * Runs the store command in the test's own process and checks its exit status and the text it puts
 * on its output and error streams. A test starts from a fresh temporary folder, fills a store in
 * it through the save store class or through the command's `set`, runs the command, and then reads
 * the result back by either route. The two routes meet in the files on disk, so a test closes its
 * own store object before the command reads what it saved. Tests that pass no folder steer the
 * command through environment variables instead.
 */
#include "app/StoreCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/PngCodec.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::SqliteSaveStore;
using testing::HasSubstr;

// What one run of the command left behind. In these tests status 0 means found or done, 1 means a
// key or store that is absent or cannot be read, and 2 means arguments that were refused.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Passes the arguments on as they stand, so the store's folder comes from an explicit --data-dir
// or from the environment. The tests of those two cases call this overload directly.
Result store(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = app::StoreCommand::run(args, out, err);
    return {status, out.str(), err.str()};
}

/// The store command on the given data folder.
Result store(const fs::path& dir, std::vector<std::string> args) {
    // The option goes in front of the command word: {"get", "money", "double"} becomes
    // {"--data-dir", dir, "get", "money", "double"}. The vector was taken by value, so the
    // caller's case table stays unchanged.
    args.insert(args.begin(), {"--data-dir", dir.string()});
    return store(args);
}

// Binary mode keeps each byte as it is on disk, which a comparison of PNG files needs. A file that
// cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Sets an environment variable for the lifetime of the object and puts the old value back afterwards.
class ScopedEnv {
public:
    // A null value unsets the variable for the object's lifetime. The name is kept as a pointer,
    // so it must outlive the object; string literals do.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied before the variable changes, because a later setenv or unsetenv
        // may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Objects in one scope are destroyed in reverse order, so two changes to the same variable
    // would unwind correctly.
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }
    // A copy would put the old value back a second time, possibly after another object had changed
    // the variable again.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    // Empty when the variable was not set at all, which differs from being set to an empty text:
    // the first is restored by unsetting it.
    std::optional<std::string> _old;
};

// SetUp does not create the data folder. It appears when a test calls seed(), opens the store or
// runs `set`, and several tests rely on its absence until then.
class StoreCommandTest : public testing::Test {
protected:
    // The echo switch is static and so shared by the whole process; TearDown turns it on again for
    // the tests that follow.
    void SetUp() override { engine::Log::setEcho(false); }
    void TearDown() override { engine::Log::setEcho(true); }

    // Declared first because the paths below are initialised from it, and members are initialised
    // in order of declaration.
    testing_support::TempDir root;
    fs::path dir = root.path() / "data";
    fs::path picture = root.path() / "picture.png";
    fs::path notPicture = root.path() / "notes.txt";

    /// A store holding one value of each type (a double under "money", an image under "pic.png").
    void seed() {
        // Three by two pixels of four bytes make 24 bytes. The last gets 23 * 11 = 253, so no
        // value wraps and no two bytes are equal, which would reveal swapped channels or pixels.
        engine::RgbaImage image(3, 2);
        for (size_t i = 0; i < image.bytes().size(); ++i)
            image.bytes()[i] = uint8_t(i * 11);
        platform::PngCodec::writeFile(picture, image);
        std::ofstream(notPicture) << "not a picture";
        // The store object ends with this function, so the command later opens a store that nobody
        // else in the test holds.
        auto saved = SqliteSaveStore::open(dir);
        saved->save("money", 12.5);
        saved->saveImage("pic.png", image);
    }
};

// One command line that must be refused. The message is matched as a part of the error text, so a
// case can leave out the words around it.
struct BadCase {
    std::vector<std::string> args;
    std::string message; // a part of the one-line message
};

// Seeding comes first because some refusals depend on stored data: asking for "money" as an int
// fails only since a double is there.
TEST_F(StoreCommandTest, BadArgumentsExitWith2AndOneClearLineWithoutTouchingTheStore) {
    seed();
    const std::string png = picture.string();
    const std::string txt = notPicture.string();
    // Numbers sit just outside what is accepted: 2147483648 is one more than the largest int, and
    // 1e999 is far beyond the largest double, about 1.8e308. List items are counted from 1, so in
    // "[0,x]" the bad one is item 2, as is the empty one in "0,,3".
    const std::vector<BadCase> cases = {
        {{}, "expected a command: dump, get, set, delete or exists"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"--bogus", "dump"}, "unknown option '--bogus'"},
        {{"dump", "extra"}, "dump: expected no arguments, got 1 argument"},
        {{"get", "money"}, "get: expected get KEY TYPE"},
        {{"get", "money", "float"},
         "unknown type 'float' (expected string, int, double, bool, intlist or image)"},
        {{"get", "money", "double", "out.png"}, "a file argument 'out.png' is only taken with type image"},
        {{"get", "", "int"}, "get: the key is empty"},
        {{"set", "money", "double"}, "set: expected set KEY TYPE VALUE, got 2 arguments"},
        {{"set", "money", "double", "12,5"}, "set 'money': '12,5' is not a double"},
        {{"set", "money", "double", ""}, "set 'money': '' is not a double"},
        {{"set", "money", "double", "nan"}, "is NaN, which the save store does not keep"},
        {{"set", "money", "double", "1e999"}, "'1e999' is out of the double range"},
        {{"set", "level", "int", "2147483648"}, "'2147483648' is out of the int range"},
        {{"set", "level", "int", "1.5"}, "'1.5' is not an int"},
        {{"set", "level", "int", " 7"}, "' 7' is not an int"},
        {{"set", "haptic", "bool", "yes"}, "'yes' is not a bool (expected true or false)"},
        {{"set", "unlockedCones", "intlist", "[0,x]"}, "item 2 of the intlist '[0,x]': 'x' is not an int"},
        {{"set", "unlockedCones", "intlist", "[0,3"}, "'[0,3' is not an intlist"},
        {{"set", "unlockedCones", "intlist", "0,,3"}, "item 2 of the intlist"},
        {{"set", "pic.png", "int", "3"}, "key 'pic.png' ends in .png, which holds pictures only"},
        {{"set", "pic", "image", png}, "key 'pic' does not end in .png"},
        {{"set", "new.png", "image", txt}, txt},
        {{"set", "new.png", "image", (root.path() / "absent.png").string()}, "absent.png"},
        {{"set", "", "int", "1"}, "set: the key is empty"},
        {{"delete"}, "delete: expected delete KEY, got 0 arguments"},
        {{"exists", "a", "b"}, "exists: expected exists KEY, got 2 arguments"},
        {{"get", "money", "int"}, "get: key 'money' holds a double, not an int"},
        {{"get", "pic.png", "string"}, "get: key 'pic.png' holds an image, not a string"},
    };
    for (const BadCase& bad : cases) {
        // Brackets make empty and blank arguments visible in a failure report: {"get", "", "int"}
        // is shown as [get][][int].
        std::string shown;
        for (const auto& arg : bad.args)
            shown += "[" + arg + "]";
        SCOPED_TRACE(shown);
        const Result result = store(dir, bad.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, HasSubstr(bad.message));
        EXPECT_TRUE(result.err.starts_with("softserve store: "));
        // Exactly one newline, together with the check that the text ends in one, proves that the
        // message is a single complete line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.err.ends_with("\n"));
    }
    // None of them wrote anything.
    auto after = SqliteSaveStore::open(dir);
    // Keys such as "level" and "new.png" from the refused `set` cases must not appear, and "money"
    // must keep its value although several cases tried to overwrite it.
    EXPECT_EQ(after->keys(), (std::vector<std::string>{"money", "pic.png"}));
    EXPECT_EQ(after->loadDouble("money"), 12.5);
}

// There is no seed() here, so a refusal must come before the store is opened or looked for.
// {"get", "money", "number"} shows the order: the bad type gives 2, while the missing store would
// have given 1.
TEST_F(StoreCommandTest, AMistypedCommandNeverCreatesTheDataFolder) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"dump", "x"}, {"set", "money", "double", "lots"}, {"get", "money", "number"}, {"exists"}}) {
        EXPECT_EQ(store(dir, args).status, 2);
        EXPECT_FALSE(fs::exists(dir));
    }
    // The option without a value and the option with an empty value. Both use the plain overload,
    // since the other one would put a valid --data-dir in front.
    EXPECT_EQ(store({"--data-dir"}).status, 2);
    EXPECT_EQ(store({"--data-dir=", "dump"}).status, 2);
}

TEST_F(StoreCommandTest, ValuesSetByTheCommandAreWhatTheGameLoadsAndBack) {
    seed();
    // The typed and printed texts differ where the command normalises its input: "[0, 3,-5]" comes
    // back as "[0,3,-5]", and "1,2" gains its brackets.
    struct Case {
        const char* key;
        const char* type;
        const char* typed;
        const char* printed;
    };
    // The values sit at the edges of their types: 5e-324 is the smallest positive double, -0 has a
    // sign that is easily lost, and the two ints are the ends of the range. Infinity is accepted,
    // unlike NaN.
    const std::vector<Case> cases = {
        {"money", "double", "12.5", "12.5"},
        {"gem", "double", "0.1", "0.1"},
        {"tiny", "double", "5e-324", "5e-324"},
        {"negativeZero", "double", "-0", "-0"},
        {"huge", "double", "inf", "inf"},
        {"level", "int", "-2147483648", "-2147483648"},
        {"bg", "int", "2147483647", "2147483647"},
        {"gdpr", "bool", "false", "false"},
        {"ratingGiven", "bool", "true", "true"},
        {"unlockedCones", "intlist", "[0, 3,-5]", "[0,3,-5]"},
        {"noCones", "intlist", "[]", "[]"},
        {"bareCones", "intlist", "1,2", "[1,2]"},
        {"cohort", "string", "cohort_1", "cohort_1"},
        {"spaced", "string", " two\twords ", " two\twords "},
        {"galleryData_3?tag=coneID", "int", "4", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Stops the test at once, since a `get` after a failed `set` would only report the same
        // failure again.
        ASSERT_EQ(store(dir, {"set", c.key, c.type, c.typed}).status, 0);
        const Result got = store(dir, {"get", c.key, c.type});
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(got.out, std::string(c.printed) + "\n");
        // What `get` prints sets the same value again.
        ASSERT_EQ(store(dir, {"set", c.key, c.type, c.printed}).status, 0);
        EXPECT_EQ(store(dir, {"get", c.key, c.type}).out, got.out);
    }

    // Reads through the store class too. Had `set` and `get` shared the same mistake, the round
    // trip above would still have passed.
    auto game = SqliteSaveStore::open(dir);
    EXPECT_EQ(game->loadDouble("money"), 12.5);
    EXPECT_EQ(game->loadDouble("gem"), 0.1);
    EXPECT_EQ(game->loadDouble("tiny"), 5e-324);
    // -0.0 == 0.0 is true in C++, so an equality check could not tell whether the sign survived.
    EXPECT_TRUE(std::signbit(game->loadDouble("negativeZero")));
    EXPECT_EQ(game->loadInt("level"), -2147483648);
    EXPECT_FALSE(game->loadBool("gdpr"));
    EXPECT_EQ(game->loadIntList("unlockedCones"), (std::vector<int>{0, 3, -5}));
    EXPECT_TRUE(game->loadIntList("noCones").empty());
    EXPECT_EQ(game->loadString("spaced"), " two\twords ");
    // Only "galleryData_3?tag=coneID" was set; the name without its tag counts as existing as soon
    // as a tagged key belongs to it.
    EXPECT_TRUE(game->exists("galleryData_3"));

    // Saved by the game, read by the command.
    game->save("level", 12);
    // Closes the test's store before the command opens the same folder.
    game.reset();
    EXPECT_EQ(store(dir, {"get", "level", "int"}).out, "12\n");
}

TEST_F(StoreCommandTest, PicturesGoInFromAndOutToPngFiles) {
    seed();
    ASSERT_EQ(store(dir, {"set", "galleryImg_0.png", "image", picture.string()}).status, 0);
    // Without a file argument an image is described by its format and size, and its bytes stay off
    // the output stream.
    EXPECT_EQ(store(dir, {"get", "galleryImg_0.png", "image"}).out, "png 3x2\n");

    const fs::path copy = root.path() / "copy.png";
    const Result written = store(dir, {"get", "galleryImg_0.png", "image", copy.string()});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    // Compares decoded pixels with the source picture. The check against the stored bytes below is
    // stricter: the exported file must be the very PNG that the store holds.
    EXPECT_EQ(platform::PngCodec::readFile(copy).bytes(), platform::PngCodec::readFile(picture).bytes());
    const auto stored = SqliteSaveStore::open(dir)->loadPngBytes("galleryImg_0.png");
    EXPECT_EQ(readAll(copy), std::string(stored.begin(), stored.end()));
}

TEST_F(StoreCommandTest, ADamagedPictureFailsItsOwnGetAndShowsInTheDump) {
    seed();
    ASSERT_EQ(store(dir, {"set", "galleryImg_0.png", "image", picture.string()}).status, 0);
    // The picture's file name starts with the key's stem and a dash, so "pic.png" is left alone.
    // Ten bytes are too few for a whole PNG, whose signature alone takes eight.
    for (const auto& entry : fs::directory_iterator(dir / "pictures"))
        if (entry.path().filename().string().starts_with("galleryImg_0-"))
            fs::resize_file(entry.path(), 10);
    const Result get = store(dir, {"get", "galleryImg_0.png", "image", (root.path() / "out.png").string()});
    // The command line was well formed, so the damage counts as a failed read with status 1, not
    // as a bad argument.
    EXPECT_EQ(get.status, 1);
    EXPECT_THAT(get.err, HasSubstr("the picture under \"galleryImg_0.png\" cannot be read"));
    const Result dump = store(dir, {"dump"});
    // A dump reports the damage in that picture's own line and still lists the other keys, so its
    // status stays 0.
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_THAT(dump.out, HasSubstr("galleryImg_0.png\timage\tdamaged picture ("));
    EXPECT_THAT(dump.out, HasSubstr("money\tdouble\t12.5\n"));
    EXPECT_THAT(dump.out, HasSubstr("pic.png\timage\tpng 3x2\n"));
}

TEST_F(StoreCommandTest, DumpPrintsOneSortedLinePerKeyWithTextsEscaped) {
    {
        // The inner scope closes the store before the dump opens it. The keys are saved out of
        // order, so the sorting has work to do.
        auto game = SqliteSaveStore::open(dir);
        game->save("level", 3);
        game->save("galleryData_1?tag=procedural", true);
        game->save("galleryData_0?tag=coneID", 2);
        game->save("Zebra", std::string("two\nlines\\and\ttab"));
        game->saveIntList("unlockedCones", {0, 4});
        game->save("money", 0.30000000000000004);
        game->saveImage("galleryImg_0.png", engine::RgbaImage(4, 5));
    }
    const Result dump = store(dir, {"dump"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // Sorting goes by byte value, so "Zebra" precedes the lower-case keys. Tabs separate the three
    // fields and newlines end the records, hence both are escaped inside a text, and the backslash
    // is doubled to keep the escapes unambiguous. The double needs all 17 digits: a shorter "0.3"
    // would read back as a different number.
    EXPECT_EQ(dump.out, "Zebra\tstring\ttwo\\nlines\\\\and\\ttab\n"
                        "galleryData_0?tag=coneID\tint\t2\n"
                        "galleryData_1?tag=procedural\tbool\ttrue\n"
                        "galleryImg_0.png\timage\tpng 4x5\n"
                        "level\tint\t3\n"
                        "money\tdouble\t0.30000000000000004\n"
                        "unlockedCones\tintlist\t[0,4]\n");
}

TEST_F(StoreCommandTest, DumpEscapesEveryControlCharacterAndEveryByteThatIsNotUtf8) {
    // The stored text is used both as the value and as a part of the key, so one case covers the
    // escaping of both fields.
    struct Case {
        std::string stored;
        std::string printed;
    };
    // The "csi" literals are split after \x9b because a hex escape in C++ takes in every hex digit
    // that follows; unsplit, the 2 of "2J" would become part of it.
    const std::vector<Case> cases = {
        {"plain ascii ~", "plain ascii ~"},
        {"bell\x07 esc\x1b[2J del\x7f", "bell\\x07 esc\\x1b[2J del\\x7f"},
        // C1 controls, written as UTF-8: U+009B is a terminal's control sequence introducer, U+0085 a line
        // break, U+0080 and U+009F the ends of the range.
        {"csi\xc2\x9b"
         "2J nel\xc2\x85 \xc2\x80\xc2\x9f",
         "csi\\xc2\\x9b2J nel\\xc2\\x85 \\xc2\\x80\\xc2\\x9f"},
        // Just past the C1 range, and characters of two, three and four bytes, stay as they are.
        {"nbsp\xc2\xa0 \xc3\xa9 \xe5\x86\xb0 \xf0\x9f\x8d\xa6",
         "nbsp\xc2\xa0 \xc3\xa9 \xe5\x86\xb0 \xf0\x9f\x8d\xa6"},
        // A bare C1 byte, a lone continuation byte, an overlong form, a surrogate, a code point above
        // U+10FFFF, a cut-off sequence at the end and bytes that never start one.
        {"raw\x9b", "raw\\x9b"},
        {"cont\x80x", "cont\\x80x"},
        {"overlong\xc0\xaf \xe0\x80\xaf", "overlong\\xc0\\xaf \\xe0\\x80\\xaf"},
        {"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80"},
        {"beyond\xf4\x90\x80\x80", "beyond\\xf4\\x90\\x80\\x80"},
        {"cut\xe5\x86", "cut\\xe5\\x86"},
        {"\xfe\xff\xf8", "\\xfe\\xff\\xf8"},
    };
    {
        auto game = SqliteSaveStore::open(dir);
        // Starting at 10 gives each number two digits, so the sorted dump keeps the order of the
        // cases. Counting from 0 would put "k10" before "k2".
        for (size_t i = 0; i < cases.size(); ++i)
            game->save("k" + std::to_string(i + 10) + cases[i].stored, cases[i].stored);
    }
    const Result dump = store(dir, {"dump"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    std::istringstream lines(dump.out);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].printed);
        std::string line;
        // Pairs the n-th line with the n-th case, and stops the test if the dump has fewer lines
        // than cases.
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, "k" + std::to_string(i + 10) + cases[i].printed + "\tstring\t" + cases[i].printed);
    }
    // Messages on the error stream are made safe the same way.
    const Result missing = store(dir, {"get", "absent\xc2\x9b\x9b", "int"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("'absent\\xc2\\x9b\\x9b'"));
}

TEST_F(StoreCommandTest, AbsentKeysExitWith1AndAreNamedOnOneLine) {
    seed();
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    // A newline inside a key is shown as \n, which keeps the message on one line. For `exists`,
    // absence is an answer and not an error: "false" goes to the output stream, the error stream
    // stays empty, and the status still is 1 so that a script can branch on it.
    const std::vector<Case> cases = {
        {{"get", "absent", "int"},
         "",
         "softserve store: get: no value under key 'absent' (expected an int)\n"},
        {{"get", "level\nx", "int"},
         "",
         "softserve store: get: no value under key 'level\\nx' (expected an int)\n"},
        {{"get", "gone.png", "image", (root.path() / "out.png").string()},
         "",
         "softserve store: get: no value under key 'gone.png' (expected an image)\n"},
        {{"exists", "absent"}, "false\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Result result = store(dir, c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    // The failed picture `get` named this file, and must not leave an empty one behind.
    EXPECT_FALSE(fs::exists(root.path() / "out.png"));
    EXPECT_EQ(store(dir, {"exists", "money"}).status, 0);
    EXPECT_EQ(store(dir, {"delete", "absent"}).status, 0) << "the key is gone, as asked";
}

TEST_F(StoreCommandTest, OnlySetBringsAStoreIntoBeing) {
    const fs::path empty = root.path() / "empty";
    fs::create_directory(empty);
    // Three ways of having no store: a folder that does not exist, one that exists but is empty,
    // and one whose parent is missing too.
    for (const fs::path& folder : {dir, empty, root.path() / "deep" / "er"}) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"dump"}, {"get", "money", "double"}, {"exists", "money"}}) {
            SCOPED_TRACE(folder.string() + " " + args[0]);
            const Result result = store(folder, args);
            EXPECT_EQ(result.status, 1);
            // Even `exists` prints nothing here: without a store it reports the missing store
            // instead of answering "false".
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "softserve store: no save store in " + folder.string() + "\n");
        }
        // Deleting from nothing leaves nothing, and says it is done.
        EXPECT_EQ(store(folder, {"delete", "money"}).status, 0);
    }
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_FALSE(fs::exists(root.path() / "deep"));
    // The folder was there before, so its absence cannot be the test; it must hold no file that a
    // read or a delete created on the way.
    EXPECT_TRUE(fs::is_empty(empty));

    ASSERT_EQ(store(dir, {"set", "money", "double", "3"}).status, 0);
    EXPECT_EQ(store(dir, {"get", "money", "double"}).out, "3\n");
    // A store whose file went missing but whose backup is there is a store: reading restores it.
    fs::remove(dir / SqliteSaveStore::fileName);
    // The value can only come from the backup, as the main file was removed just before.
    const Result restored = store(dir, {"get", "money", "double"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.out, "3\n");
}

TEST_F(StoreCommandTest, ExistsFollowsRecordsAndDeleteRemovesThem) {
    // Two tagged keys share the name "galleryData_2", while "galleryData_20" merely begins with
    // the same characters and must never be taken for one of them.
    ASSERT_EQ(store(dir, {"set", "galleryData_2?tag=creamID", "int", "5"}).status, 0);
    ASSERT_EQ(store(dir, {"set", "galleryData_2?tag=coneID", "int", "1"}).status, 0);
    ASSERT_EQ(store(dir, {"set", "galleryData_20?tag=coneID", "int", "1"}).status, 0);
    EXPECT_EQ(store(dir, {"exists", "galleryData_2"}).out, "true\n");
    EXPECT_EQ(store(dir, {"exists", "galleryData_2?tag=procedural"}).out, "false\n");

    EXPECT_EQ(store(dir, {"delete", "galleryData_2?tag=creamID"}).status, 0);
    EXPECT_EQ(store(dir, {"exists", "galleryData_2?tag=creamID"}).out, "false\n");
    // The record still exists through its other tag, ?tag=coneID, after the first tagged key was
    // deleted.
    EXPECT_EQ(store(dir, {"exists", "galleryData_2"}).out, "true\n");
    // A name without a tag deletes the tagged keys that remain under it. The final dump shows that
    // "galleryData_20" was not caught by this.
    EXPECT_EQ(store(dir, {"delete", "galleryData_2"}).status, 0);
    EXPECT_EQ(store(dir, {"exists", "galleryData_2"}).out, "false\n");
    EXPECT_EQ(store(dir, {"delete", "neverThere"}).status, 0);
    EXPECT_EQ(store(dir, {"dump"}).out, "galleryData_20?tag=coneID\tint\t1\n");
}

TEST_F(StoreCommandTest, WithoutDataDirTheStoreIsUnderXdgDataHomeThenHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", root.path().c_str());
        ASSERT_EQ(store({"set", "level", "int", "4"}).status, 0);
        EXPECT_EQ(SqliteSaveStore::open(root.path() / "softserve")->loadInt("level"), 4);
        // The folder that `set` creates is open to its owner alone; the comparison is exact, so a
        // single group or other bit would fail it.
        EXPECT_EQ(fs::status(root.path() / "softserve").permissions(), fs::perms::owner_all);
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        // XDG_DATA_HOME must be unset for HOME to count. The temporary path string ends with this
        // statement, by when setenv has copied it. Nothing below "home" exists yet, so `set` has
        // to create the whole chain of folders.
        ScopedEnv home("HOME", (root.path() / "home").c_str());
        ASSERT_EQ(store({"set", "level", "int", "5"}).status, 0);
        EXPECT_EQ(SqliteSaveStore::open(root.path() / "home/.local/share/softserve")->loadInt("level"), 5);
    }
    {
        // A read names the folder it looked in.
        ScopedEnv xdg("XDG_DATA_HOME", (root.path() / "elsewhere").c_str());
        EXPECT_EQ(store({"dump"}).err, "softserve store: no save store in " +
                                           (root.path() / "elsewhere/softserve").string() + "\n");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        const Result result = store({"dump"});
        // With neither variable there is no folder to look in, which counts as a faulty call (2)
        // and not as a missing store (1).
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.err, HasSubstr("pass --data-dir DIR"));
    }
}

TEST_F(StoreCommandTest, AStoreThatCannotBeOpenedExitsWith1) {
    // A regular file stands where the folder should be. The temporary stream is closed at the end
    // of the statement, so the file is complete before the command runs.
    std::ofstream(root.path() / "file") << "x";
    const Result result = store(root.path() / "file", {"dump"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("is not a folder"));
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

TEST_F(StoreCommandTest, HelpPrintsTheUsage) {
    // Each spelling works without a data folder, and the usage goes to the output stream with
    // status 0 because it was asked for.
    for (const char* word : {"--help", "-h", "help"}) {
        const Result result = store({word});
        EXPECT_EQ(result.status, 0);
        EXPECT_THAT(result.out, HasSubstr("usage: softserve store [--data-dir DIR] COMMAND"));
        EXPECT_THAT(result.out, HasSubstr("exit status:\n  0  found or done"));
    }
}

} // namespace
