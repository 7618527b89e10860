// The daily rewards panel: when the next reward can be claimed, the claim button, and the strip of
// day cells, each a copy of the cell template addressed "RewardPref1" ... by day.
#include <string>

#include "game/SceneManager.h"
#include "game/dailyrewards/DailyRewards.h"
#include "game/dailyrewards/RewardKind.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// The cell template: its background, the day, the reward's icon (one per kind, the reward's own
// shown), its amount and its kind in words.
void buildCell(ElementTree& tree, Element& copy, const std::string& prefix) {
    tree.make<Image>(prefix + ".background", &copy, "cell-background");
    tree.make<Label>(prefix + ".dayText", &copy, "day");
    Image& icon = tree.make<Image>(prefix + ".rewardIcon", &copy, "reward-icon");
    for (const RewardKind& kind : rewardKinds) {
        Image& kindIcon =
            tree.make<Image>(prefix + "." + kind.iconName, &icon, std::string("icon-") + kind.iconName);
        kindIcon.setShown(false);
    }
    tree.make<Label>(prefix + ".rewardValue", &copy, "reward-value");
    tree.make<Label>(prefix + ".rewardCaption", &copy, "reward-caption");
}

}  // namespace

void layoutDailyRewards(SceneBuilder& build, SceneManager& scene, DailyRewards& daily) {
    Panel& panel = *scene.DailyRewards;
    Panel& header = build.panel("GameScene.DailyHeader", &panel, "daily-header");
    build.label("GameScene.DailyStatusCaption", &header, "stat-caption", "Next reward");
    daily.status = &build.label("DailyRewards.status", &header, "countdown");
    daily.claimBtn =
        &build.button("DailyRewards.claimBtn", &header, "primary", "DailyRewards.ClaimReward", "", "Claim");

    Container& grid =
        build.tree().make<Container>("DailyRewards.rewardsGrid", &panel, "reward-grid", buildCell);
    grid.copyAddress = [](int index) { return "RewardPref" + std::to_string(index + 1); };
    daily.rewardsGrid = &grid;
}
