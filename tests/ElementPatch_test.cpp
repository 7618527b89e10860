// The element patch protocol as the C++ end writes it: each kind's keys, every key from the one
// table and no other, and the README's list of keys made of that same table.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "host/ElementPatch.h"
#include "host/ElementTree.h"

namespace {

// Only the names are kept, without order or values, so a comparison shows a missing or an extra
// key but not a wrong value.
std::set<std::string> keysOf(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

// In each case the description holds all the state's keys plus k, p and r, which do not change
// while the element lives.
struct PatchCase {
    const char* address;
    std::set<std::string> state;        // what a patch carries
    std::set<std::string> description;  // what the tree carries
};

// One element of each kind; the modal panel and the button add their tree-only keys.
struct OneOfEachKind : ::testing::Test {
    ElementTree tree;
    OneOfEachKind() {
        tree.make<Panel>("T.Panel");
        tree.make<Panel>("T.Overlay").setModal(true);
        tree.make<Label>("T.Label").setText("<color=#FF0000>Hi</color>");
        // 0.25 is exact in binary, so the float given here equals the double it is compared with
        // later.
        tree.make<Image>("T.Image").setFill(0.25f);
        // The first argument is the handler's name, which the tree must carry under "h"; nothing
        // presses the button, so the handler is empty.
        tree.make<Button>("T.Button").wire("T.Press", "Go", [] {});
        tree.make<Slider>("T.Slider").setValue(0.5f);
        tree.make<InputField>("T.Input").setText("typed");
        tree.make<ControlGroup>("T.Group");
        // The callback does nothing, as the container's own keys are all that is needed from it.
        tree.make<Container>("T.List", nullptr, "", [](ElementTree&, Element&, const std::string&) {});
    }
};

TEST_F(OneOfEachKind, EachKindWritesItsKeysAndTheTreeAddsWhatNeverChanges) {
    const PatchCase cases[] = {
        {"T.Panel", {"a", "s"}, {"a", "s", "k", "p", "r"}},
        {"T.Overlay", {"a", "s"}, {"a", "s", "k", "p", "r", "m"}},
        {"T.Label", {"a", "s", "t", "c"}, {"a", "s", "t", "c", "k", "p", "r"}},
        {"T.Image", {"a", "s", "f", "c"}, {"a", "s", "f", "c", "k", "p", "r"}},
        {"T.Button", {"a", "s", "e", "u"}, {"a", "s", "e", "u", "k", "p", "r", "h"}},
        {"T.Slider", {"a", "s", "v"}, {"a", "s", "v", "k", "p", "r"}},
        {"T.Input", {"a", "s", "t"}, {"a", "s", "t", "k", "p", "r"}},
        {"T.Group", {"a", "s", "v", "i"}, {"a", "s", "v", "i", "k", "p", "r"}},
        {"T.List", {"a", "s", "n"}, {"a", "s", "n", "k", "p", "r"}},
    };
    for (const PatchCase& c : cases) {
        // find() gives a pointer that is dereferenced unchecked, so an address added to the cases
        // needs its element in the fixture first.
        const Element& e = *tree.find(c.address);
        EXPECT_EQ(keysOf(elementState(e)), c.state) << c.address;
        EXPECT_EQ(keysOf(elementDescription(e)), c.description) << c.address;
    }
}

TEST_F(OneOfEachKind, TheKeysCarryTheElementsValues) {
    const nlohmann::json label = elementDescription(*tree.find("T.Label"));
    EXPECT_EQ(label["a"], "T.Label");
    EXPECT_EQ(label["k"], "label");
    // No parent was named for the label, and such an element is described as a child of "Screen".
    EXPECT_EQ(label["p"], "Screen");
    EXPECT_EQ(label["t"], "<color=#FF0000>Hi</color>");
    // The red in the label's text is markup and stays within "t"; "c" is the label's own colour,
    // here untouched.
    EXPECT_EQ(label["c"], "#FFFFFFFF");
    EXPECT_EQ(label["s"], true);
    EXPECT_EQ(elementState(*tree.find("T.Image"))["f"], 0.25);
    const nlohmann::json button = elementDescription(*tree.find("T.Button"));
    EXPECT_EQ(button["h"], "T.Press");
    EXPECT_EQ(button["e"], true);
    EXPECT_EQ(button["u"], false);
    EXPECT_EQ(elementDescription(*tree.find("T.Overlay"))["m"], true);
}

TEST_F(OneOfEachKind, EveryKeyWrittenIsInTheTableAndEveryRowIsWritten) {
    // insert() reports false for a key already there, which is how a repeated row is caught.
    std::set<std::string> table;
    for (const PatchKeyRow& row : patchKeys)
        EXPECT_TRUE(table.insert(row.key).second) << "twice: " << row.key;
    // The keys of all kinds are joined before comparing, so equality works both ways: an unlisted
    // key fails, and so does a row no element writes. A new kind with a key of its own must
    // therefore be added to the fixture.
    std::set<std::string> written;
    for (const Element* e : tree.all()) {
        for (const std::string& key : keysOf(elementDescription(*e)))
            written.insert(key);
    }
    EXPECT_EQ(written, table);
}

// The README's table of keys is this table: the same keys, each with the same meaning.
TEST(ElementPatch, TheReadmeListsEveryKeyWithItsMeaning) {
    std::ifstream in(std::string(TYCOON_SOURCE_DIR) + "/README.md");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    std::map<std::string, std::string> listed;
    // A row matches from the line break before it to the bar after its meaning. The next line
    // break is left unread, so rows directly below one another all match. A key must be one
    // lowercase letter in backquotes.
    const std::regex row(R"re(\n\| `([a-z])` \| ([^|\n]+) \|)re");
    // The iterator refers to the text and the pattern without copying them, so both are named
    // variables that outlive the loop.
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row); it != std::sregex_iterator();
         ++it)
        listed[(*it)[1]] = (*it)[2];
    std::map<std::string, std::string> table;
    for (const PatchKeyRow& r : patchKeys)
        table[r.key] = r.meaning;
    // If the README cannot be opened, its text is empty and nothing is listed, so the comparison
    // fails instead of passing unnoticed.
    EXPECT_EQ(listed, table);
}

}  // namespace
