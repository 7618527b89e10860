// The roles the layouts give their elements against the one list of roles and the page's style
// sheet: every role a layout uses is listed, every listed role is used, a styled role has a rule
// in web/styles.css and a plain one has none, and every role the style sheet names exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "game/scene/ElementRoles.h"
#include "game/scene/LoadingScene.h"
#include "host/testing/ScriptedHttpClient.h"

namespace {

std::string fileText(const std::string& relative) {
    std::ifstream in(std::string(TYCOON_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every `.r-NAME` class the sheet names, and the prefixes of `[class*=" r-PREFIX"]` selectors.
struct SheetRoles {
    std::set<std::string> named;
    std::set<std::string> prefixes;
};

SheetRoles sheetRoles(std::string css) {
    css = std::regex_replace(css, std::regex(R"(/\*[\s\S]*?\*/)"), " ");
    SheetRoles out;
    const std::regex named(R"(\.r-([A-Za-z0-9_-]+))");
    for (auto it = std::sregex_iterator(css.begin(), css.end(), named); it != std::sregex_iterator(); ++it)
        out.named.insert((*it)[1]);
    const std::regex prefix(R"re(\[class\*=" r-([A-Za-z0-9_-]+)"\])re");
    for (auto it = std::sregex_iterator(css.begin(), css.end(), prefix); it != std::sregex_iterator(); ++it)
        out.prefixes.insert((*it)[1]);
    return out;
}

// The roles of every element of the loading screen and of a game screen with all its
// controllers (a cipher gives it the save system, HTTP the sync), with one address each for the
// messages.
struct LaidOutRoles : GameFixture {
    LaidOutRoles() : GameFixture(GameStore::Files) {}
    ScriptedHttpClient http;
    std::map<std::string, std::string> roles;  // role -> an address that has it

    void SetUp() override {
        httpService = &http;
        startGame();
        collect();
        registerLoadingScene(*host);
        ASSERT_TRUE(host->loadScreen(loadingSceneName));
        collect();
    }
    void collect() {
        for (const Element* e : host->screen()->elements().all()) {
            if (!e->role().empty())
                roles.emplace(e->role(), e->address());
        }
    }
};

TEST_F(LaidOutRoles, EveryRoleALayoutGivesIsListedAndEveryListedRoleIsGiven) {
    for (const auto& [role, address] : roles)
        EXPECT_NE(findElementRole(role), nullptr)
            << "role \"" << role << "\" of " << address << " is not listed";
    for (const ElementRole& listed : elementRoles)
        EXPECT_TRUE(roles.contains(std::string(listed.name)))
            << "no layout gives the role \"" << listed.name << "\"";
}

TEST(ElementRoles, AStyledRoleHasARuleAPlainOneHasNoneAndEveryRuleNamesARole) {
    const SheetRoles sheet = sheetRoles(fileText("web/styles.css"));
    ASSERT_FALSE(sheet.named.empty()) << "web/styles.css not read";
    for (const ElementRole& role : elementRoles) {
        const std::string name(role.name);
        bool styled = sheet.named.contains(name);
        for (const std::string& prefix : sheet.prefixes)
            styled = styled || name.starts_with(prefix);
        if (role.look == RoleLook::Styled)
            EXPECT_TRUE(styled) << "\"" << name << "\" is listed as styled, but web/styles.css has no .r-"
                                << name;
        else
            EXPECT_FALSE(styled) << "\"" << name << "\" is listed as plain, but web/styles.css styles it";
    }
    for (const std::string& name : sheet.named)
        EXPECT_NE(findElementRole(name), nullptr)
            << "web/styles.css styles .r-" << name << ", which no element has";
    for (const std::string& prefix : sheet.prefixes) {
        bool matches = false;
        for (const ElementRole& role : elementRoles)
            matches = matches || role.name.starts_with(prefix);
        EXPECT_TRUE(matches) << "web/styles.css styles r-" << prefix << "..., which no role starts with";
    }
}

// The page's scripts find elements by role too (`.r-tabbar`, `item.r === 'sync-qr'`): a role renamed
// in a layout would leave such a script looking for nothing.
TEST(ElementRoles, EveryRoleThePageScriptsNameIsListed) {
    const std::regex className(R"re([.'"]r-([A-Za-z0-9_-]+))re");
    const std::regex roleCompared(R"re(\.r === '([A-Za-z0-9_-]+)')re");
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TYCOON_SOURCE_DIR) + "/web")) {
        if (entry.path().extension() != ".js")
            continue;
        ++scripts;
        const std::string name = entry.path().filename().string();
        const std::string text = fileText("web/" + name);
        for (const std::regex* pattern : {&className, &roleCompared}) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), *pattern);
                 it != std::sregex_iterator(); ++it) {
                EXPECT_NE(findElementRole((*it)[1].str()), nullptr)
                    << "web/" << name << " looks for the role \"" << (*it)[1] << "\", which no element has";
            }
        }
    }
    EXPECT_GT(scripts, 0) << "no script in web/";
}

TEST(ElementRoles, TheListNamesEachRoleOnce) {
    std::set<std::string_view> seen;
    for (const ElementRole& role : elementRoles)
        EXPECT_TRUE(seen.insert(role.name).second) << "listed twice: " << role.name;
}

}  // namespace
